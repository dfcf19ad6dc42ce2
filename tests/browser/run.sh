#!/bin/sh
# Runs one browser test file with Node's test runner; a missing tool fails
# the test by name.
if ! command -v node >/dev/null 2>&1; then
    echo "FAIL: node is missing (Debian package nodejs)"
    exit 1
fi
exec node "$1"
