#!/bin/sh
# A full cycle by mouse under Wine: start dosing, the load reaches the dose
# and stops, open the bottom gate, the load runs out to the residue, close
# the gate, tare. A click on a disabled command is deaf, a double click is
# one click, and no click moves the focus (no focus cue ever shows).
set -u
exe=$1
x11tool=$2
. "$(dirname "$0")/wine_session.sh"
start_xvfb
start_windows_program "$exe"
wait_for_rest
set -- $("$x11tool" geometry "$win")
left=$1 top=$2

click() {
    set -- $(centre "$1") "${2:-1}"
    xdotool mousemove --sync $((left + $1)) $((top + $2)) click --repeat "$3" --delay 80 1 ||
        fail "xdotool click"
    sleep 0.4
}

expect_bevel stop lowered "at start"
# 10 kg at start: a bar 3 rows high, one of them yellow.
[ "$(bar_rows)" -eq 1 ] || fail "at start the bar has $(bar_rows) yellow rows, expected 1"

click stop
expect_bevel start raised "a click on the disabled stop"
click start
expect_bevel start lowered "after start"
expect_bevel stop raised "after start"
expect_bevel tara lowered "while dosing"
click tara
wait_for_bar "-ge 20" 5
echo "dosing: the bar grows ($(bar_rows) yellow rows)"
# The dose of 1000 kg: a bar 240 rows high, 238 of them yellow.
wait_for_bar "-eq 238" 30
expect_focus none "after the clicks"
echo "the dose is reached: $(bar_rows) yellow rows"

click open 2
expect_bevel open lowered "after a double click on open"
expect_bevel close raised "after a double click on open"
wait_for_bar "-eq 1" 30
echo "discharged to the residue"
click close
expect_bevel open raised "after close"
expect_bevel close lowered "after close"
click tara
# Tared: the bar is one row of outline, no yellow.
wait_for_bar "-eq 0" 3
expect_focus none "after the cycle"

close_and_expect_exit_0
echo "windows mouse: a full cycle, deaf disabled commands, no focus from clicks"
