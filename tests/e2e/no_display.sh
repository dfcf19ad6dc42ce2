#!/bin/sh
# With no display to connect to, the program says so in one line of its own
# and exits with code 1 (instead of the toolkit's abort).
dozator=$1
expected="dozator: a graphical display is needed (set DISPLAY or WAYLAND_DISPLAY)"
status=0
for display in "" ":987"; do
    err=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$dozator" 2>&1 >/dev/null)
    rc=$?
    if [ "$rc" -ne 1 ]; then
        echo "FAIL: DISPLAY='$display': exit code $rc, expected 1"
        status=1
    fi
    if [ "$err" != "$expected" ]; then
        echo "FAIL: DISPLAY='$display': stderr was:"
        echo "$err"
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "no display: exit 1 with one line"
exit "$status"
