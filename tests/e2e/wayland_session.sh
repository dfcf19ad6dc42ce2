#!/bin/sh
# The same program on Wayland: under a headless Weston the window shows the
# teal form at its designed client size with the level bar and readout of the
# start-up load, and keeps running across several ticks.
#
# What Debian 12's Weston 10 needs for this:
#  - the headless backend renders nothing unless told to: --use-pixman (the
#    screenshooter then waits forever for a frame without it);
#  - weston-screenshooter is refused ("permission denied. Debug protocol must
#    be enabled") unless Weston runs with --debug;
#  - XDG_RUNTIME_DIR must exist with mode 0700, and --no-config keeps any
#    weston.ini of the machine out.
# The desktop shell places the window where it likes and Qt draws its own
# decorations around it, so the client area is found in the picture by its
# teal, which nothing else on that screen has.
#
# Wayland has no window manager's close request that a test can send, so the
# program is ended with SIGTERM once the checks are done.
set -u
dozator=$1
shotcheck=$2
tmp=$(mktemp -d)
app=""
weston=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$weston" ] && kill "$weston" 2>/dev/null
    [ -n "$weston" ] && wait "$weston" 2>/dev/null
    rm -rf "$tmp"
}
fail() {
    echo "FAIL: $*"
    [ -f "$tmp/app.log" ] && sed 's/^/  dozator: /' "$tmp/app.log"
    [ -f "$tmp/weston.log" ] && grep -v '^ ' "$tmp/weston.log" | tail -n 5 | sed 's/^/  weston: /'
    exit 1
}
trap cleanup EXIT

XDG_RUNTIME_DIR=$tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
WAYLAND_DISPLAY="dozator-e2e"
export WAYLAND_DISPLAY
unset DISPLAY QT_SCALE_FACTOR

weston --backend=headless-backend.so --use-pixman --width=1280 --height=1024 \
    --socket="$WAYLAND_DISPLAY" --no-config --debug --idle-time=0 \
    --log="$tmp/weston.log" >/dev/null 2>&1 &
weston=$!
for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
    sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || fail "Weston did not start"

QT_QPA_PLATFORM=wayland "$dozator" >"$tmp/app.log" 2>&1 &
app=$!
started=$(date +%s)

# Prints the file name of a new screenshot of the whole output.
screenshot() {
    dir=$(mktemp -d "$tmp/shot.XXXXXX")
    (cd "$dir" && timeout 10 weston-screenshooter) >/dev/null 2>&1 || return 1
    set -- "$dir"/*.png
    [ -f "$1" ] && echo "$1"
}

# The form and its level as the screen shows them: the teal area is the
# client area less the 19-row status bar below it.
check_window() {
    shot=$(screenshot) || {
        echo "no screenshot"
        return 1
    }
    area=$("$shotcheck" client "$shot") || {
        echo "$area"
        return 1
    }
    set -- $area
    [ "$3" -eq 604 ] && [ "$4" -eq 468 ] || {
        echo "teal area $3x$4 at $1,$2, expected 604x468"
        return 1
    }
    level=$("$shotcheck" level "$shot" "$1" "$2") || {
        echo "$level"
        return 1
    }
    # The start-up load of 10 kg is a bar of 3 rows.
    [ "$level" = "bar height 3, readout top 307" ] || {
        echo "level: $level, expected the start-up bar of 3 rows"
        return 1
    }
    echo "form at $1,$2, $level"
}

# The first frames may come before the window's: wait up to 20 s.
shown=""
for _ in $(seq 20); do
    kill -0 "$app" 2>/dev/null || fail "the program ended before showing its window"
    if shown=$(check_window); then
        break
    fi
    sleep 1
done
case "$shown" in
form*) echo "shown: $shown" ;;
*) fail "window not shown as designed: $shown" ;;
esac

# Several ticks later the program still runs and still shows the same.
while [ $(($(date +%s) - started)) -lt 4 ]; do
    sleep 0.5
done
kill -0 "$app" 2>/dev/null || fail "the program ended after $(($(date +%s) - started)) s"
later=$(check_window) || fail "after the ticks: $later"
echo "after $(($(date +%s) - started)) s: $later"

kill -TERM "$app"
wait "$app" 2>/dev/null
rc=$?
app=""
# 128 + SIGTERM: ended by the signal, not by a crash of its own.
[ "$rc" -eq 143 ] || fail "exit status $rc after SIGTERM, expected 143"
echo "wayland session: form and level bar shown, running across ticks"
