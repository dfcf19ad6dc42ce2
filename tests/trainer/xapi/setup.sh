#!/bin/sh
# Prepares the xAPI test in DIR: the validator of package-lock.json beside
# this script installed into DIR/node, and the statements of the sample
# attempts written by WRITER into DIR/samples.
#
# Usage: tests/trainer/xapi/setup.sh DIR WRITER
set -eu
dir=$1
writer=$2
here=$(cd "$(dirname "$0")" && pwd)
"$here/../../support/npm_install.sh" "$here" "$dir/node" @learninglocker/xapi-validation

rm -rf "$dir/samples"
mkdir -p "$dir/samples"
"$writer" "$dir/samples"
