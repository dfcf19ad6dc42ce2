#!/bin/sh
# CPack makes a Debian package holding both programs (the console and the
# trainer) and both menu entries with their desktop files.
set -u
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# CPack's shlibdeps step calls these; without them it fails far less clearly.
for tool in file:file dpkg-shlibdeps:dpkg-dev dpkg-deb:dpkg; do
    command -v "${tool%%:*}" >/dev/null 2>&1 ||
        { echo "FAIL: missing: ${tool%%:*} (Debian ${tool#*:})"; exit 1; }
done
(cd "$out" && cpack -G DEB --config "$build/CPackConfig.cmake" >cpack.log 2>&1) || {
    cat "$out/cpack.log"
    echo "FAIL: cpack"
    exit 1
}
deb=$(ls "$out"/*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || { echo "FAIL: no .deb made"; exit 1; }
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/dozator ./usr/share/applications/org.dozator.Dozator.desktop \
    ./usr/share/metainfo/org.dozator.Dozator.metainfo.xml \
    ./usr/bin/dozator-trainer ./usr/share/applications/org.dozator.Trainer.desktop \
    ./usr/share/metainfo/org.dozator.Trainer.metainfo.xml \
    ./usr/share/icons/hicolor/16x16/apps/dozator.png \
    ./usr/share/icons/hicolor/24x24/apps/dozator.png \
    ./usr/share/icons/hicolor/32x32/apps/dozator.png \
    ./usr/share/icons/hicolor/48x48/apps/dozator.png \
    ./usr/share/icons/hicolor/256x256/apps/dozator.png; do
    echo "$contents" | grep -q " $path\$" || { echo "FAIL: $path not in the package"; exit 1; }
done
[ "$(dpkg-deb -f "$deb" Package)" = dozator ] || { echo "FAIL: package name"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || { echo "FAIL: no Qt dependency"; exit 1; }
echo "deb: $(basename "$deb") with both programs and both menu entries"
