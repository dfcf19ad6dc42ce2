#!/bin/sh
# Prepares the xAPI test in DIR: the validator of package-lock.json beside
# this script installed with `npm ci` into DIR/node, and the statements of
# the sample attempts written by WRITER into DIR/samples.
#
# Usage: tests/trainer/xapi/setup.sh DIR WRITER
set -eu
dir=$1
writer=$2
here=$(cd "$(dirname "$0")" && pwd)

for tool in node:nodejs npm:npm; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || {
        echo "FAIL: missing: ${tool%%:*} (Debian package ${tool#*:})"
        exit 1
    }
done

# Skipped when the lock file installed last time is the same.
mkdir -p "$dir/node"
if ! cmp -s "$here/package-lock.json" "$dir/node/package-lock.json" ||
   [ ! -d "$dir/node/node_modules" ]; then
    cp "$here/package.json" "$here/package-lock.json" "$dir/node/"
    (cd "$dir/node" && npm ci --no-audit --no-fund --ignore-scripts) || {
        echo "FAIL: npm ci in $dir/node did not install @learninglocker/xapi-validation"
        exit 1
    }
fi

rm -rf "$dir/samples"
mkdir -p "$dir/samples"
"$writer" "$dir/samples"
