# The two commands: `make run` starts the player, `make test` runs every test.
.PHONY: run test build deps test-deps bench clean

JOBS ?= $(shell nproc)

deps:
	@scripts/install-deps

test-deps:
	@scripts/install-deps --test

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: build
	QT_QPA_PLATFORM=$${QT_QPA_PLATFORM:-xcb} ./build/release/src/app/quavelin

test: test-deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --preset asan
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	ctest --preset release
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1 ctest --preset tsan

bench: build
	cmake --build --preset release -j $(JOBS) --target benchmarks

clean:
	rm -rf build
