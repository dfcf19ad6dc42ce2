#!/bin/sh
# Builds the console's static web site into OUTDIR (index.html at its root):
# the page and its stylesheet generated from the window design, its one
# script (joined from web/console/), the weigher's core compiled to
# WebAssembly, the hopper pictures decoded by the program's own JPEG decoder
# and saved as PNG, and the caption font cut down to the characters the
# console shows, the web app's manifest and icons, and the service worker
# that keeps the site for offline use with the build's version
# (version.json) that it checks on each load.
#
# Usage: web/build-site.sh OUTDIR
#
# Environment (all optional):
#   DOZATOR_CORE_BUILD       the core's emscripten build folder (default:
#                            build-web/core), configured and built here
#   DOZATOR_CORE_DIR         a folder that already holds dozator_core.js,
#                            dozator_core.wasm and dozator_core_embedded.js;
#                            then the core is not built
#   DOZATOR_EXPORT_PICTURES  the export_pictures tool of a native build (default:
#                            built in build-page/)
#   DOZATOR_GENERATE_PAGE    the generate_page tool of a native build (default:
#                            built in build-page/)
#   DOZATOR_FONT             the font to cut down (default: Debian's
#                            fonts-liberation2 Liberation Sans Bold)
set -eu

if [ $# -ne 1 ]; then
    echo "usage: $0 OUTDIR" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
out=$1

fail() {
    echo "build-site.sh: $*" >&2
    exit 1
}

need() {
    command -v "$1" >/dev/null 2>&1 || fail "$1 is missing (Debian package: $2)"
}

# The core.
if [ -n "${DOZATOR_CORE_DIR:-}" ]; then
    core=$DOZATOR_CORE_DIR
else
    core=${DOZATOR_CORE_BUILD:-$repo/build-web/core}
    need emcmake emscripten
    need cmake cmake
    emcmake cmake -S "$repo/web/core" -B "$core" >/dev/null
    cmake --build "$core" -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
fi
for f in dozator_core.js dozator_core.wasm dozator_core_embedded.js; do
    [ -f "$core/$f" ] || fail "$core/$f is missing: build the core first (web/core)"
done

# The picture exporter and the page generator from a native build.
export_pictures=${DOZATOR_EXPORT_PICTURES:-}
generate_page=${DOZATOR_GENERATE_PAGE:-}
if [ -z "$export_pictures" ] || [ -z "$generate_page" ]; then
    need cmake cmake
    native=$repo/build-page
    cmake -S "$repo" -B "$native" -DCMAKE_BUILD_TYPE=Release -DDOZATOR_BUILD_TESTS=OFF >/dev/null
    cmake --build "$native" --target export_pictures generate_page \
        -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
    [ -n "$export_pictures" ] || export_pictures=$native/tools/artwork/export_pictures
    [ -n "$generate_page" ] || generate_page=$native/tools/page/generate_page
fi
[ -x "$export_pictures" ] || fail "$export_pictures is missing"
[ -x "$generate_page" ] || fail "$generate_page is missing"

# Liberation 2 lies in its own folder on Debian 12; from Debian 13 on,
# fonts-liberation2 only pulls in fonts-liberation, which holds version 2.
font=${DOZATOR_FONT:-}
licence=""
for package in fonts-liberation2 fonts-liberation; do
    folder=/usr/share/fonts/truetype/${package#fonts-}
    if [ -z "$font" ] && [ -f "$folder/LiberationSans-Bold.ttf" ]; then
        font=$folder/LiberationSans-Bold.ttf
        licence=/usr/share/doc/$package/copyright
    fi
done
[ -f "$font" ] || fail "Liberation Sans Bold is missing (Debian package: fonts-liberation2)"
[ -n "$licence" ] || licence=/usr/share/doc/fonts-liberation2/copyright
[ -f "$licence" ] || fail "$licence is missing (Debian package: fonts-liberation2)"
[ -x /usr/bin/python3 ] || fail "/usr/bin/python3 is missing (Debian package: python3)"
/usr/bin/python3 -c "import fontTools, brotli" 2>/dev/null ||
    fail "fontTools with brotli is missing (Debian packages: python3-fonttools python3-brotli)"

# A fresh folder, filled beside the old one and swapped in at the end.
mkdir -p "$(dirname "$out")"
stage=$(mktemp -d "$(dirname "$out")/.site.XXXXXX")
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/core" "$stage/pictures" "$stage/fonts"

"$generate_page" "$font" "$stage" || fail "the page could not be generated"
# One script: the regional reader and the page's binding, whose parts are
# joined in this order (core.js says what each holds), inside one function,
# so that neither leaves a global behind. The reader is kept as a function
# of its own, whose text the page's helper thread runs too.
parts="core show ticks input workarounds start"
{
    echo "(function () {"
    echo "function regionalModule(module) {"
    cat "$here/regional.js"
    echo "}"
    echo "var regional = (function () {"
    echo "  var module = { exports: {} };"
    echo "  regionalModule(module);"
    echo "  return module.exports;"
    echo "})();"
    for part in $parts; do
        [ -f "$here/console/$part.js" ] || fail "$here/console/$part.js is missing"
        cat "$here/console/$part.js"
        echo
    done
    echo "})();"
} >"$stage/console.js"
cp "$core/dozator_core.js" "$core/dozator_core.wasm" "$core/dozator_core_embedded.js" "$stage/core/"
"$export_pictures" "$stage/pictures"
/usr/bin/python3 "$repo/tools/font/subset_font.py" "$font" \
    "$stage/fonts/dozator-console-sans-bold.woff2" "$stage/page-text.txt"
rm "$stage/page-text.txt"
{
    echo "The font dozator-console-sans-bold.woff2 (family \"Dozator Console Sans\") is"
    echo "Liberation Sans Bold, cut down to the characters the console shows and"
    echo "renamed, as the SIL Open Font License asks of modified versions (the name"
    echo "\"Liberation\" is a Reserved Font Name). It stays under that licence:"
    echo
    cat "$licence"
} >"$stage/fonts/LICENSE.txt"
# The service worker and version.json, versioned by the content of every
# file the worker keeps.
/usr/bin/python3 "$here/stamp-site.py" "$stage" "$here/service-worker.js" ||
    fail "the service worker could not be written"
chmod -R a+rX "$stage"

rm -rf "$out"
mv "$stage" "$out"
trap - EXIT
echo "site built in $out"
