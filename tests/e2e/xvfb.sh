# Sourced by the X11 end-to-end scripts, which set $tmp to a directory of
# their own, $app to the program's process once it runs and, for fail,
# $fail_context to what a reader needs to replay a failure (optional).

# For `trap cleanup EXIT`: ends what is still running and removes $tmp.
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}

# Reports a failure with the program's output and ends the script.
fail() {
    echo "FAIL${fail_context:+ ($fail_context)}: $*"
    [ -f "$tmp/app.log" ] && sed 's/^/  dozator: /' "$tmp/app.log"
    exit 1
}

# Starts Xvfb at depth 24 (screen size $1, else 1280x1024) on a display
# number it picks itself, with no window manager, sets $xvfb to its process
# and exports DISPLAY for the X11 platform alone.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$tmp/display" ] && break
        sleep 0.1
    done
    [ -s "$tmp/display" ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
    DISPLAY=:$(head -n1 "$tmp/display")
    export DISPLAY
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR
}

# Asks window $win to close the way a window manager does (WM_DELETE_WINDOW)
# and expects process $app to end within 10 s with exit code 0.
close_and_expect_exit_0() {
    "$x11tool" close "$win"
    for _ in $(seq 100); do
        kill -0 "$app" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app" 2>/dev/null && fail "still running after the close request"
    wait "$app"
    rc=$?
    app=""
    [ "$rc" -eq 0 ] || fail "exit code $rc after close"
}
