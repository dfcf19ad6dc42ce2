# Sourced by the X11 scripts that read the console from the screen, on the
# Linux desktop and under Wine alike (the two draw the same pixels): which
# command shows the focus, each command's inner bevel, and the level bar.
# They read window $win through $x11tool and report through fail.

face="212 208 200"
dot="43 47 55"
highlight="255 255 255"
shadow="128 128 128"

# The command panels' top-left corners in the client area, all 25 high
# with rings 2 pixels wide, and their centres.
corner() {
    case $1 in
    start) echo 403 37 ;;
    tara) echo 403 62 ;;
    stop) echo 403 87 ;;
    open) echo 405 134 ;;
    close) echo 495 134 ;;
    esac
}
centre() {
    set -- $1 $(corner "$1")
    case $1 in
    open | close) echo $(($2 + 45)) $(($3 + 12)) ;;
    *) echo $(($2 + 90)) $(($3 + 12)) ;;
    esac
}

# Whether the panel shows the focus rectangle: its first three pixels in
# the corner just inside the inner ring are a dot, the face and a dot.
has_cue() {
    set -- $(corner "$1")
    [ "$("$x11tool" pixel "$win" $(($1 + 4)) $(($2 + 4)))" = "$dot" ] &&
        [ "$("$x11tool" pixel "$win" $(($1 + 5)) $(($2 + 4)))" = "$face" ] &&
        [ "$("$x11tool" pixel "$win" $(($1 + 6)) $(($2 + 4)))" = "$dot" ]
}

# The panel that shows the focus: "none", or the names of all that do.
focus_at() {
    found=""
    for panel in start tara stop open close; do
        has_cue $panel && found="$found $panel"
    done
    echo "${found# }" | sed 's/^$/none/'
}

expect_focus() {
    at=$(focus_at)
    [ "$at" = "$1" ] || fail "$2: the focus shows on $at, expected $1"
}

# The inner bevel, from the light or dark top row of the inner ring.
bevel() {
    set -- $(corner "$1")
    case "$("$x11tool" pixel "$win" $(($1 + 45)) $(($2 + 2)))" in
    "$highlight") echo raised ;;
    "$shadow") echo lowered ;;
    *) echo unknown ;;
    esac
}

expect_bevel() {
    [ "$(bevel "$1")" = "$2" ] || fail "$3: $1 is $(bevel "$1"), expected $2"
}

# The yellow rows of the level bar in its middle column.
bar_rows() {
    "$x11tool" column "$win" 193 | grep -c '^255 255 0$'
}

# Waits up to $2 seconds until the bar's yellow rows satisfy the test
# "$1" (e.g. "-ge 236").
wait_for_bar() {
    for _ in $(seq $(($2 * 5))); do
        [ "$(bar_rows)" $1 ] && return 0
        sleep 0.2
    done
    fail "the bar did not reach $1 yellow rows in $2 s: $(bar_rows)"
}
