#!/bin/sh
# The Windows edition under Wine, worked by a fast typist: keys 50 ms
# apart through a dose (tests/e2e/fast_typist.sh).
set -u
exe=$1
x11tool=$2
. "$(dirname "$0")/wine_session.sh"
. "$(dirname "$0")/../e2e/fast_typist.sh"
start_xvfb
start_windows_program "$exe"
wait_for_rest

fast_typist_through_a_dose
close_and_expect_exit_0
echo "windows fast typist: every key to the command focused or handed the focus"
