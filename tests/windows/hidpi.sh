#!/bin/sh
# The Windows edition at 144 and 192 DPI under Wine against the Linux
# desktop at scale factor 1.5 and 2, both on one Xvfb at depth 24: the
# window opens with the designed client area scaled (906 x 731, 1208 x
# 974), and its client area equals the Linux desktop's pixel for pixel
# outside the caption and readout text boxes, the size grip and the
# pictures, which Qt versions enlarge differently: every rectangle, bevel
# and the bar scaled alike. Inside the boxes the captions are as bold as
# the Linux desktop's (shotcompare --weight: over all captions the solid
# ink within 20 % and the strokes' mean width across within 20 %), in the
# outline face the edition takes above 96 DPI; the bitmap face it took
# before came out 25 % and more under. (A change of DPI while running,
# WM_DPICHANGED, is the unit test DpiChange's: Wine sends none here.)
# The DPI is the user's LogPixels setting, in a copy of the run's prefix
# that shares its files by hard links (Wine replaces its registry files
# whole, never in place), so the other tests keep 96.
set -u
dozator=$1
exe=$2
x11tool=$3
shotcompare=$4
. "$(dirname "$0")/wine_session.sh"
command -v wine >/dev/null 2>&1 || fail "wine is missing (Debian wine, wine64)"
[ -d "${DOZATOR_WINEPREFIX:-}" ] || fail "no Wine prefix (DOZATOR_WINEPREFIX)"

prefix="$tmp/prefix"
cp -al "$DOZATOR_WINEPREFIX" "$prefix" || fail "cannot copy the Wine prefix"
for file in system.reg user.reg userdef.reg; do
    cp --remove-destination "$DOZATOR_WINEPREFIX/$file" "$prefix/$file" ||
        fail "cannot copy $file"
done
set_dpi() {
    WINEPREFIX="$prefix" WINEDEBUG=-all wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels \
        /t REG_DWORD /d "$1" /f >"$tmp/reg.log" 2>&1 || fail "cannot set LogPixels: $(cat "$tmp/reg.log")"
    WINEPREFIX="$prefix" wineserver -w
}
export DOZATOR_WINEPREFIX="$prefix"
# The scaled windows open at 2 times the designed place: a larger screen.
start_xvfb 2000x1300
export LC_ALL=ru_RU.UTF-8 DOZATOR_WINE_LC_ALL=ru_RU.UTF-8

# One density: the Linux desktop at `scale`, the Windows edition at `dpi`,
# both with the client `size`; the shots kept for the comparison.
shoot() {
    dpi=$1 scale=$2 size=$3
    set_dpi "$dpi"
    QT_SCALE_FACTOR=$scale "$dozator" >"$tmp/app.log" 2>&1 &
    app=$!
    win=$("$x11tool" find "$caption" 20) || fail "no Linux window with the designed caption"
    set -- $("$x11tool" geometry "$win")
    [ "$3x$4" = "$size" ] || fail "Linux client at scale $scale: $3x$4, expected $size"
    wait_for_rest
    cp "$tmp/rest2.ppm" "$tmp/linux-$dpi.ppm"
    close_and_expect_exit_0

    start_windows_program "$exe"
    set -- $("$x11tool" geometry "$win")
    [ "$3x$4" = "$size" ] || fail "client at $dpi DPI: $3x$4, expected $size"
    wait_for_rest
    cp "$tmp/rest2.ppm" "$tmp/windows-$dpi.ppm"
    close_and_expect_exit_0
}

# Outside the text boxes pixel for pixel; inside, the captions' ink and
# weight (shotcompare --weight).
compare() {
    echo "at $1 DPI against the Linux desktop at $2:"
    "$shotcompare" --weight --dpi="$1" "$tmp/linux-$1.ppm" "$tmp/windows-$1.ppm" || {
        keep=${TMPDIR:-/tmp}/dozator-windows-shots-$1
        mkdir -p "$keep" && cp "$tmp/linux-$1.ppm" "$tmp/windows-$1.ppm" "$keep/"
        echo "the Windows window at $1 DPI differs from the Linux one at $2 (shots kept in $keep)"
        return 1
    }
}

shoot 144 1.5 906x731
shoot 192 2 1208x974
status=0
compare 144 1.5 || status=1
compare 192 2 || status=1
[ "$status" -eq 0 ] || fail "the Windows window differs from the Linux one"
echo "windows hidpi: 906x731 at 144 DPI and 1208x974 at 192, the Linux desktop's pixels at 1.5 and 2 outside the text boxes, its captions' ink and weight inside"
