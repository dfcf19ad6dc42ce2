#!/bin/sh
# The wheel in a window made smaller than the console (300 x 200 client):
# the Windows edition under Wine scrolls as the Linux desktop's scroll area
# does, step for step. The steps: a notch down, a notch down with Shift, a
# notch up, then (back at the top) a notch down with Alt. Each step's move
# of the content is found from the shots before and after it (shotshift)
# and must be the Linux desktop's. Qt's scroll area moves 3 lines of its
# 20-pixel step a notch, a page with Shift (here to the bottom, which lay
# 3 pixels apart in the two editions: within 4 is taken as the same), and
# the horizontal bar alike with Alt. A tilt (X buttons 6 and 7) moved
# nothing in the Windows edition under Wine 8; it is tested in-process
# (WheelRouting in the unit tests).
set -u
dozator=$1
exe=$2
x11tool=$3
shotshift=$4
resize_window=$5
. "$(dirname "$0")/wine_session.sh"
command -v xdotool >/dev/null 2>&1 || fail "xdotool is missing (Debian xdotool)"
start_xvfb
export LC_ALL=ru_RU.UTF-8 DOZATOR_WINE_LC_ALL=ru_RU.UTF-8

# The pointer in the client area, the shot before, the buttons, the shot
# after: prints the content's move.
step() {
    "$x11tool" shot "$win" "$tmp/before.ppm" || fail "no screenshot"
    xdotool "$@" || fail "xdotool $*"
    sleep 0.6
    "$x11tool" shot "$win" "$tmp/after.ppm" || fail "no screenshot"
    # Right: the vertical bar; bottom: the horizontal bar and the status bar.
    "$shotshift" 24 44 "$tmp/before.ppm" "$tmp/after.ppm" || fail "step $*: no shift found"
}

# shrink: makes the window 300 x 200 from the X side (the Linux desktop).
shrink() {
    xdotool windowsize --sync "$win" 300 200 >/dev/null 2>&1 || xdotool windowsize "$win" 300 200
}

# shrink_windows: the same through Windows' own SetWindowPos, which every
# Wine takes (Wine 10 with no window manager does not take the X side's).
shrink_windows() {
    sh "$wine_run" "$resize_window" 300 200 || fail "resize_window.exe could not resize the window"
}

# The steps in one window, one line each, after the window is made smaller
# by $1.
steps() {
    "$1" || fail "the window could not be made smaller"
    sleep 1
    set -- $("$x11tool" geometry "$win")
    xdotool mousemove --sync $(($1 + 120)) $(($2 + 80)) || fail "xdotool mousemove"
    sleep 0.3
    step click 5
    step keydown shift click 5 keyup shift
    step click 4
    for _ in 1 2 3 4 5 6 7 8 9 10; do xdotool click 4; done
    sleep 0.4
    step keydown alt click 5 keyup alt
}

"$dozator" >"$tmp/app.log" 2>&1 &
app=$!
win=$("$x11tool" find "$caption" 20) || fail "no Linux window with the designed caption"
wait_for_rest
linux=$(steps shrink) || fail "the Linux steps: $linux"
close_and_expect_exit_0

start_windows_program "$exe"
wait_for_rest
[ -f "$resize_window" ] || fail "no $resize_window: build the Windows edition first"
windows=$(steps shrink_windows) || fail "the Windows steps: $windows"
close_and_expect_exit_0

echo "Linux moves:   $(echo $linux)"
echo "Windows moves: $(echo $windows)"
set -- $linux
[ "$1 $2" = "0 -60" ] || fail "a notch on Linux moved $1 $2, not 60 up"
linuxShift=$4
shift 4
linuxRest="$*"
set -- $windows
windowsShift=$4
shift 4
[ "$linuxRest" = "$*" ] || fail "the Windows edition's notches move $*, the Linux desktop's $linuxRest"
[ "$linuxShift" -lt -60 ] && [ "$windowsShift" -lt -60 ] &&
    [ $((linuxShift - windowsShift)) -le 4 ] && [ $((windowsShift - linuxShift)) -le 4 ] ||
    fail "Shift moved $windowsShift on Windows, $linuxShift on Linux"
[ "$(echo $windows | cut -d' ' -f1-2)" = "0 -60" ] || fail "a notch on Windows moved $(echo $windows | cut -d' ' -f1-2)"
echo "windows wheel: a notch, Shift, back and Alt move the content as on the Linux desktop"
