#!/bin/sh
# The taskbar button under Wine with openbox on Xvfb: it belongs to the
# program's application window and shows the program file's name, cut at
# its first point, first letter kept, the rest lowered; the operator window
# with its caption has none. On X11 a window has a taskbar entry when the
# window manager lists it in _NET_CLIENT_LIST and it is not
# _NET_WM_STATE_SKIP_TASKBAR. Pressing the button restores the minimised
# operator window. The program is run as two file names. Each
# run ends with exit code 0 once the operator window is asked to close.
set -u
exe=$1
x11tool=$2
. "$(dirname "$0")/wine_session.sh"
for tool in openbox:openbox xprop:x11-utils xdotool:xdotool; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || fail "${tool%%:*} is missing (Debian ${tool#*:})"
done
start_xvfb
start_window_manager

# The windows the window manager manages, one id a line.
clients() {
    xprop -root _NET_CLIENT_LIST 2>/dev/null | sed -n 's/.*# //p' | tr ',' '\n' | tr -d ' '
}
skips_taskbar() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_SKIP_TASKBAR; }
name_of() { xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^[^=]*= "\(.*\)"$/\1/p'; }

# The taskbar's entries: "id name" a line.
entries() {
    for id in $(clients); do
        skips_taskbar "$id" || echo "$id $(name_of "$id")"
    done
}

# file name the program runs as, the name its button must show
for case in "dozator.exe dozator" "Doz.ator.EXE Doz"; do
    set -- $case
    mkdir -p "$tmp/run"
    cp "$exe" "$tmp/run/$1"
    start_windows_program "$tmp/run/$1"
    # The window manager lists its windows as it maps them.
    for _ in $(seq 50); do
        [ -n "$(entries)" ] && skips_taskbar "$win" && break
        sleep 0.2
    done
    sleep 0.5
    found=$(entries)
    [ "$(echo "$found" | grep -c .)" -eq 1 ] ||
        fail "$1: one taskbar entry expected, found: $(echo "$found" | tr '\n' ';')"
    [ "${found#* }" = "$2" ] || fail "$1: the taskbar entry is named '${found#* }', expected '$2'"
    [ "$((${found%% *}))" -ne "$((win))" ] || fail "$1: the operator window has the taskbar entry"
    skips_taskbar "$win" || fail "$1: the operator window is not kept off the taskbar"
    echo "$1: taskbar entry '${found#* }', the operator window skips the taskbar"
    # Minimised, the operator window comes back when its button is pressed:
    # a taskbar asks the window manager to activate the entry's window.
    xdotool windowminimize --sync "$win" || fail "$1: xdotool could not minimise the window"
    xdotool windowactivate "${found%% *}" 2>/dev/null
    state=""
    for _ in $(seq 50); do
        state=$(xprop -id "$win" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p')
        [ "$state" = Normal ] && break
        sleep 0.1
    done
    [ "$state" = Normal ] || fail "$1: minimised, the button left the operator window $state"
    echo "$1: minimised, restored from its button"
    close_and_expect_exit_0
    rm -rf "$tmp/run"
done
echo "windows taskbar: the button is the application window's, named after the program file"
