#!/bin/sh
# x11_keyboard.sh (or the keyboard script named by a fourth argument, such
# as x11_fast_typist.sh) while assistive technology listens: in a D-Bus
# session of its own, with the AT-SPI bus and a listener registered for
# events, every key reaches the program as the copy Qt's AT-SPI bridge
# re-posts, stamped 0. Space and Enter must still give one command per
# press, a held Enter one command, and keys 50 ms apart each go to the
# command focused.
set -u
command -v dbus-run-session >/dev/null ||
    { echo "FAIL: dbus-run-session is missing (Debian dbus-bin)"; exit 1; }
[ -x /usr/libexec/at-spi-bus-launcher ] ||
    { echo "FAIL: the AT-SPI bus launcher is missing (Debian at-spi2-core)"; exit 1; }
exec dbus-run-session -- sh "$(dirname "$0")/${4:-x11_keyboard.sh}" "$1" "$2" "$3"
