# Sourced by the X11 end-to-end scripts. start_xvfb starts Xvfb at depth 24
# on a display number it picks itself, with no window manager, sets $xvfb to
# its process and exports DISPLAY for the X11 platform alone. The caller
# provides $tmp and fail, and kills $xvfb when it is done.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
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
