#!/bin/sh
# Installs the Debian packages the build, the program and its tests need,
# only those that are missing. Uses sudo when not run as root.
set -eu

PACKAGES="
cmake
g++
make
pkg-config
clang-format
qt6-base-dev
qt6-qpa-plugins
libjpeg62-turbo-dev
libgtest-dev
libgmock-dev
libbenchmark-dev
libx11-dev
xvfb
xdotool
fonts-liberation2
desktop-file-utils
appstream
dpkg-dev
weston
qt6-wayland
"

missing=""
for pkg in $PACKAGES; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    case "$status" in
    *"install ok installed"*) ;;
    *) missing="$missing $pkg" ;;
    esac
done

if [ -z "$missing" ]; then
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
else
    SUDO="sudo"
fi

echo "install-deps: installing missing Debian packages:$missing"
$SUDO apt-get update -q
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
