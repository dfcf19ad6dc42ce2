#!/bin/sh
# The real program on a real X server with no window manager, worked by a
# fast typist: keys through XTEST 50 ms apart through a dose
# (fast_typist.sh).
set -u
dozator=$1
x11tool=$2
tmp=$(mktemp -d)
app=""
xvfb=""
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/panel_cues.sh"
. "$(dirname "$0")/fast_typist.sh"
trap cleanup EXIT
command -v xdotool >/dev/null || fail "xdotool is missing (Debian xdotool)"
start_xvfb

"$dozator" >"$tmp/app.log" 2>&1 &
app=$!
caption="$(printf '%61s' '')= Д О З А Т О Р ="
win=$("$x11tool" find "$caption" 20) || fail "no window with the designed caption"
xdotool windowfocus --sync "$win" || fail "xdotool could not focus the window"
sleep 0.5

fast_typist_through_a_dose
close_and_expect_exit_0
echo "x11 fast typist: every key to the command focused or handed the focus"
