#!/bin/sh
# The Windows edition at 144 DPI under Wine against the Linux desktop at
# scale factor 1.5, both on one Xvfb at depth 24: the window opens with the
# designed client area scaled (906 x 731), and its client area equals the
# Linux desktop's pixel for pixel outside the caption and readout text
# boxes, the size grip and the pictures, which Qt versions enlarge
# differently (shotcompare --dpi=144): every rectangle, bevel and the bar
# scaled alike. (A change of DPI while running,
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
set_dpi 144
export DOZATOR_WINEPREFIX="$prefix"
# The scaled windows open at 1.5 times the designed place: a larger screen.
start_xvfb 1600x1200

export LC_ALL=ru_RU.UTF-8 DOZATOR_WINE_LC_ALL=ru_RU.UTF-8
QT_SCALE_FACTOR=1.5 "$dozator" >"$tmp/app.log" 2>&1 &
app=$!
win=$("$x11tool" find "$caption" 20) || fail "no Linux window with the designed caption"
set -- $("$x11tool" geometry "$win")
[ "$3" -eq 906 ] && [ "$4" -eq 731 ] || fail "Linux client at scale 1.5: $3x$4, expected 906x731"
wait_for_rest
cp "$tmp/rest2.ppm" "$tmp/linux.ppm"
close_and_expect_exit_0

start_windows_program "$exe"
set -- $("$x11tool" geometry "$win")
[ "$3" -eq 906 ] && [ "$4" -eq 731 ] || fail "client at 144 DPI: $3x$4, expected 906x731"
wait_for_rest
cp "$tmp/rest2.ppm" "$tmp/windows.ppm"
"$shotcompare" --outside-only --dpi=144 "$tmp/linux.ppm" "$tmp/windows.ppm" || {
    keep=${TMPDIR:-/tmp}/dozator-windows-shots-144
    mkdir -p "$keep" && cp "$tmp/linux.ppm" "$tmp/windows.ppm" "$keep/"
    fail "the Windows window at 144 DPI differs from the Linux one at 1.5 (shots kept in $keep)"
}
close_and_expect_exit_0
echo "windows hidpi: 906x731 at 144 DPI, the Linux desktop's pixels at 1.5 outside the text boxes"
