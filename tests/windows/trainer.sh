#!/bin/sh
# dozator-trainer.exe under Wine, worked through its real windows by a
# trainee in a process of its own (tests/windows/trainer_client.cpp) at the
# highest speed:
#   exercises: the whole cycle and two exercises with faults, each by a
#              correct and a mistaken trainee, checking the verdict shown;
#              and the trainer window's MSAA names and roles;
#   kill:      the trainer ended as taskkill /f ends it mid-exercise; the
#              next start lists the attempt as interrupted, its journal at
#              most one second short of what the window last showed, and
#              its debrief judges it on what it reached;
#   speed:     ×1, ×2 and ×5 go one simulated second a tick, the tick 1 s,
#              0.5 s and 0.2 s apart, and the pause stops the clock.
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

windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

finish() {
    close_and_expect_exit_0
}

case $mode in
exercises)
    cycle="Полный цикл дозирования"
    trainee "the window's accessible names" msaa
    finish
    # By the trainer's keys: F5 starts, F6 pauses, F9 is ×5.
    trainee "whole cycle, done right" name:Иванов "listed:$cycle" key:F5 key:F6 key:F9 \
        click:ТАРА click:ПУСК stopped click:ОТКРЫТЬ stopped click:ЗАКРЫТЬ "shows:Итог: Зачтено" \
        "save:117:$(windows_path "$tmp/report.html")" "save:118:$(windows_path "$tmp/journal.csv")" \
        "save:119:$(windows_path "$tmp/xapi.json")"
    finish
    # The three reports as the Save dialog wrote them: the CSV in UTF-8 with
    # its mark and the Russian list separator (LOCALE_SLIST) between the
    # 15 columns.
    [ "$(head -c 3 "$tmp/journal.csv" | od -An -tx1 | tr -d ' \n')" = efbbbf ] ||
        fail "the CSV has no byte-order mark"
    [ "$(head -n 1 "$tmp/journal.csv" | awk -F';' '{ print NF }')" -eq 15 ] ||
        fail "the CSV's header is not 15 columns apart by ';': $(head -n 1 "$tmp/journal.csv")"
    grep -q 'Иванов' "$tmp/journal.csv" || fail "the CSV does not name the trainee"
    grep -q '<html' "$tmp/report.html" && grep -q 'Иванов' "$tmp/report.html" ||
        fail "the HTML report is not the attempt's"
    grep -q '"passed"\|/passed"' "$tmp/xapi.json" || fail "the xAPI statements hold no passed"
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
    # An instructor's exercises: the user's file wins over the machine's,
    # which wins over the built-in one of the same id.
    builtin="$(dirname "$0")/../../trainer/exercises/whole-cycle.json"
    machine="$DOZATOR_WINEPREFIX/drive_c/ProgramData/dozator/exercises"
    user=$(find "$DOZATOR_WINEPREFIX/drive_c/users" -maxdepth 3 -path '*/AppData/Roaming' ! -path '*/Public/*' | head -n 1)
    [ -n "$user" ] || fail "no user's AppData\\Roaming in the Wine prefix"
    user="$user/dozator/exercises"
    mkdir -p "$machine" "$user"
    trap '[ -n "$wm" ] && kill "$wm" 2>/dev/null; cleanup; rm -rf "$machine" "$user";
          WINEPREFIX="$DOZATOR_WINEPREFIX" wineserver -k 2>/dev/null' EXIT
    sed 's/"title": "[^"]*"/"title": "Цеховой цикл"/' "$builtin" >"$machine/cycle.json"
    trainee "the machine's exercise over the built-in one" "listed:Цеховой цикл" "unlisted:$cycle"
    finish
    sed 's/"title": "[^"]*"/"title": "Мой цикл"/' "$builtin" >"$user/cycle.json"
    trainee "the user's exercise over the machine's" "listed:Мой цикл" "unlisted:Цеховой цикл" \
        "unlisted:$cycle"
    finish
    rm -rf "$machine" "$user"
    echo "windows trainer: three exercises passed by the correct trainee and failed by the mistaken one; the window's names and roles; the trainer's keys; the user's exercise over the machine's over the built-in"
    ;;
kill)
    trainee "killed mid-exercise" name:Сидоров "exercise:Полный цикл дозирования" \
        click:ТАРА click:ПУСК ticks:4 kill
    second=$(sed -n 's/^killed at second //p' "$tmp/client.log")
    [ -n "$second" ] || fail "the client did not say when it killed the trainer"
    wait "$app" 2>/dev/null
    # Chosen from the history, the attempt is judged as it stood: its
    # score, its end and the steps it never reached.
    trainee "restarted after the kill" "interrupted:$second" newest \
        "shows:Итог: Не зачтено, " "shows:из 100" "shows:Окончание: Упражнение не завершено" \
        "shows:Пропущен шаг"
    finish
    echo "windows trainer: killed at second $second, the next start lists the attempt as interrupted ($(sed -n 's/^newest attempt: //p' "$tmp/client.log")) and debriefs it judged"
    ;;
speed)
    trainee "speeds and pause" name:Иванов "exercise:Свободная работа" pace:1 speed:2 pace:2 \
        speed:5 pace:5 speed:0 pace:0 speed:1 pace:1
    finish
    echo "windows trainer: $(grep '^at x' "$tmp/client.log" | tr '\n' ';')"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
