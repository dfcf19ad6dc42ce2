#!/bin/sh
# The real program on a real X server without a window manager: the window
# is found by its exact caption, has the designed client size, dosing
# started with a click raises the level bar, and a window manager's close
# request ends the program with exit code 0.
set -u
dozator=$1
x11tool=$2
tmp=$(mktemp -d)
app=""
xvfb=""
. "$(dirname "$0")/xvfb.sh"
trap cleanup EXIT
start_xvfb

"$dozator" >"$tmp/app.log" 2>&1 &
app=$!

caption="$(printf '%61s' '')= Д О З А Т О Р ="
win=$("$x11tool" find "$caption" 20) || fail "no window with the designed caption"
set -- $("$x11tool" geometry "$win")
x=$1 y=$2 width=$3 height=$4
[ "$width" -eq 604 ] && [ "$height" -eq 487 ] || fail "client size ${width}x${height}, expected 604x487"
[ "$x" -eq 335 ] && [ "$y" -eq 78 ] || fail "window at $x,$y, expected 335,78"

is_yellow() { [ "$1" = "255 255 0" ]; }
# The bar's middle column on screen: BunkPanel left 85 + bar left 18 + 90.
column=193
# At the start-up load of 10 kg the bar is 3 rows high (client rows 309-311);
# row 300 lies above it.
before=$("$x11tool" pixel "$win" $column 300)
is_yellow "$before" && fail "bar already above row 300 before dosing"
middle=$("$x11tool" pixel "$win" $column 310)
is_yellow "$middle" || fail "no yellow bar at 10 kg (row 310 is $middle)"

# Click on the centre of the start panel (ManagementPanel 401,10 + 2,27 + 90,12).
xdotool mousemove --sync $((x + 493)) $((y + 49)) click 1 || fail "xdotool click"
sleep 2.6
yellow=$("$x11tool" column "$win" $column | grep -c '^255 255 0$')
# After at least two ticks the load is at least 110 kg: bar height 27 or
# more, its inside (height - 2 rows) yellow.
[ "$yellow" -ge 25 ] || fail "after two ticks only $yellow yellow rows"
echo "bar grew to $yellow yellow rows"

close_and_expect_exit_0
echo "x11 session: window, click, bar and close as designed"
