#!/bin/sh
# `cmake --install` lays out the two programs (the console and the trainer),
# their menu entries, the icon and their software-centre descriptions, and
# each entry and description passes its validator.
set -u
build=$1
source_dir=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"
desktop=$prefix/share/applications/org.dozator.Dozator.desktop
metainfo=$prefix/share/metainfo/org.dozator.Dozator.metainfo.xml
trainer_desktop=$prefix/share/applications/org.dozator.Trainer.desktop
trainer_metainfo=$prefix/share/metainfo/org.dozator.Trainer.metainfo.xml
icons=$prefix/share/icons/hicolor
sizes="16 24 32 48 256"
for file in "$prefix/bin/dozator" "$prefix/bin/dozator-trainer" "$desktop" "$metainfo" \
    "$trainer_desktop" "$trainer_metainfo"; do
    [ -f "$file" ] || fail "missing $file"
done
for program in dozator dozator-trainer; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done

for tool in desktop-file-validate:desktop-file-utils appstreamcli:appstream; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || fail "missing: ${tool%%:*} (Debian ${tool#*:})"
done

# No warning and no error from either validator; infos may remain.
for entry in "$desktop" "$trainer_desktop"; do
    report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
    [ -z "$report" ] || fail "desktop-file-validate: $report"
done

# The project has no homepage, and AppStream 1.0 warns of that
# (url-homepage-missing), so that tag is lowered to an info. AppStream 0.16
# does not know the tag and rejects the whole run when asked to override
# it, so the override goes only to a validator that recognises the tag.
override=--override=url-homepage-missing=info
if appstreamcli validate --no-net "$override" "$metainfo" 2>&1 | grep -q "not recognized"; then
    override=""
fi
for description in "$metainfo" "$trainer_metainfo"; do
    report=$(appstreamcli validate --no-net ${override:+"$override"} "$description" 2>&1) ||
        fail "appstreamcli validate: $report"
    if echo "$report" | grep -Eq '^[WE]:'; then
        fail "appstreamcli validate: $report"
    fi
    echo "$report" | grep '^I:' | sed 's/^/appstream info: /'
done

# The entry names what was installed.
grep -qx 'Exec=dozator' "$desktop" || fail "Exec is not dozator"
grep -qx 'Icon=dozator' "$desktop" || fail "Icon is not dozator"
grep -qx 'Categories=Education;' "$desktop" || fail "category is not Education"
grep -qx 'Name=Дозатор' "$desktop" || fail "Russian name missing"
grep -qx 'Exec=dozator-trainer' "$trainer_desktop" || fail "the trainer's Exec is not dozator-trainer"
grep -qx 'Icon=dozator' "$trainer_desktop" || fail "the trainer's Icon is not dozator"
grep -qx 'Name=Дозатор — тренажёр' "$trainer_desktop" || fail "the trainer's Russian name missing"
grep -q '<binary>dozator-trainer</binary>' "$trainer_metainfo" ||
    fail "the trainer's description does not name its program"

# Each size a PNG of its size: the signature, then IHDR width and height
# (big-endian), in the theme's folder of that size.
for size in $sizes; do
    icon=$icons/${size}x$size/apps/dozator.png
    [ -f "$icon" ] || fail "missing $icon"
    header=$(od -An -tx1 -N24 "$icon" | tr -d ' \n')
    [ "${header%%0000000d49484452*}" = "89504e470d0a1a0a" ] || fail "$icon is not a PNG"
    side=$(printf '%08x' "$size")
    [ "${header#*49484452}" = "$side$side" ] || fail "$icon is not $size x $size ($header)"
done
[ "$(find "$icons" -name dozator.png | wc -l)" -eq 5 ] || fail "not 5 icon sizes under $icons"
echo "install: both programs, both desktop entries, icons ($sizes) and both metainfo files in place and valid"
