#!/bin/sh
# Runs every benchmark against a build tree: start-up and memory against the
# toolkit's bare window (and, for reading it, against the bare window with
# the console's captions, pictures and icon) and idle CPU, on Xvfb at
# depth 24, then the micro-benchmarks on Qt's offscreen platform.
#   bench/run.sh BUILD_DIR
# BENCH_PAIRS (default 11) and BENCH_IDLE_SECONDS (default 60) change the
# run's length. Exits with 1 when a target is missed.
set -u
build=${1:?usage: bench/run.sh BUILD_DIR}
pairs=${BENCH_PAIRS:-11}
idle_seconds=${BENCH_IDLE_SECONDS:-60}
for program in dozator bare_window floor_with startup_probe micro_bench; do
    [ -x "$build/$program" ] || { echo "run.sh: $build/$program is missing" >&2; exit 2; }
done

tmp=$(mktemp -d)
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 2' HUP INT PIPE TERM

# A black root (-br), so that nothing teal shows before a window paints.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -br -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    sleep 0.1
done
[ -s "$tmp/display" ] || { echo "run.sh: Xvfb did not start" >&2; cat "$tmp/xvfb.log" >&2; exit 2; }
DISPLAY=:$(head -n1 "$tmp/display")
export DISPLAY
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR
mkdir -m 700 "$tmp/runtime"
XDG_RUNTIME_DIR=$tmp/runtime
export XDG_RUNTIME_DIR

status=0
echo "== Start-up and memory: program against the bare window, $pairs pairs"
"$build/startup_probe" startup "$pairs" "$build/dozator" "$build/bare_window" || status=1
echo
# What the console's code costs on its own: the same figures against the
# bare window that also draws the console's captions in their fonts, its
# three start-up pictures and its icon. No target; for reading the above.
echo "== Start-up and memory: program against the bare window with the console's captions, pictures and icon, $pairs pairs"
FLOOR_WITH=captions,pictures,icon "$build/startup_probe" compare "$pairs" "$build/dozator" \
    "$build/floor_with" "floor with the console's parts" || status=1
echo
echo "== Idle CPU over $idle_seconds s"
"$build/startup_probe" idle "$idle_seconds" "$build/dozator" || status=1
echo
echo "== Micro-benchmarks (offscreen)"
QT_QPA_PLATFORM=offscreen "$build/micro_bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true || status=1
exit $status
