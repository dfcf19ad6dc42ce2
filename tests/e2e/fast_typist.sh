# Sourced by the fast-typist tests of the Linux desktop and of the Windows
# edition, once the window has the input focus and has painted: keys 50 ms
# apart, as a fast typist presses them, through a dose. Every key must go to
# the command that shows the focus when it comes, or, when the command it
# gives disables itself, to the command the focus is handed on to; none is
# dropped, none reaches a command that was never seen focused. Each step
# ends in one state that a dropped or misdirected key could not give, read
# from the screen (tests/e2e/panel_cues.sh).

pace_ms=50
# Past twice the pace the keys are no longer a fast typist's: the machine
# was too slow for the test to mean anything, and it says so.
slowest_gap_ms=100

now_ns() { date +%s%N; }

# Presses each key $pace_ms after the one before, counted from press to
# press, and prints the gaps measured.
keys_at_pace() {
    last=""
    gaps=""
    for key in "$@"; do
        if [ -n "$last" ]; then
            rest=$((last + pace_ms * 1000000 - $(now_ns)))
            [ "$rest" -gt 0 ] && sleep "0.$(printf '%09d' "$rest")"
        fi
        at=$(now_ns)
        if [ -n "$last" ]; then
            gap=$(((at - last) / 1000000))
            [ "$gap" -le "$slowest_gap_ms" ] ||
                fail "the keys came $gap ms apart, slower than $slowest_gap_ms ms: not a fast typist's"
            gaps="$gaps $gap"
        fi
        xdotool key "$key" || fail "xdotool key $key"
        last=$at
    done
    echo "keys $*:$gaps ms apart"
    # Time for the window to take them all and paint.
    sleep 0.5
}

press() {
    xdotool key "$1" || fail "xdotool key $1"
    sleep 0.3
}

# expect_state WHAT FOCUS COMMAND=BEVEL...: the focus shows on FOCUS alone,
# and each named command has that inner bevel (lowered: given, or not
# available now).
expect_state() {
    what=$1
    expect_focus "$2" "$what"
    shift 2
    for pair in "$@"; do expect_bevel "${pair%=*}" "${pair#*=}" "$what"; done
}

fast_typist_through_a_dose() {
    expect_focus none "at start"

    # Tab onto ПУСК; Space starts dosing, and ПУСК, now disabled, hands the
    # focus on to СТОП; Tab passes the disabled ТАРА to ОТКРЫТЬ; Enter opens
    # the bottom gate, and ОТКРЫТЬ hands the focus on to ЗАКРЫТЬ.
    keys_at_pace Tab space Tab Return
    expect_state "Tab, Space, Tab, Enter from rest" close \
        start=lowered stop=raised tara=lowered open=lowered close=raised
    echo "Tab, Space, Tab, Enter: ПУСК, then ОТКРЫТЬ; the focus on ЗАКРЫТЬ"

    # Two ticks on, the load is over the tare limit, so ТАРА stays disabled
    # once dosing stops.
    wait_for_bar "-ge 10" 6
    press shift+Tab
    expect_focus stop "Shift+Tab from ЗАКРЫТЬ past the disabled ОТКРЫТЬ and ТАРА"

    # Space on СТОП stops dosing and closes the gate, and СТОП hands the
    # focus on to ОТКРЫТЬ; Tab passes the disabled ЗАКРЫТЬ to ПУСК; Enter
    # starts dosing again, and the focus is handed on to СТОП. Enter must
    # neither open the gate nor be lost.
    keys_at_pace space Tab Return
    expect_state "Space on СТОП, then Tab and Enter" stop \
        start=lowered stop=raised tara=lowered open=raised close=lowered
    rows=$(bar_rows)
    wait_for_bar "-gt $rows" 3
    echo "Space on СТОП, Tab, Enter: stopped, then ПУСК again; the focus on СТОП"

    # The load out: СТОП (the focus goes on to ОТКРЫТЬ), then ОТКРЫТЬ (on to
    # ЗАКРЫТЬ), until the bar is down to the residue.
    press space
    expect_focus open "after Space on СТОП"
    press space
    expect_state "after Space on ОТКРЫТЬ" close open=lowered close=raised
    wait_for_bar "-eq 1" 30

    # Space on ЗАКРЫТЬ closes the gate, and ЗАКРЫТЬ hands the focus on,
    # round the end, to ПУСК; Tab passes the disabled СТОП to ТАРА, now
    # available at the residue; Enter tares.
    keys_at_pace space Tab Return
    expect_state "Space on ЗАКРЫТЬ, then Tab and Enter" tara \
        start=raised stop=lowered tara=raised open=raised close=lowered
    wait_for_bar "-eq 0" 3
    echo "Space on ЗАКРЫТЬ, Tab, Enter: closed, then ТАРА; the focus on ТАРА"
}
