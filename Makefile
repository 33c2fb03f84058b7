# The two commands: `make run` starts the player, `make test` runs every test.
.PHONY: run test build deps test-deps bench fuzz clean install uninstall package

JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
# Writing into a system prefix needs root.
SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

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
	JOBS=$(JOBS) FUZZ_SEED=1 scripts/run-fuzzers 10

# Every file reader under libFuzzer for a minute each (clang).
fuzz: test-deps
	JOBS=$(JOBS) scripts/run-fuzzers 60

bench: build
	cmake --build --preset release -j $(JOBS) --target benchmarks

# The release build into $(PREFIX); then the desktop's menu and icon caches learn of it.
install: build
	$(SUDO) cmake --install build/release --prefix $(PREFIX)
	-$(SUDO) update-desktop-database -q $(PREFIX)/share/applications 2>/dev/null
	-$(SUDO) gtk-update-icon-cache -q -t $(PREFIX)/share/icons/hicolor 2>/dev/null

# Removes every file the last install wrote (cmake lists them in install_manifest.txt) and the
# program's emptied data folder, and tells the desktop's caches; give the same PREFIX as to the
# install.
uninstall:
	@test -f build/release/install_manifest.txt || { echo "nothing was installed from build/release"; exit 1; }
	xargs -d '\n' $(SUDO) rm -f -- < build/release/install_manifest.txt
	-$(SUDO) find $(PREFIX)/share/quavelin -depth -type d -empty -delete 2>/dev/null
	-$(SUDO) update-desktop-database -q $(PREFIX)/share/applications 2>/dev/null
	-$(SUDO) gtk-update-icon-cache -q -t $(PREFIX)/share/icons/hicolor 2>/dev/null

# A Debian package of the same tree, in build/release.
package: build
	cmake --build --preset release --target package

clean:
	rm -rf build
