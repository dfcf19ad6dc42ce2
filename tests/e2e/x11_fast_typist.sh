#!/bin/sh
# The real program on a real X server with no window manager, worked by a
# fast typist: keys through XTEST 50 ms apart through a dose
# (fast_typist.sh). With a third argument, a stand-in for assistive
# technology (at_listener) listens from before the program starts, as in
# x11_keyboard.sh, and the script must run in a session of its own
# (x11_keyboard_at.sh).
set -u
dozator=$1
x11tool=$2
listener=${3:-}
listening=""
tmp=$(mktemp -d)
app=""
xvfb=""
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/at_listener.sh"
. "$(dirname "$0")/panel_cues.sh"
. "$(dirname "$0")/fast_typist.sh"
trap 'cleanup; [ -n "$listening" ] && kill "$listening" 2>/dev/null' EXIT
command -v xdotool >/dev/null || fail "xdotool is missing (Debian xdotool)"
start_xvfb
[ -n "$listener" ] && start_at_listener "$listener"

"$dozator" >"$tmp/app.log" 2>&1 &
app=$!
caption="$(printf '%61s' '')= Д О З А Т О Р ="
win=$("$x11tool" find "$caption" 20) || fail "no window with the designed caption"
xdotool windowfocus --sync "$win" || fail "xdotool could not focus the window"
sleep 0.5

fast_typist_through_a_dose
close_and_expect_exit_0
echo "x11 fast typist: every key to the command focused or handed the focus"
