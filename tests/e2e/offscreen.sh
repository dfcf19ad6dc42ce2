#!/bin/sh
# On the offscreen platform the program starts and keeps running across
# several ticks; command-line arguments change nothing.
dozator=$1
QT_QPA_PLATFORM=offscreen "$dozator" --help -platform nonexistent &
pid=$!
sleep 3
if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    echo "FAIL: the program ended early with code $?"
    exit 1
fi
kill "$pid"
wait "$pid" 2>/dev/null
echo "offscreen: still running after 3 s"
