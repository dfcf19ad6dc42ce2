#!/bin/sh
# Installs the npm packages that FROM's package-lock.json locks into INTO
# with `npm ci`, which empties node_modules and installs exactly those
# versions; skipped when the lock file installed last time is the same.
# A missing node or npm fails naming its Debian package.
#
# Usage: tests/support/npm_install.sh FROM INTO WHAT
#   WHAT names the packages for the failure's message.
set -eu
from=$1
into=$2
what=$3

for tool in node:nodejs npm:npm; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || {
        echo "FAIL: missing: ${tool%%:*} (Debian package ${tool#*:})"
        exit 1
    }
done

mkdir -p "$into"
if ! cmp -s "$from/package-lock.json" "$into/package-lock.json" ||
   [ ! -d "$into/node_modules" ]; then
    cp "$from/package.json" "$from/package-lock.json" "$into/"
    (cd "$into" && npm ci --no-audit --no-fund --ignore-scripts) || {
        echo "FAIL: npm ci in $into did not install $what"
        exit 1
    }
fi
