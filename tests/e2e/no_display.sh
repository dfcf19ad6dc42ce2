#!/bin/sh
# When the toolkit cannot start, the program writes what the toolkit said
# and exits with code 1 (instead of the toolkit's abort). Its own last line
# names the missing display only where a display is what is missing: not
# for a platform plugin that does not exist.
dozator=$1
display_line="dozator: a graphical display is needed (set DISPLAY or WAYLAND_DISPLAY)"
qt_fatal="no Qt platform plugin could be initialized"
status=0

# run CASE ENV...: runs the program with the environment changed as given,
# sets $err to its standard error and checks the exit code.
run() {
    case_name=$1
    shift
    err=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$dozator" 2>&1 >/dev/null)
    rc=$?
    if [ "$rc" -ne 1 ]; then
        echo "FAIL: $case_name: exit code $rc, expected 1"
        status=1
    fi
}

# expect CASE TEXT: the standard error holds TEXT.
expect() {
    case "$err" in
        *"$2"*) ;;
        *)
            echo "FAIL: $1: no \"$2\" in the standard error:"
            printf '%s\n' "$err" | sed 's/^/  /'
            status=1
            ;;
    esac
}

# No display: the toolkit's words, then ours as the last line.
for display in "" ":987"; do
    case_name="DISPLAY='$display'"
    run "$case_name" DISPLAY="$display"
    expect "$case_name" "$qt_fatal"
    expect "$case_name" "could not connect to display${display:+ $display}"
    last=$(printf '%s\n' "$err" | tail -n 1)
    if [ "$last" != "$display_line" ]; then
        echo "FAIL: $case_name: the last line was \"$last\", expected \"$display_line\""
        status=1
    fi
    if [ "$(printf '%s\n' "$err" | grep -c -F "$display_line")" -ne 1 ]; then
        echo "FAIL: $case_name: the display line is not there exactly once"
        status=1
    fi
done

# A platform plugin that does not exist, with or without a display named:
# the toolkit's words only.
for display in "" ":987"; do
    case_name="QT_QPA_PLATFORM=doesnotexist DISPLAY='$display'"
    run "$case_name" DISPLAY="$display" QT_QPA_PLATFORM=doesnotexist
    expect "$case_name" 'Could not find the Qt platform plugin "doesnotexist"'
    expect "$case_name" "$qt_fatal"
    case "$err" in
        *"$display_line"*)
            echo "FAIL: $case_name: the display is blamed:"
            printf '%s\n' "$err" | sed 's/^/  /'
            status=1
            ;;
    esac
done

[ "$status" -eq 0 ] && echo "no display and a broken platform: exit 1 with the toolkit's words, ours only for the display"
exit "$status"
