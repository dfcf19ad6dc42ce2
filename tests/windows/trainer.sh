#!/bin/sh
# dozator-trainer.exe under Wine, worked through its real windows by a
# trainee in a process of its own (tests/windows/trainer_client.cpp) at the
# highest speed:
#   exercises: the whole cycle and two exercises with faults, each by a
#              correct and a mistaken trainee, checking the verdict shown;
#              and the trainer window's MSAA names and roles;
#   kill:      the trainer ended as taskkill /f ends it mid-exercise; the
#              next start lists the attempt as interrupted, its journal at
#              most one second short of what the window last showed.
set -u
mode=$1
exe=$2
client=$3
x11tool=$4
. "$(dirname "$0")/wine_session.sh"
# No wineserver of this prefix outlives the test.
trap '[ -n "$wm" ] && kill "$wm" 2>/dev/null; cleanup;
      WINEPREFIX="$DOZATOR_WINEPREFIX" wineserver -k 2>/dev/null' EXIT
[ -f "$client" ] || fail "no $client: build the Windows edition first"
start_xvfb

# Runs the client's steps against a freshly started trainer.
trainee() {
    label=$1
    shift
    start_windows_program "$exe"
    # Each step as the hex digits of its UTF-8 text (trainer_client.cpp).
    steps=""
    for step in "$@"; do
        steps="$steps $(printf '%s' "$step" | od -An -tx1 | tr -d ' \n')"
    done
    # shellcheck disable=SC2086
    sh "$wine_run" "$client" $steps >"$tmp/client.log" 2>&1 || {
        sed 's/^/  trainer_client: /' "$tmp/client.log"
        fail "$label"
    }
    grep -q '^all steps held' "$tmp/client.log" || fail "$label: the client did not finish"
}

finish() {
    close_and_expect_exit_0
}

case $mode in
exercises)
    cycle="Полный цикл дозирования"
    trainee "the window's accessible names" msaa
    finish
    trainee "whole cycle, done right" name:Иванов "exercise:$cycle" speed:5 click:ТАРА click:ПУСК \
        stopped click:ОТКРЫТЬ stopped click:ЗАКРЫТЬ "shows:Итог: Зачтено"
    finish
    trainee "whole cycle, no tare and closed early" name:Петров "exercise:$cycle" speed:5 \
        click:ПУСК stopped click:ОТКРЫТЬ ticks:5 click:ЗАКРЫТЬ click:ОТКРЫТЬ stopped \
        click:ЗАКРЫТЬ "shows:Итог: Не зачтено"
    finish
    trainee "no feed, stopped at once" name:Иванов "exercise:Продукт не поступает" speed:5 \
        click:ТАРА click:ПУСК ticks:3 click:СТОП "shows:Итог: Зачтено"
    finish
    trainee "no feed, waited" name:Петров "exercise:Продукт не поступает" speed:5 \
        click:ТАРА click:ПУСК ticks:20 click:СТОП "shows:Итог: Не зачтено" \
        "shows:Запоздалая"
    finish
    trainee "the feed does not stop, stopped at once" name:Иванов \
        "exercise:Подача не прекращается" speed:5 click:ТАРА click:ПУСК stopped click:СТОП \
        "shows:Итог: Зачтено"
    finish
    trainee "the feed does not stop, stopped late" name:Петров \
        "exercise:Подача не прекращается" speed:5 click:ТАРА click:ПУСК stopped ticks:4 \
        click:СТОП "shows:Итог: Не зачтено"
    finish
    echo "windows trainer: three exercises passed by the correct trainee and failed by the mistaken one; the window's names and roles"
    ;;
kill)
    trainee "killed mid-exercise" name:Сидоров "exercise:Полный цикл дозирования" \
        click:ТАРА click:ПУСК ticks:4 kill
    second=$(sed -n 's/^killed at second //p' "$tmp/client.log")
    [ -n "$second" ] || fail "the client did not say when it killed the trainer"
    wait "$app" 2>/dev/null
    trainee "restarted after the kill" "interrupted:$second"
    finish
    echo "windows trainer: killed at second $second, the next start lists the attempt as interrupted ($(sed -n 's/^newest attempt: //p' "$tmp/client.log"))"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
