# Sourced by the benchmark scripts: start_xvfb NAME starts Xvfb at
# 1280x1024, depth 24, with a black root (-br), so that nothing painted
# shows before a window paints; its pid in $xvfb, its display in DISPLAY.
# Uses the caller's $tmp; NAME prefixes the failure's message.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -br -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$tmp/display" ] && break
        sleep 0.1
    done
    [ -s "$tmp/display" ] || { echo "$1: Xvfb did not start" >&2; cat "$tmp/xvfb.log" >&2; exit 2; }
    DISPLAY=:$(head -n1 "$tmp/display")
    export DISPLAY
}
