#!/bin/sh
# Prepares the browser tests in DIR: the npm packages of web/package-lock.json
# installed with `npm ci` into DIR/node, and the site built into DIR/site
# from the core in CORE_DIR (the very .wasm the Node test of the core
# checks), the pictures exported by EXPORT_PICTURES, the export_pictures
# tool of this build, and the page written by GENERATE_PAGE, its page
# generator.
#
# Usage: tests/browser/setup.sh DIR EXPORT_PICTURES CORE_DIR GENERATE_PAGE
set -eu
dir=$1
export_pictures=$2
core_dir=$3
generate_page=$4
repo=$(cd "$(dirname "$0")/../.." && pwd)

missing=""
for tool in node:nodejs npm:npm emcmake:emscripten cmake:cmake; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || missing="$missing ${tool%%:*} (Debian package ${tool#*:});"
done
chromium=${CHROMIUM:-/usr/bin/chromium}
[ -x "$chromium" ] || missing="$missing $chromium (Debian package chromium);"
if [ -n "$missing" ]; then
    echo "FAIL: missing:$missing"
    exit 1
fi

"$repo/tests/support/npm_install.sh" "$repo/web" "$dir/node" "puppeteer-core and axe-core"

DOZATOR_CORE_DIR="$core_dir" DOZATOR_EXPORT_PICTURES="$export_pictures" \
    DOZATOR_GENERATE_PAGE="$generate_page" \
    "$repo/web/build-site.sh" "$dir/site"
