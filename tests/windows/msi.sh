#!/bin/sh
# The .msi under Wine, as an administrator deploys it:
#   msi.sh MAKE_MSI DOZATOR.EXE DOZATOR.ICO DESIGN_TEXTS.H VERSION PUBLISHER DOZATOR.msi READBACK.exe
# DOZATOR.msi is the build's package of DOZATOR.EXE; the test builds a
# rebuild of the same version and a newer version with MAKE_MSI, each
# around a changed copy of the program so that the installed file tells
# which package put it there. Then, silently (msiexec /qn):
#  1. the package's tables and the program's version resource are read
#     back (READBACK.exe, through msi.dll and version.dll) against the
#     design's texts;
#  2. install: the files, the two shortcuts (the console's and the
#     trainer's, dozator-trainer.exe beside DOZATOR.EXE), the installed-apps
#     entry;
#  3. the same version rebuilt, then a newer version: each replaces the
#     installed one (one entry, its files);
#  4. the older package over the newer one is refused, and changes nothing;
#  5. removal: no entry, no file, no folder, no shortcut left.
# Everything runs with LC_ALL=C.UTF-8, which Wine takes for a Western
# locale (ANSI code page 1252), so that the Cyrillic reads right only
# through the package's own code page. It is also a locale glibc always
# has: where setlocale fails (ru_RU.UTF-8 where glibc's Russian locale is
# not generated, as in the minimal roots), Wine can create no file whose
# name is not ASCII, the Start-menu link «Дозатор» among them.
set -eu
[ $# -eq 8 ] || { echo "usage: msi.sh MAKE_MSI EXE ICO TEXTS VERSION PUBLISHER MSI READBACK" >&2; exit 2; }
make_msi=$1 exe=$2 icon=$3 texts=$4 version=$5 publisher=$6 msi=$7 readback=$8
here=$(cd "$(dirname "$0")" && pwd)
prefix=${DOZATOR_WINEPREFIX:?the Wine prefix (DOZATOR_WINEPREFIX)}
[ -f "$msi" ] || { echo "missing: $msi, which the build makes with wixl and msibuild (Debian wixl, msitools)"; exit 1; }
[ -f "$readback" ] || { echo "missing: $readback (the Windows edition's build)"; exit 1; }

work=$(mktemp -d)
# After a failure, whatever of the three packages is installed goes, so
# that the run's other tests find the prefix as it was.
clean_up() {
    status=$?
    if [ $status -ne 0 ]; then
        for package in "$msi" "$work/rebuilt.msi" "$work/newer.msi"; do
            [ -f "$package" ] && wine_run msiexec /x "$(windows_path "$package")" /qn >/dev/null 2>&1 || true
        done
    fi
    rm -rf "$work"
    # The prefix's wineserver keeps this run's locale (C) and no display
    # for its next clients: the next test waits for none of it.
    WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
    exit $status
}
trap clean_up EXIT
export DOZATOR_WINE_LC_ALL=C.UTF-8 DOZATOR_VERSION="$version" DOZATOR_PUBLISHER="$publisher"
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
wine_run() { sh "$here/wine_run.sh" "$@"; }
now() { date +%s.%N; }
seconds() { echo "$1 $2" | awk '{ printf "%.2f", $2 - $1 }'; }
fail() { echo "FAIL: $*"; exit 1; }
fail_log() { tail -n 40 "$1"; shift; fail "$@"; }

# The suites of READBACK.exe against a package, and a program file.
read_back() { # SUITES PACKAGE [PROGRAM]
    DOZATOR_MSI=$(windows_path "$2") DOZATOR_EXE=${3:-} \
        wine_run "$readback" --gtest_filter="$1" >"$work/readback.log" 2>&1 || {
        cat "$work/readback.log"
        fail "read-back $1 of $(basename "$2")"
    }
    grep -q '\[  PASSED  \]' "$work/readback.log" || { cat "$work/readback.log"; fail "read-back $1 ran no test"; }
}

# msiexec silently, with its log; prints the time it took. Wine exits with
# the low byte of msiexec's code: a failure's 1603 shows as 67.
msi_run() { # /i|/x PACKAGE LOG
    start=$(now)
    status=0
    wine_run msiexec "$1" "$(windows_path "$2")" /qn '/l*v' "$(windows_path "$3")" || status=$?
    echo "msiexec $1 $(basename "$2"): exit $status, $(seconds "$start" "$(now)") s"
    return $status
}

installed_dir="$prefix/drive_c/Program Files/Dozator"
installed_exe="$installed_dir/dozator.exe"
trainer_exe="$(dirname "$exe")/dozator-trainer.exe"
[ -f "$trainer_exe" ] || { echo "missing: $trainer_exe (the Windows edition's build)"; exit 1; }
program_exe='C:\Program Files\Dozator\dozator.exe'
# The Start-menu link: Wine puts the all-users one into the user's Start
# menu, so it is looked for in any.
name=$(sed -n 's/^#define DOZATOR_PRODUCT_NAME "\(.*\)"$/\1/p' "$texts")
[ -n "$name" ] || fail "$texts names no product"
trainer_name="$name — тренажёр"
links() { find "$prefix/drive_c" -path '*Start Menu*' \( -name "$name.lnk" -o -name "$trainer_name.lnk" \) 2>/dev/null; }
# A link's target and icon (the installer's copy of the package's icon).
check_link() { # NAME PROGRAM
    link=$(find "$prefix/drive_c" -path '*Start Menu*' -name "$1.lnk" 2>/dev/null)
    [ "$(echo "$link" | grep -c .)" -eq 1 ] || fail "not one Start-menu link «$1»: $link"
    grep -a -q -F "C:\\Program Files\\Dozator\\$2" "$link" || fail "$link does not start $2"
    # The icon's path is kept in UTF-16.
    tr -d '\000' <"$link" | grep -a -q -F 'dozator.ico' || fail "$link has not the program's icon"
}
check_links() {
    check_link "$name" dozator.exe
    check_link "$trainer_name" dozator-trainer.exe
    cmp -s "$trainer_exe" "$installed_dir/dozator-trainer.exe" || fail "the installed trainer is not the package's"
}

# Two more builds: the same version rebuilt, and the next version.
next_version=$(echo "$version" | awk -F. '{ printf "%d.%d.%d", $1, $2, $3 + 1 }')
for build in rebuilt newer; do
    mkdir "$work/$build"
    cp "$exe" "$work/$build/dozator.exe"
    cp "$trainer_exe" "$work/$build/dozator-trainer.exe"
    printf '%s build' "$build" >>"$work/$build/dozator.exe"
done
start=$(now)
sh "$make_msi" "$work/rebuilt/dozator.exe" "$icon" "$texts" "$version" "$publisher" "$work/rebuilt.msi"
sh "$make_msi" "$work/newer/dozator.exe" "$icon" "$texts" "$next_version" "$publisher" "$work/newer.msi"
echo "two packages built in $(seconds "$start" "$(now)") s"

# 1. The tables and the version resource; nothing of the product installed.
read_back 'Package.*:VersionResource.*:Removed.*' "$msi" "$(windows_path "$exe")"
[ ! -e "$installed_dir" ] || fail "$installed_dir exists before the install"

# 2. Install.
msi_run /i "$msi" "$work/install.log" || fail_log "$work/install.log" "install"
cmp -s "$exe" "$installed_exe" || fail "the installed program is not the package's"
read_back 'Installed.*:VersionResource.*' "$msi" "$program_exe"
check_links

# 3. The same version rebuilt, then the next version, each over the last.
msi_run /i "$work/rebuilt.msi" "$work/rebuilt.log" || fail_log "$work/rebuilt.log" "install of the rebuild"
cmp -s "$work/rebuilt/dozator.exe" "$installed_exe" || fail "the rebuild did not replace the program"
read_back 'Installed.*' "$work/rebuilt.msi"
msi_run /i "$work/newer.msi" "$work/newer.log" || fail_log "$work/newer.log" "install of $next_version"
cmp -s "$work/newer/dozator.exe" "$installed_exe" || fail "$next_version did not replace the program"
read_back 'Installed.*' "$work/newer.msi"
check_links

# 4. The older package over the newer one: refused, nothing changed.
if msi_run /i "$msi" "$work/downgrade.log"; then fail_log "$work/downgrade.log" "$version installed over $next_version"; fi
# Stopped by the launch condition that the newer version's presence sets.
last_action=$(grep -a 'Action start' "$work/downgrade.log" | grep -a -v ': INSTALL\.$' | tail -n 1)
case "$last_action" in
*': LaunchConditions.') ;;
*) fail_log "$work/downgrade.log" "the downgrade was not stopped by its launch condition: $last_action" ;;
esac
cmp -s "$work/newer/dozator.exe" "$installed_exe" || fail "the refused downgrade changed the program"
read_back 'Installed.*' "$work/newer.msi"

# 5. Removal.
msi_run /x "$work/newer.msi" "$work/remove.log" || fail_log "$work/remove.log" "removal"
read_back 'Removed.*' "$work/newer.msi"
[ ! -e "$installed_dir" ] || fail "$installed_dir is left after removal"
[ -z "$(links)" ] || fail "a Start-menu link is left after removal: $(links)"
[ -z "$(find "$prefix/drive_c/windows/Installer" -name dozator.ico 2>/dev/null)" ] ||
    fail "the installer's copy of the icon is left: $(find "$prefix/drive_c/windows/Installer" -name dozator.ico)"
echo "PASS: both programs and their two Start-menu links; install, same-version rebuild, upgrade to $next_version, refused downgrade, removal"
