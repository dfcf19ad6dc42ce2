#!/bin/sh
# A minute of seeded random single and double clicks over the window on a
# real X server: the program stays up, its memory does not grow after the
# warm-up, and at the end the window keeps its caption and size, the level
# bar and the readout agree, and a close request ends it with exit code 0.
#
# usage: x11_click_storm.sh DOZATOR X11TOOL SHOTCHECK rss|leaks
#   rss    compare the resident size at the end with the one after warm-up
#   leaks  a sanitizer build: its allocator holds freed memory back on
#          purpose, so the resident size says nothing; the leak check at
#          exit (a non-zero exit code) takes its place
# STORM_SEED in the environment replays another sequence.
set -u
dozator=$1
x11tool=$2
shotcheck=$3
memory=$4
seed=${STORM_SEED:-20240917}
storm_seconds=60
warmup_seconds=10
# From the warm-up to the end, storms of three seeds grew the resident size
# by 64 to 80 KiB (about 2900 clicks each). 1 MiB leaves a wide margin for
# allocator noise and still fails a leak of half a KiB per click over the
# 2400 or so clicks after the warm-up.
tolerance_kib=1024

tmp=$(mktemp -d)
app=""
xvfb=""
fail_context="seed $seed"
. "$(dirname "$0")/xvfb.sh"
trap cleanup EXIT
start_xvfb

"$dozator" >"$tmp/app.log" 2>&1 &
app=$!

caption="$(printf '%61s' '')= Д О З А Т О Р ="
win=$("$x11tool" find "$caption" 30) || fail "no window with the designed caption"
set -- $("$x11tool" geometry "$win")
x=$1 y=$2
[ "$3" -eq 604 ] && [ "$4" -eq 487 ] || fail "client size $3x$4 before the storm"

rss_kib() {
    awk '/^VmRSS:/ { print $2 }' "/proc/$app/status" 2>/dev/null
}

# The clicks, in batches of 40 per xdotool run, in root coordinates. Three
# in five land on one of the five command panels, the rest anywhere in the
# client area (status bar included); three in ten are double clicks. The
# generator is a Park-Miller sequence, so every awk gives the same one.
awk -v seed="$seed" -v ox="$x" -v oy="$y" 'BEGIN {
    state = seed % 2147483646 + 1
    # start, tare, stop, open, close (clipped by the panel it lies in)
    split("403 37 180 25|403 62 180 25|403 87 180 25|405 134 90 25|495 134 88 25", panels, "|")
    for (batch = 0; batch < 2000; ++batch) {
        line = ""
        for (i = 0; i < 40; ++i) {
            if (next_int(5) < 3) {
                split(panels[next_int(5) + 1], p, " ")
                cx = p[1] + next_int(p[3]); cy = p[2] + next_int(p[4])
            } else {
                cx = next_int(604); cy = next_int(487)
            }
            click = next_int(10) < 3 ? "click --repeat 2 --delay 30 1" : "click --delay 10 1"
            line = line sprintf("mousemove %d %d %s ", ox + cx, oy + cy, click)
        }
        print line
    }
}
function next_int(n) {
    state = (state * 16807) % 2147483647
    return int(state / 2147483647 * n)
}' >"$tmp/clicks"

echo "click storm: seed $seed, $storm_seconds s"
start=$(date +%s)
warm=""
clicks=0
doubles=0
while read -r batch; do
    elapsed=$(($(date +%s) - start))
    [ "$elapsed" -ge "$storm_seconds" ] && break
    kill -0 "$app" 2>/dev/null || fail "the program ended after $elapsed s and $clicks clicks"
    if [ -z "$warm" ] && [ "$elapsed" -ge "$warmup_seconds" ]; then
        warm=$(rss_kib)
        echo "resident after ${elapsed} s of warm-up: $warm KiB"
    fi
    # shellcheck disable=SC2086
    xdotool $batch || fail "xdotool failed after $clicks clicks"
    n=$(echo "$batch" | grep -o 'click' | wc -l)
    d=$(echo "$batch" | grep -o 'repeat' | wc -l)
    clicks=$((clicks + n + d))
    doubles=$((doubles + d))
done <"$tmp/clicks"
[ "$(($(date +%s) - start))" -ge "$storm_seconds" ] || fail "ran out of clicks before the minute"
kill -0 "$app" 2>/dev/null || fail "the program ended at the end of the storm"
echo "$clicks clicks ($doubles double clicks) in $(($(date +%s) - start)) s"

# Settle: stop dosing and close the gate (each click does nothing when its
# panel is disabled), so the level stays put; a tick then shows it.
xdotool mousemove $((x + 493)) $((y + 99)) click 1 sleep 0.3 \
    mousemove $((x + 539)) $((y + 146)) click 1 || fail "xdotool failed settling"
sleep 1.5
kill -0 "$app" 2>/dev/null || fail "the program ended after the storm"

if [ "$memory" = rss ]; then
    end=$(rss_kib)
    growth=$((end - warm))
    echo "resident at the end: $end KiB (growth $growth KiB, tolerance $tolerance_kib KiB)"
    [ "$growth" -le "$tolerance_kib" ] || fail "resident size grew by $growth KiB"
else
    echo "sanitizer build: leaks are checked at exit"
fi

found=$("$x11tool" find "$caption" 1) || fail "the caption changed"
[ "$found" = "$win" ] || fail "the captioned window is another one"
set -- $("$x11tool" geometry "$win")
[ "$3" -eq 604 ] && [ "$4" -eq 487 ] || fail "client size $3x$4 after the storm"
"$x11tool" shot "$win" "$tmp/end.ppm" || fail "no screenshot"
level=$("$shotcheck" level "$tmp/end.ppm" 0 0) || fail "$level"
echo "state after the storm: $level"

close_and_expect_exit_0
echo "click storm: up, valid and closed with 0 after $clicks clicks"
