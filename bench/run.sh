#!/bin/sh
# Runs every benchmark against a build tree on Xvfb at depth 24, then the
# micro-benchmarks on Qt's offscreen platform:
#   bench/run.sh BUILD_DIR
# The floor is floor_with: the toolkit's bare window that also draws the
# console's captions in their fonts, its three start-up pictures and its
# icon, so that what is measured beyond it is the console's own code.
# Targets, on figures that repeat from run to run:
#   instructions to the first frame (callgrind) <= 1.05 x the floor's;
#   resident memory <= the floor's + 1 MiB (median of alternating pairs);
#   idle CPU <= 0.1 % of one core, for the console and for the trainer;
#   the trainer's first frame (both windows drawn) <= 1.5 x the console's
#   (median of alternating pairs).
# Times against the floor and against the bare window are printed with no
# target: they swing by about +-0.1 on a shared machine.
# BENCH_PAIRS (default 11) and BENCH_IDLE_SECONDS (default 60) change the
# run's length. Exits with 1 when a target is missed.
set -u
build=${1:?usage: bench/run.sh BUILD_DIR}
pairs=${BENCH_PAIRS:-11}
idle_seconds=${BENCH_IDLE_SECONDS:-60}
for program in dozator dozator-trainer bare_window floor_with first_frame floor_first_frame startup_probe \
    micro_bench; do
    [ -x "$build/$program" ] || { echo "run.sh: $build/$program is missing" >&2; exit 2; }
done
command -v valgrind >/dev/null 2>&1 || { echo "run.sh: missing: valgrind (Debian valgrind)" >&2; exit 2; }

tmp=$(mktemp -d)
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 2' HUP INT PIPE TERM

. "$(dirname "$0")/start_xvfb.sh"
start_xvfb run.sh
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR
mkdir -m 700 "$tmp/runtime"
XDG_RUNTIME_DIR=$tmp/runtime
export XDG_RUNTIME_DIR
# The trainer's history and exercise folders: empty, and not the user's.
XDG_DATA_HOME=$tmp/data
XDG_DATA_DIRS=$tmp/data-dirs
export XDG_DATA_HOME XDG_DATA_DIRS

status=0
parts=captions,pictures,icon
instruction_target=1.05
memory_margin_kib=1024

# Instructions of every thread of the process from start to the first
# frame, as callgrind counts them; one plain run first, so that the font
# caches are warm. The D-Bus library forks a child that tries to start a
# session bus; that child is the same in every program and is left out:
# the count is the one of the process valgrind started (its first line).
instructions() {
    "$@" >/dev/null 2>&1
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" >/dev/null 2>"$tmp/callgrind.log" ||
        return 1
    awk 'match($0, /^==[0-9]+==/) && !pid { pid = substr($0, 1, RLENGTH) }
         pid && index($0, pid " Collected : ") == 1 { print $NF }' "$tmp/callgrind.log"
}
echo "== Instructions to the first frame (callgrind)"
counted() {
    echo "run.sh: $1 failed under callgrind:" >&2
    cat "$tmp/callgrind.log" >&2
    exit 2
}
program_ir=$(instructions "$build/first_frame") || counted first_frame
export FLOOR_WITH=$parts
floor_ir=$(instructions "$build/floor_first_frame") || counted floor_first_frame
FLOOR_WITH=""
bare_ir=$(instructions "$build/floor_first_frame") || counted "floor_first_frame (bare)"
unset FLOOR_WITH
if [ -z "$program_ir" ] || [ -z "$floor_ir" ] || [ -z "$bare_ir" ]; then
    echo "run.sh: callgrind gave no count" >&2
    exit 2
fi
verdict=$(awk -v p="$program_ir" -v f="$floor_ir" -v t="$instruction_target" \
    'BEGIN { r = p / f; printf "%.3f, target <= %.2f: %s", r, t, (r <= t ? "PASS" : "FAIL") }')
echo "program $program_ir, floor with the console's parts $floor_ir, bare window $bare_ir"
echo "instructions against the floor: ratio $verdict"
case "$verdict" in *FAIL) status=1 ;; esac
echo

echo "== Start-up and memory: program against the floor with the console's parts, $pairs pairs"
FLOOR_WITH=$parts "$build/startup_probe" compare "$pairs" "$build/dozator" \
    "$build/floor_with" "floor with the console's parts" "$memory_margin_kib" || status=1
echo
echo "== Start-up and memory: program against the bare window (no target), $pairs pairs"
"$build/startup_probe" compare "$pairs" "$build/dozator" "$build/bare_window" "bare window" ||
    status=1
echo
echo "== Idle CPU over $idle_seconds s"
"$build/startup_probe" idle "$idle_seconds" "$build/dozator" || status=1
echo
echo "== The trainer's first frame, both windows drawn, against the console's, $pairs pairs"
"$build/startup_probe" trainer "$pairs" "$build/dozator-trainer" "$build/dozator" || status=1
echo
echo "== The trainer idle over $idle_seconds s (the name asked, the console ticking)"
"$build/startup_probe" idle "$idle_seconds" "$build/dozator-trainer" || status=1
echo
echo "== Micro-benchmarks (offscreen)"
QT_QPA_PLATFORM=offscreen "$build/micro_bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true || status=1
exit $status
