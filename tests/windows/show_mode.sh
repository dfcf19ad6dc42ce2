#!/bin/sh
# The start-up show command under Wine, given by a launcher as a shortcut
# does (STARTUPINFO.wShowWindow): only "maximised" (3) and "minimised
# without activation" (7) are honoured, every other opens the window
# normally. Wine hands maximising and minimising to the window manager, so
# openbox runs on the Xvfb; the window's state is read from the X server:
# maximised is _NET_WM_STATE_MAXIMIZED_VERT and _HORZ, minimised is
# WM_STATE Iconic. Whether the window was activated cannot be told apart
# here: openbox focuses every window it maps. Each run ends with exit code
# 0 once the window is asked to close.
set -u
exe=$1
launcher=$2
x11tool=$3
. "$(dirname "$0")/wine_session.sh"
for tool in openbox:openbox xprop:x11-utils xwininfo:x11-utils; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || fail "${tool%%:*} is missing (Debian ${tool#*:})"
done
command -v wine >/dev/null 2>&1 || fail "wine is missing (Debian wine, wine64)"
start_xvfb
start_window_manager

winepath_of() { printf 'Z:%s' "$(realpath "$1")" | tr / '\\'; }

# The program's top-level window, mapped or not (an iconic window is
# unmapped, and the window manager has framed it): the one of class
# dozator.exe that the window manager manages (it has a WM_STATE; Wine 10
# adds an unnamed window of that class that it does not) and that is
# neither its input method's nor the application window carrying the
# taskbar button.
program_window() {
    for id in $(xwininfo -root -tree 2>/dev/null |
        awk '/"dozator.exe"/ && !/Default IME/ && !/"dozator":/ {print $1}'); do
        xprop -id "$id" WM_STATE 2>/dev/null | grep -q 'window state' && echo $((id)) && return 0
    done
    return 1
}

state_of() {
    states=$(xprop -id "$1" _NET_WM_STATE WM_STATE 2>/dev/null)
    case "$states" in
    *MAXIMIZED_VERT*MAXIMIZED_HORZ* | *MAXIMIZED_HORZ*MAXIMIZED_VERT*) echo maximised ;;
    *"window state: Iconic"*) echo minimised ;;
    *"window state: Normal"*) echo normal ;;
    *) echo unknown ;;
    esac
}

# show command, the state it must give, its name
for case in "3 maximised SW_SHOWMAXIMIZED" "7 minimised SW_SHOWMINNOACTIVE" \
    "2 normal SW_SHOWMINIMIZED" "6 normal SW_MINIMIZE" "0 normal SW_HIDE" \
    "1 normal SW_SHOWNORMAL" "10 normal SW_SHOWDEFAULT"; do
    set -- $case
    sh "$wine_run" "$launcher" "$1" "$(winepath_of "$exe")" >"$tmp/app.log" 2>&1 &
    app=$!
    win=""
    for _ in $(seq 100); do
        win=$(program_window) && [ "$(state_of "$win")" != unknown ] && break
        sleep 0.2
    done
    [ -n "$win" ] || fail "$3: no window: $(cat "$tmp/app.log")"
    # The state the window settles in.
    sleep 1
    state=$(state_of "$win")
    [ "$state" = "$2" ] || fail "$3 ($1): the window is $state, expected $2"
    echo "$3 ($1): $state"
    close_and_expect_exit_0
done
echo "windows show mode: maximised and minimised without activation honoured, the rest normal"
