#!/bin/sh
# `make test` as a new user would run it: in a minimal Debian root (bookworm
# or trixie) with only git, make, sudo and ca-certificates, from a fresh
# clone of this repository's HEAD, as an ordinary user with sudo, so that
# the install step installs the `test` profile through sudo.
#   scripts/test-in-debian.sh RELEASE [HOST_BUILD_DIR]
# Fails when that run fails, or when its set of test names differs from the
# one in HOST_BUILD_DIR (default: build).
#
# The root is thrown away after the run, so dpkg skips its syncs there.
# Every mount is made inside a private mount namespace, so nothing stays
# mounted on this machine when the script is killed; roots are removed with
# --one-file-system. Downloaded .deb files are kept between runs in
# DOZATOR_DEB_CACHE (default ~/.cache/dozator/debs).
set -eu

release=${1:?usage: test-in-debian.sh bookworm|trixie [HOST_BUILD_DIR]}
case "$release" in
bookworm | trixie) ;;
*)
    echo "test-in-debian: unknown release $release (bookworm or trixie)" >&2
    exit 2
    ;;
esac
source_dir=$(cd "$(dirname "$0")/.." && pwd)
host_build=${2:-$source_dir/build}

if [ "$(id -u)" -ne 0 ]; then
    exec sudo DOZATOR_DEB_CACHE="${DOZATOR_DEB_CACHE:-$HOME/.cache/dozator/debs}" "$0" "$@"
fi
for tool in mmdebstrap unshare chroot git ctest; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "test-in-debian: missing: $tool (run make test, which installs it)" >&2
        exit 1
    }
done

cache=${DOZATOR_DEB_CACHE:-$HOME/.cache/dozator/debs}/$release
mkdir -p "$cache/partial"

# Roots left by a killed run: their namespaces died with their processes, so
# nothing is mounted on them any more.
roots=/var/tmp/dozator-roots
mkdir -p "$roots"
for stale in "$roots"/*; do
    [ -d "$stale" ] || continue
    owner=$(cat "$stale.owner" 2>/dev/null || echo 0)
    if ! kill -0 "$owner" 2>/dev/null; then
        rm -rf --one-file-system "$stale" "$stale.owner"
    fi
done

work=$(mktemp -d "$roots/$release.XXXXXX")
echo $$ >"$work.owner"
root=$work/root
cleanup() {
    rm -rf --one-file-system "$work" "$work.owner"
}
trap cleanup EXIT
trap 'exit 2' HUP INT TERM

# The machine's own apt sources, one "URI SUITE" line each, from one-line
# lists and deb822 .sources files alike (entries marked Enabled: no and
# deb-src entries left out).
apt_source_entries() {
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$list" ] || continue
        sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$list" |
            awk '$1 == "deb" && NF >= 3 { print $2, $3 }'
    done
    for list in /etc/apt/sources.list.d/*.sources; do
        [ -f "$list" ] || continue
        awk '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && enabled != "no")
                    for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++) print uris[i], suites[j]
                types = ""; enabled = ""; nu = 0; ns = 0
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            {
                key = tolower($1); sub(/:$/, "", key)
                if (key == "types") { $1 = ""; types = $0 " " }
                else if (key == "enabled") enabled = tolower($2)
                else if (key == "uris") for (i = 2; i <= NF; i++) uris[++nu] = $i
                else if (key == "suites") for (i = 2; i <= NF; i++) suites[++ns] = $i
            }
            END { flush() }
        ' "$list"
    done
}

# The archive and its security suite as this machine reaches them: the
# first URI of each kind in its sources, asked for the other release.
mirror=$(apt_source_entries | awk '$2 !~ /-/ || $2 ~ /-updates$/ { print $1; exit }')
security=$(apt_source_entries | awk '$2 ~ /-security$/ || $2 ~ /\/updates$/ { print $1; exit }')
[ -n "$mirror" ] || {
    echo "test-in-debian: this machine's apt sources name no Debian archive to build a $release root from" >&2
    exit 1
}
[ -n "$security" ] || {
    echo "test-in-debian: this machine's apt sources name no Debian security archive for $release-security" >&2
    exit 1
}
# The machine's apt proxy settings, for the root's build and its own apt.
apt_options=$work/proxy.conf
apt-config dump | grep -E '^Acquire::[a-z]+::Proxy' >"$apt_options" || true

started=$(date +%s)
echo "== test-in-debian $release: minimal root from $mirror"
# shellcheck disable=SC2046
mmdebstrap --quiet --variant=minbase \
    $([ -s "$apt_options" ] && echo "--aptopt=$apt_options") \
    --include=git,make,sudo,ca-certificates,passwd \
    --setup-hook='mkdir -p "$1/var/cache/apt/archives"' \
    --setup-hook="sync-in $cache /var/cache/apt/archives" \
    --customize-hook="sync-out /var/cache/apt/archives $cache" \
    --customize-hook='chroot "$1" useradd --create-home --shell /bin/sh tester' \
    --customize-hook='echo force-unsafe-io >"$1/etc/dpkg/dpkg.cfg.d/unsafe-io"' \
    --customize-hook='echo "tester ALL=(ALL) NOPASSWD: ALL" >"$1/etc/sudoers.d/tester"' \
    --customize-hook='chmod 0440 "$1/etc/sudoers.d/tester"' \
    "$release" "$root" \
    "deb $mirror $release main" \
    "deb $mirror $release-updates main" \
    "deb $security $release-security main" || {
    echo "test-in-debian: no $release root could be built from $mirror and $security," \
        "taken from this machine's apt sources: they may not carry $release" >&2
    exit 1
}

echo "== test-in-debian $release: fresh clone of $(git -C "$source_dir" rev-parse --short HEAD)"
git clone --quiet --no-hardlinks "$source_dir" "$root/home/tester/dozator"
chroot "$root" chown -R tester:tester /home/tester/dozator
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The root reaches the registries through this machine's network, so it
# trusts what this machine trusts: its local certificate authorities (for
# every program, npm included) and npm's own settings.
if ls /usr/local/share/ca-certificates/*.crt >/dev/null 2>&1; then
    cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
    chroot "$root" update-ca-certificates >/dev/null
fi
[ -f /etc/npmrc ] && cp /etc/npmrc "$root/etc/npmrc"
# sudo looks the host name up on every call.
printf '127.0.0.1 localhost\n127.0.1.1 %s\n' "$(hostname)" >"$root/etc/hosts"

echo "== test-in-debian $release: make test as user tester"
status=0
unshare --mount --propagation private --fork sh -eu -c '
    root=$1 cache=$2
    mount -t proc proc "$root/proc"
    mount -t sysfs -o ro sysfs "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    mount --bind "$cache" "$root/var/cache/apt/archives"
    # Chromium cannot make its sandbox inside a chroot (no user namespaces
    # there), so the browser tests run it without one.
    exec chroot "$root" su --login tester --command \
        "cd dozator && DOZATOR_BROWSER_NO_SANDBOX=1 make test"
' sh "$root" "$cache" || status=$?

# Every test's whole output, passed or not, for reading after the root is gone.
cp "$root/home/tester/dozator/build/Testing/Temporary/LastTest.log" \
    "$host_build/last-test-$release.log" 2>/dev/null || true

if [ "$status" -ne 0 ]; then
    echo "test-in-debian $release: make test failed with status $status"
    exit 1
fi

# The same tests must exist there as here: none may vanish for want of a tool.
names() { sed -n 's/^ *Test *#[0-9]*: //p' | sort; }
[ -f "$host_build/CTestTestfile.cmake" ] || {
    echo "test-in-debian: no host build tree in $host_build to compare with: run make test first"
    exit 1
}
(cd "$host_build" && ctest -N) | names >"$work/host.names"
chroot "$root" sh -c 'cd /home/tester/dozator/build && ctest -N' | names >"$work/root.names"
if ! diff -u "$work/host.names" "$work/root.names" >"$work/names.diff"; then
    echo "test-in-debian $release: the test names differ from this machine's:"
    cat "$work/names.diff"
    exit 1
fi
echo "test-in-debian $release: passed, $(wc -l <"$work/root.names") tests, in $(($(date +%s) - started)) s"
