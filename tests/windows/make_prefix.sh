#!/bin/sh
# Makes the test run's one Wine prefix, afresh: Wine's crash dialog off
# (it would wait until the time limit), and fonts-wine's fonts linked into
# the prefix, where Debian 12's Wine 8 does not look for them itself.
set -eu
prefix=$1
command -v wine >/dev/null 2>&1 || { echo "missing: wine (Debian wine, wine64)"; exit 1; }
fonts=/usr/share/wine/fonts
ls "$fonts"/*.ttf >/dev/null 2>&1 || { echo "missing: Wine's fonts in $fonts (Debian fonts-wine)"; exit 1; }
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
export WINEPREFIX="$prefix"
export LC_ALL=ru_RU.UTF-8
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
export WINEDEBUG=-all
# No display is needed to make the prefix.
unset DISPLAY WAYLAND_DISPLAY
wine wineboot --init >"$prefix.log" 2>&1 || { cat "$prefix.log"; echo "wineboot failed"; exit 1; }
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >>"$prefix.log" 2>&1
wineserver -w
mkdir -p "$prefix/drive_c/windows/Fonts"
for font in "$fonts"/*; do
    target="$prefix/drive_c/windows/Fonts/$(basename "$font")"
    [ -e "$target" ] || ln -s "$font" "$target"
done
echo "Wine prefix ready: $prefix ($(wine --version))"
