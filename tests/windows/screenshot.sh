#!/bin/sh
# The Windows edition's window at rest under Wine against the Linux
# desktop's, both on one Xvfb at depth 24, in two locales:
#  - Russian: Wine's "MS Sans Serif" shows Cyrillic and the Windows edition
#    draws its captions in it, the design's own face, which the Linux
#    desktop does not have; the pixels outside the caption and readout text
#    boxes must be equal, the ink inside is only reported;
#  - English: that face has no Cyrillic under a Western code page, so the
#    edition falls back to a TrueType face, drawn anti-aliased like the
#    Linux desktop's Liberation Sans: equal outside the boxes, and within
#    15 % in ink inside each.
# Closing either window by the window manager's request ends its program
# with exit code 0. shotcompare says how each box compares.
set -u
dozator=$1
exe=$2
x11tool=$3
shotcompare=$4
. "$(dirname "$0")/wine_session.sh"
start_xvfb

# Shoots both windows at rest in locale $1 into $tmp/linux-$1.ppm and
# $tmp/windows-$1.ppm.
shoot_both() {
    export LC_ALL=$1 DOZATOR_WINE_LC_ALL=$1
    "$dozator" >"$tmp/app.log" 2>&1 &
    app=$!
    win=$("$x11tool" find "$caption" 20) || fail "no Linux window with the designed caption"
    wait_for_rest
    cp "$tmp/rest2.ppm" "$tmp/linux-$1.ppm"
    close_and_expect_exit_0

    start_windows_program "$exe"
    set -- "$1" $("$x11tool" geometry "$win")
    [ "$4" -eq 604 ] && [ "$5" -eq 487 ] || fail "client size $4x$5, expected 604x487"
    wait_for_rest
    cp "$tmp/rest2.ppm" "$tmp/windows-$1.ppm"
    close_and_expect_exit_0
}

compare() {
    fail_context="$1"
    "$shotcompare" ${2:-} "$tmp/linux-$1.ppm" "$tmp/windows-$1.ppm" || {
        keep=${TMPDIR:-/tmp}/dozator-windows-shots
        mkdir -p "$keep" && cp "$tmp/linux-$1.ppm" "$tmp/windows-$1.ppm" "$keep/"
        fail "the Windows window differs from the Linux one (shots kept in $keep)"
    }
}

shoot_both ru_RU.UTF-8
compare ru_RU.UTF-8 --outside-only
shoot_both en_US.UTF-8
compare en_US.UTF-8
echo "windows screenshot: the Linux desktop's pixels outside the text boxes, its ink inside"
