#!/bin/sh
# The real program worked from the keyboard alone on a real X server with
# no window manager: the window is given the input focus, and keys come
# through XTEST. Nothing is focused at first; Tab focuses "П У С К" and
# Space on it starts dosing; while dosing, Tab passes between "С Т О П" and
# "ОТКРЫТЬ" and never lands on the disabled "ТАРА"; Enter held down on
# "С Т О П" for two seconds stops the dosing, and its repeats, which reach
# "ОТКРЫТЬ" once the focus has moved there, do not open the gate; Enter on
# "П У С К" starts again and the next Enter, on "С Т О П", stops. Where the
# focus is, is read from the screen: the dotted focus rectangle.
#
# With a third argument, a stand-in for assistive technology (at_listener)
# listens on the session's AT-SPI bus from before the program starts, so
# that every key reaches the program as the copy Qt's AT-SPI bridge
# re-posts (ui/key_repeat.h); the script must then run in a session of its
# own (x11_keyboard_at.sh).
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
trap 'cleanup; [ -n "$listening" ] && kill "$listening" 2>/dev/null' EXIT
command -v xdotool >/dev/null || fail "xdotool is missing (Debian xdotool)"
start_xvfb

[ -n "$listener" ] && start_at_listener "$listener"

"$dozator" >"$tmp/app.log" 2>&1 &
app=$!

caption="$(printf '%61s' '')= Д О З А Т О Р ="
win=$("$x11tool" find "$caption" 20) || fail "no window with the designed caption"
xdotool windowfocus --sync "$win" || fail "xdotool could not focus the window"

face="212 208 200"
dot="43 47 55"
highlight="255 255 255"
shadow="128 128 128"

# The command panels' top-left corners in the client area, all 25 high
# with rings 2 pixels wide.
corner() {
    case $1 in
    start) echo 403 37 ;;
    tara) echo 403 62 ;;
    stop) echo 403 87 ;;
    open) echo 405 134 ;;
    close) echo 495 134 ;;
    esac
}

# Whether the panel shows the focus rectangle: its first three pixels in
# the corner just inside the inner ring are a dot, the face and a dot.
has_cue() {
    set -- $(corner "$1")
    [ "$("$x11tool" pixel "$win" $(($1 + 4)) $(($2 + 4)))" = "$dot" ] &&
        [ "$("$x11tool" pixel "$win" $(($1 + 5)) $(($2 + 4)))" = "$face" ] &&
        [ "$("$x11tool" pixel "$win" $(($1 + 6)) $(($2 + 4)))" = "$dot" ]
}

# The panel that shows the focus: "none", or the names of all that do.
focus_at() {
    found=""
    for panel in start tara stop open close; do
        has_cue $panel && found="$found $panel"
    done
    echo "${found# }" | sed 's/^$/none/'
}

# The inner bevel, from the light or dark top row of the inner ring.
bevel() {
    set -- $(corner "$1")
    case "$("$x11tool" pixel "$win" $(($1 + 45)) $(($2 + 2)))" in
    "$highlight") echo raised ;;
    "$shadow") echo lowered ;;
    *) echo unknown ;;
    esac
}

# The yellow rows of the level bar in its middle column.
bar_rows() {
    "$x11tool" column "$win" 193 | grep -c '^255 255 0$'
}

press() {
    xdotool key "$1" || fail "xdotool key $1"
    sleep 0.3
}

expect_focus() {
    at=$(focus_at)
    [ "$at" = "$1" ] || fail "$2: the focus shows on $at, expected $1"
}

expect_focus none "at start"

press Tab
expect_focus start "after the first Tab"

before=$(bar_rows)
press space
expect_focus stop "after Space on start"
[ "$(bevel start)" = lowered ] || fail "start is $(bevel start) after Space"
sleep 2.2
grown=$(bar_rows)
[ "$grown" -ge $((before + 20)) ] || fail "dosing did not start: bar $before, then $grown rows"
echo "Space on start: dosing, the bar grew from $before to $grown yellow rows"

# While dosing: stop, open, round again; tare is disabled and skipped.
for expected in open stop open stop; do
    press Tab
    at=$(focus_at)
    [ "$at" = tara ] && fail "Tab landed on tare while dosing"
    [ "$at" = "$expected" ] || fail "Tab while dosing: the focus shows on $at, expected $expected"
done
echo "Tab while dosing: stop, open, stop, open, stop; never tare"

# Enter held for two seconds on stop: one stop. The focus moves on to open
# (tare stays disabled above 30 kg), where the repeats must do nothing.
xdotool keydown Return || fail "xdotool keydown"
sleep 2
xdotool keyup Return || fail "xdotool keyup"
sleep 0.3
[ "$(bevel start)" = raised ] || fail "start is $(bevel start) after Enter on stop"
[ "$(bevel stop)" = lowered ] || fail "stop is $(bevel stop) after Enter on stop"
[ "$(bevel open)" = raised ] || fail "the held Enter opened the gate"
expect_focus open "after Enter on stop"
stopped=$(bar_rows)
sleep 2.2
[ "$(bar_rows)" -eq "$stopped" ] || fail "the bar still moves after stop: $stopped, then $(bar_rows) rows"
echo "Enter held on stop: dosing stopped at $stopped yellow rows, the gate stayed closed"

# Enter on start, then Enter on the stop that the focus moves to: each
# press gives its command, though the release of the first reaches stop.
press Tab
expect_focus start "Tab from open"
press Return
expect_focus stop "after Enter on start"
[ "$(bevel start)" = lowered ] || fail "Enter on start did not start dosing"
sleep 1.2
press Return
[ "$(bevel start)" = raised ] || fail "Enter on stop did not stop dosing"
[ "$(bevel stop)" = lowered ] || fail "stop is $(bevel stop) after Enter on stop"
expect_focus open "after Enter on stop"
again=$(bar_rows)
sleep 2.2
[ "$(bar_rows)" -eq "$again" ] || fail "the bar still moves after the second stop"
echo "Enter on start, then Enter on stop: started and stopped at $again yellow rows"

close_and_expect_exit_0
echo "x11 keyboard: focus, Tab order, Space and Enter as designed"
