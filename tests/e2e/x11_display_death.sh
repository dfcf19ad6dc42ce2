#!/bin/sh
# The X server dies under the running program: the program says so in one
# line on its standard error and exits with code 1 within a second. In a
# sanitizer build the leak check runs at that exit too (a leak would change
# the exit code and add lines).
set -u
dozator=$1
x11tool=$2
tmp=$(mktemp -d)
app=""
xvfb=""
. "$(dirname "$0")/xvfb.sh"
trap cleanup EXIT
start_xvfb

"$dozator" >"$tmp/app.out" 2>"$tmp/app.log" &
app=$!

caption="$(printf '%61s' '')= Д О З А Т О Р ="
"$x11tool" find "$caption" 30 >/dev/null || fail "no window with the designed caption"
sleep 1.2  # a tick or so with the window up
kill -0 "$app" 2>/dev/null || fail "the program ended before the server died"

# The server dies at once, as a crashed one does: no goodbye to its clients.
# What the program wrote while starting (a note about the environment, say)
# is not counted.
before=$(wc -l <"$tmp/app.log")
kill -KILL "$xvfb"
wait "$xvfb" 2>/dev/null
xvfb=""
died=$(date +%s%N)
while kill -0 "$app" 2>/dev/null; do
    [ $(($(date +%s%N) - died)) -gt 1000000000 ] && fail "still running 1 s after the server died"
    sleep 0.02
done
ended=$(date +%s%N)
wait "$app"
rc=$?
app=""
[ "$rc" -eq 1 ] || fail "exit code $rc after the server died, expected 1"
[ -s "$tmp/app.out" ] && fail "wrote to its standard output: $(cat "$tmp/app.out")"
tail -n +$((before + 1)) "$tmp/app.log" >"$tmp/death.log"
lines=$(wc -l <"$tmp/death.log")
[ "$lines" -eq 1 ] || fail "$lines lines on the standard error after the server died, expected one"
grep -q "X11 connection broke" "$tmp/death.log" ||
    fail "the line does not say the X11 connection broke"
echo "display death: exit 1 after $(((ended - died) / 1000000)) ms with: $(cat "$tmp/death.log")"
