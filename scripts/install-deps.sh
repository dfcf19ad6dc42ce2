#!/bin/sh
# Installs the Debian packages that are missing, in one of three profiles:
#   install-deps.sh run      building and running the program
#   install-deps.sh windows  that, plus cross-building the Windows edition
#                            (`make windows`)
#   install-deps.sh test     all of that, plus everything the tests, the
#                            packaging, the fuzzer, the benchmarks, the web
#                            edition and the Windows edition's tests call
# Uses sudo when not run as root and says what it installs.
#
# Each entry is one need, written as alternatives separated by "|"; the
# first one the release's package index offers is installed. An alternative
# written "cmd:PROGRAM" is met by PROGRAM on PATH and installs nothing
# (a Node.js from elsewhere bundles its own npm, which Debian's npm package
# would conflict with). "clang-rt" stands for the sanitizer and libFuzzer
# runtime of the release's default clang.
set -eu

RUN_PACKAGES="
cmake
g++
make
pkg-config
qt6-base-dev
qt6-qpa-plugins
qt6-wayland
libjpeg-dev
nlohmann-json3-dev
fonts-liberation2|fonts-liberation
"

# The Windows edition: mingw-w64's compiler with the posix thread model
# (with the win32 one GCC 12 cannot compile std::mutex), GoogleTest's
# sources, from which its build makes the library for its unit tests, and
# the .msi builder (wixl) with msitools' msibuild, which sets the package's
# code page.
WINDOWS_PACKAGES="
g++-mingw-w64-x86-64-posix
googletest
wixl
msitools
"

TEST_PACKAGES="
clang-format
libgtest-dev
libgmock-dev
libbenchmark-dev
libx11-dev
xvfb
xauth
xdotool
x11-utils
desktop-file-utils
appstream
dpkg-dev
file
weston
clang
clang-rt
valgrind
mmdebstrap
git
ca-certificates
emscripten
node-acorn
cmd:node|nodejs
cmd:npm|npm
chromium
firefox-esr
webkitgtk-webdriver|webkit2gtk-driver
fonttools
python3-brotli
orca
speech-dispatcher
speech-dispatcher-audio-plugins
espeak-ng
openbox
dbus
at-spi2-core
python3
python3-gi
procps
wine
wine64
fonts-wine
"

profile=${1:-test}
case "$profile" in
run) entries=$RUN_PACKAGES ;;
windows) entries="$RUN_PACKAGES $WINDOWS_PACKAGES" ;;
test) entries="$RUN_PACKAGES $WINDOWS_PACKAGES $TEST_PACKAGES" ;;
*)
    echo "usage: install-deps.sh run|windows|test" >&2
    exit 2
    ;;
esac

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
else
    command -v sudo >/dev/null 2>&1 || {
        echo "install-deps: not root and sudo is not installed; install sudo or run as root" >&2
        exit 1
    }
    SUDO="sudo"
fi

is_installed() {
    case "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)" in
    *"install ok installed"*) return 0 ;;
    *) return 1 ;;
    esac
}

# The default clang's major version: from the installed clang, or from the
# package index once it is known.
clang_major() {
    if command -v clang >/dev/null 2>&1; then
        clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n1
    else
        apt-cache depends clang 2>/dev/null | sed -n 's/.*Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n1
    fi
}

# Expands the stand-in names into real package names.
expand() {
    case "$1" in
    clang-rt)
        major=$(clang_major)
        if [ -n "$major" ]; then echo "libclang-rt-$major-dev"; else echo "clang-rt"; fi
        ;;
    *) echo "$1" ;;
    esac
}

is_met() {
    for alternative in $(echo "$1" | tr '|' ' '); do
        case "$alternative" in
        cmd:*) command -v "${alternative#cmd:}" >/dev/null 2>&1 && return 0 ;;
        *) is_installed "$(expand "$alternative")" && return 0 ;;
        esac
    done
    return 1
}

offered() {
    candidate=$(apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: //p')
    [ -n "$candidate" ] && [ "$candidate" != "(none)" ]
}

missing=""
for entry in $entries; do
    is_met "$entry" || missing="$missing $entry"
done
[ -z "$missing" ] && exit 0

$SUDO apt-get update -q >/dev/null
install=""
for entry in $missing; do
    chosen=""
    for alternative in $(echo "$entry" | tr '|' ' '); do
        case "$alternative" in cmd:*) continue ;; esac
        package=$(expand "$alternative")
        if offered "$package"; then
            chosen=$package
            break
        fi
    done
    [ -n "$chosen" ] || {
        echo "install-deps: no package in this release's index provides: $entry" >&2
        exit 1
    }
    install="$install $chosen"
done

echo "install-deps ($profile): installing missing Debian packages:$install"
# shellcheck disable=SC2086
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $install
