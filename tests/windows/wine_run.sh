#!/bin/sh
# Runs a Windows program under Wine in the test run's prefix
# (DOZATOR_WINEPREFIX, else DOZATOR_WINEPREFIX_DEFAULT), with the settings
# every Wine run of the tests needs:
#  - LC_ALL: Wine takes its locale from LC_ALL when setlocale fails, as it
#    does in minimal roots with no glibc locales (never from LANG); Russian
#    unless the caller chose another;
#  - no menu entries written into the Linux desktop, no offer of Mono or
#    Gecko;
#  - Wine's own messages off;
#  - with DOZATOR_WINE_XVFB=1, a private Xvfb for programs that make
#    windows (Wine makes none without a display).
set -eu
prefix=${DOZATOR_WINEPREFIX:-${DOZATOR_WINEPREFIX_DEFAULT:-}}
[ -n "$prefix" ] || { echo "wine_run: no Wine prefix given (DOZATOR_WINEPREFIX)" >&2; exit 2; }
command -v wine >/dev/null 2>&1 || { echo "missing: wine (Debian wine, wine64)" >&2; exit 1; }
export WINEPREFIX="$prefix"
export LC_ALL="${DOZATOR_WINE_LC_ALL:-ru_RU.UTF-8}"
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
export WINEDEBUG="${WINEDEBUG:--all}"
[ "${DOZATOR_WINE_XVFB:-0}" = 1 ] || exec wine "$@"
command -v Xvfb >/dev/null 2>&1 || { echo "missing: Xvfb (Debian xvfb)" >&2; exit 1; }
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$displayfile"' EXIT
for _ in $(seq 100); do
    [ -s "$displayfile" ] && break
    sleep 0.1
done
[ -s "$displayfile" ] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(head -n1 "$displayfile")
export DISPLAY
wine "$@"
