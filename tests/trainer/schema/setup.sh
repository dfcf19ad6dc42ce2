#!/bin/sh
# Installs the JSON Schema validator of package-lock.json beside this
# script with `npm ci` into DIR, for the exercise schema test.
#
# Usage: tests/trainer/schema/setup.sh DIR
set -eu
dir=$1
here=$(cd "$(dirname "$0")" && pwd)

for tool in node:nodejs npm:npm; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || {
        echo "FAIL: missing: ${tool%%:*} (Debian package ${tool#*:})"
        exit 1
    }
done

# Skipped when the lock file installed last time is the same.
mkdir -p "$dir"
if ! cmp -s "$here/package-lock.json" "$dir/package-lock.json" ||
   [ ! -d "$dir/node_modules" ]; then
    cp "$here/package.json" "$here/package-lock.json" "$dir/"
    (cd "$dir" && npm ci --no-audit --no-fund --ignore-scripts) || {
        echo "FAIL: npm ci in $dir did not install ajv"
        exit 1
    }
fi
