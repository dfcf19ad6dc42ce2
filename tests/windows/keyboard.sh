#!/bin/sh
# A full cycle from the keyboard alone under Wine. Nothing is focused at
# first, and arrows and Escape do nothing; Tab and Shift+Tab pass through
# the commands that can be given, round the ends; Space, Enter and keypad
# Enter give the focused command once per press (a held key once; with Ctrl
# or Alt not at all); a command that disables itself hands the focus on to
# the next available one.
set -u
exe=$1
x11tool=$2
. "$(dirname "$0")/wine_session.sh"
start_xvfb
start_windows_program "$exe"
wait_for_rest

press() {
    xdotool key "$1" || fail "xdotool key $1"
    sleep 0.3
}

expect_focus none "at start"
for key in Left Right Up Down Escape space Return; do press $key; done
expect_focus none "after arrows, Escape, Space and Enter with nothing focused"
expect_bevel start raised "after keys with nothing focused"

press Tab
expect_focus start "after the first Tab"
press shift+Tab
expect_focus open "after Shift+Tab from start (round the end)"
press Tab
expect_focus start "after Tab from open (round the end)"
for key in Left Right Up Down Escape ctrl+space ctrl+Return alt+Return; do press $key; done
expect_focus start "after arrows, Escape and modified keys"
expect_bevel start raised "after arrows, Escape and modified keys"

press space
expect_bevel start lowered "after Space on start"
expect_focus stop "after Space on start"
wait_for_bar "-ge 20" 4
for expected in open stop open stop; do
    press Tab
    expect_focus $expected "Tab while dosing"
done
echo "Tab while dosing: stop and open, never the disabled start or tare"

# Enter held on stop: one stop; the focus moves on to open, where the
# repeats must not open the gate.
xdotool keydown Return || fail "xdotool keydown"
sleep 1.5
xdotool keyup Return || fail "xdotool keyup"
sleep 0.3
expect_bevel stop lowered "after Enter on stop"
expect_bevel open raised "after the held Enter"
expect_focus open "after Enter on stop"

press KP_Enter
expect_bevel open lowered "after keypad Enter on open"
expect_focus close "after keypad Enter on open"
wait_for_bar "-eq 1" 20
press Return
expect_bevel close lowered "after Enter on close"
expect_bevel open raised "after Enter on close"
expect_focus start "after Enter on close (it disables itself)"
press Tab
expect_focus tara "Tab to tare, past the disabled stop"
press space
wait_for_bar "-eq 0" 3
expect_focus tara "after tare"

close_and_expect_exit_0
echo "windows keyboard: a full cycle by keys, Tab order, once per press"
