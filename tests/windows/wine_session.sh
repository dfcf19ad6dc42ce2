# Sourced by the Windows edition's X11 tests, after their arguments are
# read: sets up the session's state ($tmp, and the program's, Xvfb's and the
# window manager's processes once they run), ends them all on exit, starts
# the program under Wine on the running Xvfb and finds its window.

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

face="212 208 200"
dot="43 47 55"
highlight="255 255 255"
shadow="128 128 128"

# The command panels' top-left corners in the client area, all 25 high
# with rings 2 pixels wide, and their centres.
corner() {
    case $1 in
    start) echo 403 37 ;;
    tara) echo 403 62 ;;
    stop) echo 403 87 ;;
    open) echo 405 134 ;;
    close) echo 495 134 ;;
    esac
}
centre() {
    set -- $1 $(corner "$1")
    case $1 in
    open | close) echo $(($2 + 45)) $(($3 + 12)) ;;
    *) echo $(($2 + 90)) $(($3 + 12)) ;;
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

expect_focus() {
    at=$(focus_at)
    [ "$at" = "$1" ] || fail "$2: the focus shows on $at, expected $1"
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

expect_bevel() {
    [ "$(bevel "$1")" = "$2" ] || fail "$3: $1 is $(bevel "$1"), expected $2"
}

# The yellow rows of the level bar in its middle column.
bar_rows() {
    "$x11tool" column "$win" 193 | grep -c '^255 255 0$'
}

# Waits up to $2 seconds until the bar's yellow rows satisfy the test
# "$1" (e.g. "-ge 236").
wait_for_bar() {
    for _ in $(seq $(($2 * 5))); do
        [ "$(bar_rows)" $1 ] && return 0
        sleep 0.2
    done
    fail "the bar did not reach $1 yellow rows in $2 s: $(bar_rows)"
}
