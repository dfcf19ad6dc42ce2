#!/bin/sh
# The Windows trainer's figures under Wine on Xvfb at depth 24:
#   bench/windows.sh BUILD_DIR
# BUILD_DIR is the main build: its startup_probe, and the Windows edition
# in BUILD_DIR/windows (dozator.exe, dozator-trainer.exe, journal_probe.exe).
# Run it alone on the machine's Wine: flock /tmp/dozator-wine.lock.
# Targets:
#   the trainer's first frame, both windows drawn, <= 1.5 x the console's
#   (startup_probe trainer: median of alternating pairs);
#   the trainer idle <= 0.1 % of one core (its own process);
#   a journal entry's update at 10,000 entries < 16 ms, and the 10,000
#   entries adding <= 5 MiB (journal_probe).
# Every figure counts the time from starting Wine's loader: one wineserver
# is kept running for the whole run, so that no start pays for its boot.
# Idling is measured for the program's own process and for the whole tree
# of the prefix's processes (wineserver, explorer, services and the rest),
# which has a cost of its own; the console alone is measured the same way
# for comparison.
# BENCH_PAIRS (default 11), BENCH_IDLE_SECONDS (default 60) and
# BENCH_JOURNAL_ENTRIES (default 10000) change the run's length. Exits with 1 when a target is missed, 2 when something is
# missing.
set -u
build=${1:?usage: bench/windows.sh BUILD_DIR}
windows=$build/windows
pairs=${BENCH_PAIRS:-11}
idle_seconds=${BENCH_IDLE_SECONDS:-60}
here=$(cd "$(dirname "$0")" && pwd)
for file in "$build/startup_probe" "$windows/dozator.exe" "$windows/dozator-trainer.exe" \
    "$windows/journal_probe.exe"; do
    [ -e "$file" ] || { echo "windows.sh: $file is missing" >&2; exit 2; }
done
for tool in wine wineserver Xvfb; do
    command -v $tool >/dev/null 2>&1 || { echo "windows.sh: missing: $tool" >&2; exit 2; }
done

tmp=$(mktemp -d)
xvfb=""
cleanup() {
    WINEPREFIX="$tmp/prefix" wineserver -k 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 2' HUP INT PIPE TERM

sh "$here/../tests/windows/make_prefix.sh" "$tmp/prefix" >"$tmp/prefix.out" 2>&1 ||
    { cat "$tmp/prefix.out" >&2; exit 2; }
export WINEPREFIX="$tmp/prefix"
export LC_ALL=ru_RU.UTF-8
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
export WINEDEBUG=-all

. "$(dirname "$0")/start_xvfb.sh"
start_xvfb windows.sh
unset WAYLAND_DISPLAY

# One wineserver for the run; the prefix's own programs (explorer, services)
# started once by a first run of each program.
wineserver -p
for program in dozator dozator-trainer; do
    printf '#!/bin/sh\nexec wine %s\n' "$windows/$program.exe" >"$tmp/$program"
    chmod +x "$tmp/$program"
done

status=0
echo "== The trainer's first frame, both windows drawn, against the console's, $pairs pairs"
"$build/startup_probe" trainer "$pairs" "$tmp/dozator-trainer" "$tmp/dozator" || status=1
echo

# CPU time in nanoseconds (schedstat) of every thread of the given
# processes, summed.
cpu_ns() {
    for pid in "$@"; do
        cat /proc/"$pid"/task/*/schedstat 2>/dev/null
    done | awk '{ sum += $1 } END { printf "%.0f\n", sum }'
}
# The processes of this run's prefix: those with its WINEPREFIX.
prefix_pids() {
    for environ in /proc/[0-9]*/environ; do
        { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" &&
            basename "$(dirname "$environ")"
    done
}
# The program's own process: Wine's loader runs the .exe in the process it
# started as.
idle() {
    name=$1
    "$tmp/$name" >/dev/null 2>&1 &
    pid=$!
    # Started, drawn and settled: the first seconds are start-up.
    sleep 10
    [ -d /proc/$pid ] || { echo "windows.sh: $name ended early" >&2; exit 2; }
    tree=$(prefix_pids)
    own_before=$(cpu_ns $pid)
    # shellcheck disable=SC2086
    tree_before=$(cpu_ns $tree)
    from=$(date +%s%N)
    sleep "$idle_seconds"
    own_after=$(cpu_ns $pid)
    # shellcheck disable=SC2086
    tree_after=$(cpu_ns $tree)
    to=$(date +%s%N)
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    awk -v name="$name" -v o="$((own_after - own_before))" -v t="$((tree_after - tree_before))" \
        -v e="$((to - from))" -v n="$(echo "$tree" | wc -w)" \
        'BEGIN { printf "%s idle over %.1f s: its own process %.3f ms = %.4f %% of one core; the prefix'"'"'s %d processes %.3f ms = %.4f %%\n",
                 name, e / 1e9, o / 1e6, o / e * 100, n, t / 1e6, t / e * 100 }'
    own_percent=$(awk -v o="$((own_after - own_before))" -v e="$((to - from))" 'BEGIN { print o / e * 100 }')
}
echo "== Idle CPU over $idle_seconds s (the console ticking, nothing clicked)"
idle dozator
idle dozator-trainer
verdict=$(awk -v p="$own_percent" 'BEGIN { printf "%s", (p <= 0.1 ? "PASS" : "FAIL") }')
echo "the trainer's own process: $own_percent % of one core, target <= 0.1 %: $verdict"
[ "$verdict" = PASS ] || status=1
echo

echo "== The trainer window's journal with ${BENCH_JOURNAL_ENTRIES:-10000} entries"
wine "$windows/journal_probe.exe" "${BENCH_JOURNAL_ENTRIES:-10000}" || status=1
exit $status
