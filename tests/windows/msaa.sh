#!/bin/sh
# What a screen reader reads from the Windows edition through MSAA, under
# Wine: the MSAA client, a process of its own, reads the window's and the
# controls' names, roles, states, descriptions and values, gives commands
# through their default action and follows the changes, the focus and the
# end-of-motion alert with a WinEvent hook (tests/windows/msaa_client.cpp).
set -u
exe=$1
client=$2
x11tool=$3
. "$(dirname "$0")/wine_session.sh"
[ -f "$client" ] || fail "no $client: build the Windows edition first"
start_xvfb
start_windows_program "$exe"
wait_for_rest
sh "$wine_run" "$client" 2>"$tmp/client.log" || {
    sed 's/^/  msaa_client: /' "$tmp/client.log"
    fail "the MSAA client found differences"
}
close_and_expect_exit_0
