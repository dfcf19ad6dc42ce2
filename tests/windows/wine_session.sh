# Sourced by the Windows edition's X11 tests, after their arguments are
# read: sets up the session's state ($tmp, and the program's, Xvfb's and the
# window manager's processes once they run), ends them all on exit, starts
# the program under Wine on the running Xvfb and finds its window; reads
# the console from the screen (tests/e2e/panel_cues.sh).

tmp=$(mktemp -d)
app=""
xvfb=""
wm=""
. "$(dirname "$0")/../e2e/xvfb.sh"
trap '[ -n "$wm" ] && kill "$wm" 2>/dev/null; cleanup' EXIT

# Starts openbox on the running Xvfb and waits until it manages the
# screen: Wine hands maximising, minimising and the taskbar's entries to a
# window manager.
start_window_manager() {
    openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
    wm=$!
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
}

caption="$(printf '%61s' '')= Д О З А Т О Р ="
wine_run="$(dirname "$0")/wine_run.sh"

# Starts the Windows program $1 under Wine, sets $app and $win, and gives
# the window the input focus (with no window manager, keys would otherwise
# go to the window under the pointer).
start_windows_program() {
    command -v wine >/dev/null 2>&1 || fail "wine is missing (Debian wine, wine64)"
    command -v xdotool >/dev/null 2>&1 || fail "xdotool is missing (Debian xdotool)"
    [ -f "$1" ] || fail "no $1: build the Windows edition first"
    sh "$wine_run" "$1" >"$tmp/app.log" 2>&1 &
    app=$!
    win=$("$x11tool" find "$caption" 60) || fail "no window with the designed caption"
    xdotool windowfocus --sync "$win" || fail "xdotool could not focus the window"
}

# Waits until the window's client area looks the same twice 0.3 s apart,
# so that every control has painted (at most 10 s).
wait_for_rest() {
    for _ in $(seq 30); do
        "$x11tool" shot "$win" "$tmp/rest1.ppm" || fail "no screenshot"
        sleep 0.3
        "$x11tool" shot "$win" "$tmp/rest2.ppm" || fail "no screenshot"
        # The teal of the form must be there: a black window has not painted.
        if cmp -s "$tmp/rest1.ppm" "$tmp/rest2.ppm" &&
            [ "$("$x11tool" pixel "$win" 5 5)" = "0 128 128" ]; then
            return 0
        fi
    done
    fail "the window did not come to rest"
}

# What the window shows: the focus, the bevels, the bar.
. "$(dirname "$0")/../e2e/panel_cues.sh"
