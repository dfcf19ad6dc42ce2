#!/bin/sh
# Builds the Windows edition's .msi from dozator.wxs with wixl:
#   make-msi.sh DOZATOR.EXE DOZATOR.ICO DESIGN_TEXTS.H VERSION PUBLISHER OUT.msi
# DESIGN_TEXTS.H is the header of the design's texts that the build writes
# for the resources; the package takes its Cyrillic names from it. The
# trainer, dozator-trainer.exe, is taken from DOZATOR.EXE's folder.
#
# Cyrillic in an .msi lives in the database's string pool, whose code page
# wixl (0.101 in Debian 12, 0.106 in Debian 13) does not take from
# Product/@Codepage: it encodes the strings in the code page of
# WINDOWS_LANGUAGE (else of the build machine's locale, where a UTF-8 one
# loses them) and leaves the pool marked "the installing machine's code
# page", so that they would read garbled on a Western Windows. Hence
# WINDOWS_LANGUAGE=ru_RU, then code page 1251 forced with msibuild.
#
# wixl's major upgrade takes the installed version as exclusive, so a
# rebuild of the same version would install beside the older one: its
# Upgrade row is rewritten with attribute 513 (migrate features, maximum
# version included), as WiX's AllowSameVersionUpgrades does.
set -eu
[ $# -eq 6 ] || { echo "usage: make-msi.sh DOZATOR.EXE DOZATOR.ICO DESIGN_TEXTS.H VERSION PUBLISHER OUT.msi" >&2; exit 2; }
exe=$1 icon=$2 texts=$3 version=$4 publisher=$5 out=$6
command -v wixl >/dev/null 2>&1 || { echo "missing: wixl (Debian wixl)" >&2; exit 1; }
command -v msibuild >/dev/null 2>&1 || { echo "missing: msibuild (Debian msitools)" >&2; exit 1; }
# Windows Installer compares three numbers, up to 255.255.65535.
case "$version" in
*[!0-9.]* | "") echo "make-msi: the version must be digits and dots: $version" >&2; exit 2 ;;
esac
echo "$version" | awk -F. 'NF == 3 && $1 <= 255 && $2 <= 255 && $3 <= 65535 { ok = 1 } END { exit !ok }' || {
    echo "make-msi: the version must be three numbers up to 255.255.65535: $version" >&2
    exit 2
}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The design's text of a define in DESIGN_TEXTS.H, escaped for XML.
text() {
    value=$(sed -n "s/^#define $1 \"\\(.*\\)\"\$/\\1/p" "$texts")
    [ -n "$value" ] || { echo "make-msi: $texts defines no $1" >&2; exit 1; }
    printf '%s' "$value" | sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g; s/"/\&quot;/g'
}
# wixl's -D rejects a value that is not ASCII, so the Cyrillic comes in a
# file.
name=$(text DOZATOR_PRODUCT_NAME)
description=$(text DOZATOR_DESCRIPTION)
cat >"$work/texts.wxi" <<WXI
<?xml version="1.0" encoding="utf-8"?>
<Include>
  <?define ProductName = "$name" ?>
  <?define Description = "$description" ?>
  <?define DowngradeMessage = "Уже установлена более новая версия программы «$name»." ?>
  <?define TrainerName = "$name — тренажёр" ?>
  <?define TrainerDescription = "Тренажёр оператора: упражнения с неисправностями, журнал действий и разбор" ?>
</Include>
WXI

upgrade_code=$(sed -n 's/.*UpgradeCode="\([^"]*\)".*/\1/p' "$here/dozator.wxs" | tr a-f A-F)
[ -n "$upgrade_code" ] || { echo "make-msi: no UpgradeCode in dozator.wxs" >&2; exit 1; }
upgrade_code="{$upgrade_code}"
# wixl finds the files to package by relative name, from the current
# directory.
ln -s "$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")" "$work/dozator.exe"
trainer="$(cd "$(dirname "$exe")" && pwd)/dozator-trainer.exe"
[ -f "$trainer" ] || { echo "make-msi: no $trainer beside the program" >&2; exit 1; }
ln -s "$trainer" "$work/dozator-trainer.exe"
ln -s "$(cd "$(dirname "$icon")" && pwd)/$(basename "$icon")" "$work/dozator.ico"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
trap 'rm -rf "$work" "$out.part"' EXIT
export WINDOWS_LANGUAGE=ru_RU
(cd "$work" && wixl -a x64 -I "$work" -D Version="$version" -D Publisher="$publisher" \
    -o "$out.part" "$here/dozator.wxs")
printf '\r\n\r\n1251\t_ForceCodepage\r\n' >"$work/_ForceCodepage.idt"
msibuild "$out.part" -i "$work/_ForceCodepage.idt" \
    -q "DELETE FROM \`Upgrade\` WHERE \`ActionProperty\` = 'WIX_UPGRADE_DETECTED'" \
    -q "INSERT INTO \`Upgrade\` (\`UpgradeCode\`, \`VersionMax\`, \`Attributes\`, \`ActionProperty\`) VALUES ('$upgrade_code', '$version', 513, 'WIX_UPGRADE_DETECTED')"
mv "$out.part" "$out"
