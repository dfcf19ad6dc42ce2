#!/bin/sh
# Runs a Windows program under Wine in the test run's prefix
# (DOZATOR_WINEPREFIX, else DOZATOR_WINEPREFIX_DEFAULT), with the settings
# every Wine run of the tests needs:
#  - LC_ALL: Wine takes its locale from LC_ALL when setlocale fails, as it
#    does in minimal roots with no glibc locales (never from LANG); Russian
#    unless the caller chose another;
#  - no menu entries written into the Linux desktop, no offer of Mono or
#    Gecko;
#  - Wine's own messages off.
set -eu
prefix=${DOZATOR_WINEPREFIX:-${DOZATOR_WINEPREFIX_DEFAULT:-}}
[ -n "$prefix" ] || { echo "wine_run: no Wine prefix given (DOZATOR_WINEPREFIX)" >&2; exit 2; }
command -v wine >/dev/null 2>&1 || { echo "missing: wine (Debian wine, wine64)" >&2; exit 1; }
export WINEPREFIX="$prefix"
export LC_ALL="${DOZATOR_WINE_LC_ALL:-ru_RU.UTF-8}"
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
export WINEDEBUG="${WINEDEBUG:--all}"
exec wine "$@"
