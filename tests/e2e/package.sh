#!/usr/bin/env bash
# The Debian package holds the same tree as an install, under /usr, and depends on the runtime
# packages of the libraries the program links and of the font it asks for.
source "$(dirname "$0")/lib.bash"
build=${QUAVELIN_BUILD_DIR:?the build tree to package}
cpack --config "$build/CPackConfig.cmake" -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1 \
    || fail "cpack: $(cat "$WORK/cpack.log")"
deb=$(ls "$WORK"/pkg/quavelin_*.deb) || fail "no package was written"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libcdio19 libcdio-paranoia2 libpulse0 \
        fonts-liberation2; do
    [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] \
        || fail "the package does not depend on $package: $depends"
done

cmake --install "$build" --prefix "$WORK/prefix" >/dev/null
(cd "$WORK/prefix" && find . -type f | sort) >"$WORK/installed.txt"
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./usr/|./|' | sort >"$WORK/packaged.txt"
diff "$WORK/installed.txt" "$WORK/packaged.txt" >"$WORK/diff.txt" \
    || fail "the package and the install differ: $(cat "$WORK/diff.txt")"
echo "package: ok"
