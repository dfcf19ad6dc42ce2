#!/bin/sh
# The font cut for the page holds every character of the page's texts, and
# a text with a character the font cannot show stops the build, naming it.
set -u
repo=$(cd "$(dirname "$0")/../.." && pwd)
font=""
for folder in /usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/liberation; do
    [ -z "$font" ] && [ -f "$folder/LiberationSans-Bold.ttf" ] && font=$folder/LiberationSans-Bold.ttf
done
[ -n "$font" ] || { echo "FAIL: Liberation Sans Bold is missing (Debian package fonts-liberation2)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '= Панель  управления  =П У С К1000.0 кГ' >"$work/good.txt"
if ! /usr/bin/python3 "$repo/tools/font/subset_font.py" "$font" "$work/good.woff2" "$work/good.txt"; then
    echo "FAIL: the console's own texts were refused"
    exit 1
fi
/usr/bin/python3 - "$work/good.woff2" <<'PY' || { echo "FAIL: a caption's character is missing from the subset"; exit 1; }
import sys
from fontTools.ttLib import TTFont
cmap = TTFont(sys.argv[1]).getBestCmap()
missing = [c for c in "= Панель  управления  =П У С К1000.0 кГ" if ord(c) not in cmap]
sys.exit(1 if missing else 0)
PY

printf 'П У С К 漢' >"$work/bad.txt"
if /usr/bin/python3 "$repo/tools/font/subset_font.py" "$font" "$work/bad.woff2" "$work/bad.txt" 2>"$work/err"; then
    echo "FAIL: a caption with a character outside the font was accepted"
    exit 1
fi
if ! grep -q "U+6F22" "$work/err"; then
    echo "FAIL: the refusal does not name the character:"
    cat "$work/err"
    exit 1
fi
echo "PASS"
