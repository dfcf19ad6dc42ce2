#!/bin/sh
# Installs the JSON Schema validator of package-lock.json beside this
# script into DIR, for the exercise schema test.
#
# Usage: tests/trainer/schema/setup.sh DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
"$here/../../support/npm_install.sh" "$here" "$1" ajv
