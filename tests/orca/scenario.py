"""The console with Orca: a whole dose by keyboard alone, found and
followed by ear, on the desktop program or on the page in Chromium; and
the trainer on the desktop and on the page, whose task is heard when an
exercise starts and whose findings are heard in the debrief.

    scenario.py desktop DOZATOR
    scenario.py page SITE_DIR SERVE_MJS
    scenario.py trainer DOZATOR_TRAINER
    scenario.py trainer_page SITE_DIR SERVE_MJS

Each step presses keys with xdotool, waits until speech is quiet and
checks the phrases the speech module wrote down; the transcript is printed
step by step. Only the console's own words are checked, never Orca's role
words, which follow its language."""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from console_words import COMMANDS, event_in, heard_command, times_said, weight_in  # noqa: E402
from session import Failure, Session, Stalled, spelled_out, starts_phrase, utterances  # noqa: E402


def step(what, heard):
    print(f"{what:<34} «{heard}»", flush=True)


# What was not heard as it should be, by kind of check:
#   keys     each command by name and description; one command per press,
#            the focus moving on as designed
#   held     one command for a held key
#   phrases  the phrase of each event
#   impatient the stop's phrase begun before a key pressed as soon as the
#            focus speech has named the next command
#   words    no word spelled out letter by letter
#   tab      the first Tab into the page says ПУСК
#   browse   browse mode reads the weight with its number
#   trainer  the task is heard when the exercise starts; a finding is
#            heard in the debrief and none while the exercise runs; on
#            the page also the name asked, the state on demand and the
#            journal moved through as a table
# A step that fails but leaves the console usable goes on, so one run shows
# every fault.
KINDS = ("keys", "held", "phrases", "impatient", "words", "tab", "browse", "trainer")
problems = []

# Exit status of a run whose session stalled (see session.Stalled).
STALLED = 3


def expect(condition, message, kind):
    if not condition:
        print(f"  NOT AS EXPECTED ({kind}): {message}", flush=True)
        problems.append((kind, message))


def said_once(said, event, what):
    """An event's phrase is said once, not again by a second path (a page's
    description change reported after the focus move was said twice)."""
    count = times_said(said, event)
    expect(count <= 1, f"{what}: the phrase for «{event}» was said {count} times", "phrases")


class Listener:
    """Keeps which commands were heard by name and description."""

    def __init__(self, session):
        self.s = session
        self.commands = set()
        self.at = None  # the command last heard focused

    def note(self, said):
        for name in COMMANDS:
            if heard_command(said, name):
                self.commands.add(name)
        last = None
        for part in utterances(said):
            for name in COMMANDS:
                if starts_phrase(part, name):
                    last = name
        self.at = last or self.at
        return said

    def press(self, key, what=None):
        said = self.note(self.s.press(key))
        step(what or key, said)
        return said

    def tab_to(self, name):
        """Tabs to a command by ear, backwards when it comes before the
        one last heard, as a listener who knows the order would."""
        order = list(COMMANDS)
        back = self.at is not None and order.index(name) < order.index(self.at)
        key = "shift+Tab" if back else "Tab"
        said = self.note(self.s.tab_to(name, key))
        step(f"{key} until {name}", said)
        return said

    def until_event(self, key, event, timeout, what):
        """Presses `key` and waits for the event's phrase (at most `timeout`
        s, which is longer than the motion) and then quiet."""
        mark = self.s.speech.mark()
        self.s.key(key)
        try:
            self.s.wait_for(lambda t: event_in(t, event), mark, timeout, f"the phrase for «{event}»")
        except Failure as error:
            expect(False, str(error), "phrases")
        self.s.wait_quiet()
        said = self.note(self.s.speech.text_since(mark))
        step(what, said)
        return said


def whole_dose(s, ear):
    """Start, stop, start, dose reached, empty, close, tare, stop; then a
    held Enter on ПУСК. Begins with any command focused."""
    ear.tab_to("ПУСК")
    said = ear.press("Return", "Enter on ПУСК")
    expect(starts_phrase(said, "СТОП"), "after Enter on ПУСК the focus speech is not СТОП's", "keys")

    # The impatient step: Enter on СТОП and, as soon as the focus speech
    # has named the next command, Tab twice, while the reader still speaks.
    # The stop's phrase must come with the focus speech, so it must have
    # begun by then (a phrase queued seconds behind the focus speech was
    # lost this way); the keys may cut it short, as they silence the reader.
    # "Begun by then" allows the pause between two phrases of one speech:
    # the test's speech module starts each phrase 0.05-0.6 s after the last
    # one ended (measured at load 1; more on a loaded machine).
    time.sleep(2)
    mark = s.speech.mark()
    s.key("Return")
    named = s.wait_for_entry(lambda text: any(starts_phrase(text, name) for name in COMMANDS), mark, 15)
    s.wait_entry_spoken(named)
    time.sleep(1.5)
    cut_mark = s.speech.mark()
    s.key("Tab", "Tab", delay_ms=150)
    time.sleep(0.5)
    s.wait_quiet()
    said = ear.note(s.speech.text_since(mark))
    cut = [text for _, _, text, finished in s.speech.since(mark) if not finished]
    step("Enter on СТОП, then Tab, Tab", said + (f"   (cut off: «{' | '.join(cut)}»)" if cut else ""))
    begun = " | ".join(entry[2] for entry in s.speech.entries()[mark:cut_mark])
    expect(event_in(begun, "stopped"), "the stop's phrase had not begun when the focus speech had named the next command",
           "impatient")

    ear.tab_to("ПУСК")
    said = ear.until_event("Return", "dose reached", 45, "Enter on ПУСК, dose reached")
    said_once(said, "dose reached", "the dose reached")

    ear.tab_to("ОТКРЫТЬ")
    said = ear.until_event("Return", "emptied", 45, "Enter on ОТКРЫТЬ, emptied")
    expect(starts_phrase(said, "ЗАКРЫТЬ"), "after Enter on ОТКРЫТЬ the focus speech is not ЗАКРЫТЬ's", "keys")
    said_once(said, "emptied", "emptied")

    said = ear.press("Return", "Enter on ЗАКРЫТЬ")
    expect(event_in(said, "gate closed"), "Enter on ЗАКРЫТЬ: no phrase of the gate closing", "phrases")
    said_once(said, "gate closed", "Enter on ЗАКРЫТЬ")

    ear.tab_to("ТАРА")
    said = ear.press("Return", "Enter on ТАРА")
    expect(event_in(said, "tared"), "Enter on ТАРА: no phrase of the tare", "phrases")
    said_once(said, "tared", "Enter on ТАРА")

    # After a dose ПУСК waits for СТОП.
    ear.tab_to("СТОП")
    said = ear.press("Return", "Enter on СТОП")
    expect(event_in(said, "stopped"), "Enter on СТОП at rest: no stop phrase", "phrases")
    said_once(said, "stopped", "Enter on СТОП at rest")

    # A held Enter gives one command: ПУСК starts, and the repeats, which
    # reach СТОП once the focus has moved there, do not stop the dose.
    ear.tab_to("ПУСК")
    mark = s.speech.mark()
    s.key_down("Return")
    time.sleep(1.5)
    s.key_up("Return")
    time.sleep(1)
    s.wait_quiet()
    said = ear.note(s.speech.text_since(mark))
    # Orca echoes each repeat («return»), which cuts off the focus speech.
    step("Enter held 1.5 s on ПУСК", said)
    expect(not event_in(said, "stopped"), "the held Enter's repeats stopped the dose", "held")
    # The next single Enter on СТОП stops a dose that has gone on: the
    # focus moves on to ОТКРЫТЬ, and the phrase tells the load.
    said = ear.press("Return", "Enter on СТОП")
    expect(starts_phrase(said, "ОТКРЫТЬ"), "Enter on СТОП after the held Enter: the focus speech is not ОТКРЫТЬ's",
           "held")
    stop = event_in(said, "stopped")
    expect(stop, "Enter on СТОП after the held Enter: no stop phrase", "held")
    expect(not stop or weight_in(stop.group(0)) > 10, "the dose had not gone on after the held Enter", "held")


def desktop(s, ear, dozator):
    mark = s.speech.mark()
    s.spawn([dozator], "dozator.log")
    s.wait_for(lambda t: "Д" in t, mark, 30, "the window's name")
    s.wait_quiet()
    step("window shown", s.speech.text_since(mark))

    # The commands available at rest, each by name and description.
    ear.tab_to("ОТКРЫТЬ")
    expect({"ПУСК", "ТАРА", "ОТКРЫТЬ"} <= ear.commands,
           f"at rest, Tab did not name ПУСК, ТАРА and ОТКРЫТЬ with their descriptions: {ear.commands}", "keys")
    whole_dose(s, ear)


# Words of the trainer's window that the checks listen for (Orca reads a
# colon as a word, so none is listened for).
TASK_LEAD = "Задание"  # the announcement of the task at the start
FIRST_EXERCISE = "Полный цикл"  # the first exercise in the list, the whole cycle
FIRST_TASK = "Наберите и выгрузите"  # its task's first words
FINDING_EXPECTED = "ожидалось"  # in every finding with an expectation


def trainer(s, ear, program):
    """The trainer by keyboard alone: the name, the first exercise, its
    task heard; F9 ends it at once, so the whole cycle's steps are missed,
    and the debrief's findings are heard."""
    mark = s.speech.mark()
    s.spawn([program], "trainer.log")
    s.wait_for(lambda t: "Имя" in t or "тренажёр" in t, mark, 30, "the trainer's name field")
    s.wait_quiet()
    step("windows shown", s.speech.text_since(mark))

    subprocess.run(["xdotool", "type", "--delay", "60", "Ivanov"], env=s.env, check=True)
    s.wait_quiet()
    said = ear.press("Return", "Enter on the name")
    expect(FIRST_EXERCISE in said, "after the name, the first exercise in the list was not heard", "trainer")

    mark = s.speech.mark()
    s.key("Return")
    try:
        s.wait_for(lambda t: TASK_LEAD in t and FIRST_TASK in t, mark, 30, "the task")
    except Failure as error:
        expect(False, str(error), "trainer")
    s.wait_quiet()
    said = s.speech.text_since(mark)
    step("Enter on the first exercise", said)
    expect(FINDING_EXPECTED not in said, "a finding was heard while the exercise ran", "trainer")

    said = ear.press("F2", "F2 (time and state)")
    expect("Осталось" in said or "не ограничено" in said, "F2 did not tell the time left", "trainer")

    mark = s.speech.mark()
    s.key("F9")
    try:
        s.wait_for(lambda t: FINDING_EXPECTED in t, mark, 30, "a finding in the debrief")
    except Failure as error:
        expect(False, str(error), "trainer")
    s.wait_quiet()
    said = s.speech.text_since(mark)
    step("F9 (end), the debrief", said)
    said = ear.press("Down", "Down (the next finding)")
    expect(said.strip() != "", "Down in the findings said nothing", "trainer")


# Words of the page's trainer panel.
NAME_LABEL = "Обучаемый"  # the name field's label
NAME_ASKED = "Введите имя обучаемого"  # said when an exercise is started without a name
START_EXERCISE = "Начать упражнение"
FASTEST_DIGIT = re.compile(r"\D5\b")  # the speed button «×5»
DOSE_REACHED = "Доза набрана"  # the trainer's console phrase (it names no closed gate)
EMPTIED = "Бункер выгружен"
FINDINGS_COUNT = re.compile(r"Замечаний\W+(\d+)")  # the debrief's announcement, «Замечаний: 2.»
FINDING_KINDS = ("Пропущен шаг", "Нарушен порядок", "Лишний шаг", "Опасное действие", "Плохой результат",
                 "Запоздалая реакция", "Превышено время")
FINDINGS_HEADING = "Замечания"
# The journal's column headers as read out (Orca reads the first, «№», by
# its own name for the sign), the last of them the one table navigation
# is checked in; and the events of the whole cycle's journal.
JOURNAL_HEADS = ("Время, с", "Местное время", "Событие", "Масса до, кГ", "Масса после, кГ", "Верхняя заслонка",
                 "Нижняя задвижка")
JOURNAL_EVENT_HEAD = "Событие"
JOURNAL_EVENTS = ("Начало упражнения", "ТАРА", "ПУСК", "Доза набрана", "ОТКРЫТЬ", "Бункер выгружен", "ЗАКРЫТЬ",
                  "Цель достигнута")
STEPS_CAPTION = "Действия обучаемого"  # the table after the findings


def heard(s, mark, predicate, timeout, what):
    """Waits for speech since `mark` that satisfies `predicate`, then for
    quiet; a phrase not heard is a problem of the trainer's, and the run
    goes on. Returns what was heard."""
    try:
        s.wait_for(predicate, mark, timeout, what)
    except Failure as error:
        expect(False, str(error), "trainer")
    s.wait_quiet()
    return s.speech.text_since(mark)


def heard_in_order(words, text):
    """Whether the words were heard in their order: a header that wraps in
    the panel is read a line at a time, Orca's role words between its lines
    («Масса  column header. | до, кГ.», Orca 43 in a minimal Debian 12)."""
    return re.search(".*?".join(re.escape(word) for word in words.split()), text) is not None


def journal_event(text):
    """The journal's event a cell read out names, if any: a phrase of its
    own (Orca 43: «Событие | Начало упражнения») or after the header's
    role words in the same phrase (Orca 48: «Событие column header Начало
    упражнения.», «2 row header ПУСК.»)."""
    return next((event for event in JOURNAL_EVENTS if re.search(rf"(^|[\s|]){re.escape(event)}(?!\w)", text)),
                None)


def finding_words(text):
    return [kind for kind in FINDING_KINDS if kind in text] + ([FINDING_EXPECTED] if FINDING_EXPECTED in text else [])


def trainer_page(s, ear, site, serve):
    """trainer.html by keyboard alone: the name asked, the whole cycle
    chosen and started, its task heard, the state asked for, a dose
    run without a tare, the findings heard in the debrief and none before,
    and the journal's table moved through cell by cell."""
    open_in_chromium(s, site, serve, "trainer.html")
    working = s.speech.mark()
    said = s.tab_to(NAME_LABEL, most=8)
    step(f"Tab until {NAME_LABEL}", said)
    said = s.tab_to(START_EXERCISE, most=4)
    step(f"Tab until {START_EXERCISE}", said)
    said = ear.press("Return", "Enter with no name")
    expect(NAME_ASKED in said, "starting with no name did not ask for it", "trainer")
    expect(NAME_LABEL in said, "starting with no name did not bring the focus to the name field", "trainer")
    subprocess.run(["xdotool", "type", "--delay", "60", "Ivanov"], env=s.env, check=True)
    s.wait_quiet()
    said = ear.press("Tab", "Tab to the exercises")
    expect(FIRST_EXERCISE in said, "the exercise list did not say the first exercise", "trainer")
    said = ear.press("Tab", f"Tab to {START_EXERCISE}")
    expect(START_EXERCISE in said, f"Tab from the list did not reach «{START_EXERCISE}»", "trainer")

    mark = s.speech.mark()
    s.key("Return")
    said = heard(s, mark, lambda t: TASK_LEAD in t and FIRST_TASK in t, 30, "the task")
    step(f"Enter on {START_EXERCISE}", said)

    said = ear.press("alt+shift+s", "Alt+Shift+S (time and state)")
    expect(re.search(r"Осталось \d+ мин \d+ с", said), "Alt+Shift+S did not tell the time left", "trainer")
    expect("весы стоят" in said, "Alt+Shift+S at rest did not tell the state", "trainer")

    # From the exercise's heading back into the console; the dose started
    # without a tare, the typical mistake. At ×1: Orca's speech of each key
    # takes seconds, and at ×5 the exercise's four minutes ran out before
    # a listener had tabbed from the speeds back to the console and on.
    said = ear.note(s.tab_to("ПУСК", "shift+Tab", most=6))
    step("shift+Tab until ПУСК", said)
    mark = s.speech.mark()
    ear.press("Return", "Enter on ПУСК")
    said = ear.press("alt+shift+s", "Alt+Shift+S while dosing")
    expect("идёт загрузка" in said, "Alt+Shift+S while dosing did not tell the feed", "trainer")
    heard(s, mark, lambda t: DOSE_REACHED in t, 40, "the dose reached")
    step("until the dose", s.speech.text_since(mark))

    ear.tab_to("ОТКРЫТЬ")
    mark = s.speech.mark()
    s.key("Return")
    said = ear.note(heard(s, mark, lambda t: EMPTIED in t, 40, "the hopper emptied"))
    step("Enter on ОТКРЫТЬ, emptied", said)
    expect(starts_phrase(said, "ЗАКРЫТЬ"), "after Enter on ОТКРЫТЬ the focus speech is not ЗАКРЫТЬ's", "trainer")

    # ЗАКРЫТЬ reaches the goal: the debrief follows, its heading focused.
    mark = s.speech.mark()
    s.key("Return")
    said = heard(s, mark, lambda t: FINDINGS_COUNT.search(t), 30, "the debrief's verdict and count")
    step("Enter on ЗАКРЫТЬ, the debrief", said)
    early = finding_words(" | ".join(e[2] for e in s.speech.entries()[working:mark]))
    expect(not early, f"findings heard while the exercise ran: {early}", "trainer")
    count = FINDINGS_COUNT.search(said)
    count = int(count.group(1)) if count else 0
    expect(count > 0, "the dose without a tare gave no findings", "trainer")

    # The findings, from their heading line by line (a finding takes a few
    # lines) until the table after them.
    said = ear.press("h", "h (the next heading)")
    expect(FINDINGS_HEADING in said, f"the next heading after the debrief's is not «{FINDINGS_HEADING}»", "trainer")
    read = []
    for _ in range(8 * max(count, 1)):
        read.append(s.press("Down", quiet=1.5))
        if STEPS_CAPTION in read[-1]:
            break
    findings = " | ".join(read)
    step("Down through the findings", findings)
    kinds = sum(findings.count(kind) for kind in FINDING_KINDS)
    expect(kinds == count, f"{count} findings announced, {kinds} heard reading the list", "trainer")
    expect(findings.count(FINDING_EXPECTED) == count, "not every finding heard with what was expected", "trainer")
    expect("Пропущен шаг" in findings, "the missed tare was not heard among the findings", "trainer")

    # The journal: its keys move the focus there; down into the table line
    # by line past its column headers, then on by Orca's table navigation,
    # which reads a cell with its column's header when the column changes.
    said = ear.press("alt+shift+j", "Alt+Shift+J (the journal)")
    expect("Журнал" in said, "Alt+Shift+J did not bring the focus to the journal", "trainer")
    read = []
    for _ in range(2 * len(JOURNAL_HEADS)):
        read.append(s.press("Down", quiet=1.5))
        if heard_in_order(JOURNAL_HEADS[-1], read[-1]):
            break
    step("Down into the journal", " | ".join(read))
    missing = [head for head in JOURNAL_HEADS if not heard_in_order(head, " | ".join(read))]
    expect(not missing, f"the journal's column headers not read: {missing}", "trainer")
    # To the table's first cell, down to the first entry and right to its
    # event.
    ear.press("alt+shift+Home")
    said = ear.press("alt+shift+Down")
    for _ in range(len(JOURNAL_HEADS)):
        if JOURNAL_EVENT_HEAD in said:
            break
        said = s.press("alt+shift+Right", quiet=1.5)
        step("alt+shift+Right", said)
    event = journal_event(said)
    expect(JOURNAL_EVENT_HEAD in said and event, "no event read with its column's header", "trainer")
    said = ear.press("alt+shift+Down")
    following = journal_event(said)
    expect(following and following != event and JOURNAL_EVENT_HEAD not in said,
           f"the next row's event was not read, in the same column, after «{event}»", "trainer")


def chromium_args(tmp):
    """A user's Chromium on a fresh profile; each switch below is there for
    the test alone."""
    profile = os.path.join(tmp, "chromium")
    os.makedirs(os.path.join(profile, "Default"))
    # Chromium with an English interface offers to translate the Russian
    # page, and its prompt takes the speech and the Tab order.
    with open(os.path.join(profile, "Default", "Preferences"), "w") as f:
        json.dump({"translate": {"enabled": False}}, f)
    args = [
        f"--user-data-dir={profile}",
        "--no-first-run", "--no-default-browser-check",  # no welcome tab nor prompt
        "--disable-sync", "--disable-background-networking", "--disable-component-update",  # offline
        "--disable-gpu",  # Xvfb has none
    ]
    # The sandbox cannot be made for root, nor in a chroot (no user
    # namespaces there); Chromium then shows an infobar in the Tab ring.
    if os.getuid() == 0 or os.environ.get("DOZATOR_BROWSER_NO_SANDBOX") == "1":
        args.append("--no-sandbox")
    return args


# What Orca says once a page has loaded: the end of the loading, the page's
# summary, or its reading aloud.
LOADED_SIGNS = ("Finished loading", "Page has", "heading level")


def open_in_chromium(s, site, serve, page_name=""):
    """Serves the site on loopback and opens one of its pages in Chromium;
    returns once Orca has heard it loaded."""
    server = subprocess.Popen(["node", serve, site, "--port", "0"], stdout=subprocess.PIPE, text=True,
                              env=s.env)
    s.procs.append(server)
    url = server.stdout.readline().split()[-1] + page_name
    chromium = os.environ.get("CHROMIUM", "/usr/bin/chromium")
    mark = s.speech.mark()
    s.spawn([chromium, *chromium_args(s.tmp), url], "chromium.log")
    # Chromium's accessibility comes on by itself: Orca reads the loaded
    # page, and then reads it all aloud, which the first Tab interrupts.
    s.wait_for(lambda t: "ПУСК" in t or "Дозатор" in t or "Д О З" in t, mark, 60, "the loaded page")
    # A listener waits for the end of the loading before the first key: on
    # a loaded machine the title comes seconds before it, and a Tab while
    # Orca still hears «Loading.» is not spoken.
    try:
        s.wait_for(lambda t: any(sign in t for sign in LOADED_SIGNS), mark, 60, "the end of the loading")
    except Failure:
        s.check_alive()
        print("  (no end of the loading heard; going on)")
    time.sleep(3)
    step("page loaded", s.speech.text_since(mark))


def page(s, ear, site, serve):
    open_in_chromium(s, site, serve)
    said = ear.press("Tab", "first Tab")
    expect(heard_command(said, "ПУСК"), "the first Tab into the page did not say ПУСК and its description", "tab")
    ear.tab_to("ОТКРЫТЬ")
    expect({"ПУСК", "ТАРА", "ОТКРЫТЬ"} <= ear.commands,
           f"at rest, Tab did not name ПУСК, ТАРА and ОТКРЫТЬ with their descriptions: {ear.commands}", "keys")
    whole_dose(s, ear)

    # Browse mode: from the top of the page, line by line, to the weight.
    ear.press("Control+Home", "Control+Home (top of the page)")
    for _ in range(30):
        said = ear.press("Down")
        if "Вес" in said:
            break
    else:
        raise Failure("Down from the top of the page never reached the weight «Вес»")
    expect(re.search(r"Вес\W.*\d+ ?[.,]\d кГ", said), "browse mode reads the weight without its number", "browse")


def main():
    # Killed (a test's time out), it still stops Orca, Speech Dispatcher
    # and the display.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    front = sys.argv[1]
    # --checks KIND,KIND: the kinds of check that decide the result (all by
    # default); the others are still made and printed.
    checks = set(KINDS)
    if "--checks" in sys.argv:
        at = sys.argv.index("--checks")
        checks = set(sys.argv[at + 1].split(","))
        del sys.argv[at:at + 2]
        unknown = checks - set(KINDS)
        if unknown:
            print(f"FAIL: unknown kinds of check: {sorted(unknown)}")
            return 2
    tmp = tempfile.mkdtemp(prefix=f"dozator-orca-{front}-")
    s = Session(tmp, front)
    ear = Listener(s)
    started = time.monotonic()
    status = 0
    try:
        s.start()
        step("Orca started", s.speech.text_since(0))
        if front == "desktop":
            desktop(s, ear, sys.argv[2])
        elif front == "trainer":
            trainer(s, ear, sys.argv[2])
        elif front == "trainer_page":
            trainer_page(s, ear, sys.argv[2], sys.argv[3])
        else:
            page(s, ear, sys.argv[2], sys.argv[3])
        if front in ("desktop", "page"):
            expect(COMMANDS.keys() <= ear.commands,
                   f"not every command was heard by name and description: {sorted(ear.commands)}", "keys")
        bad = spelled_out(s.speech.text_since(0))
        expect(bad is None, f"a word was spelled out: «{bad.group(0) if bad else ''}»", "words")
        enforced = [f"{kind}: {message}" for kind, message in problems if kind in checks]
        for kind, message in problems:
            if kind not in checks:
                print(f"  not checked by this test ({kind}): {message}")
        if enforced:
            raise Failure(f"{len(enforced)} problems: " + "; ".join(enforced))
        print(f"orca {front}: passed in {time.monotonic() - started - s.lock_wait:.0f} s"
              f" (and {s.lock_wait:.0f} s waiting for another Orca test)")
    except Failure as error:
        print(f"FAIL after {time.monotonic() - started:.0f} s: {error}")
        status = STALLED if isinstance(error, Stalled) else 1
        earlier = [f"{kind}: {message}" for kind, message in problems]
        if earlier and not str(error).endswith("; ".join(earlier)):
            print("  and before that: " + "; ".join(earlier))
        print("--- Orca's debug output, last lines:\n" + s.log_tail("orca-debug.out", 30))
    finally:
        s.stop()
        if status == 0:
            shutil.rmtree(tmp, ignore_errors=True)
        else:
            print(f"(logs kept in {tmp})")
    return status


if __name__ == "__main__":
    sys.exit(main())
