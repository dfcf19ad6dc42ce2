"""The trainer through its real windows on an X server (Xvfb, no window
manager), driven by xdotool at the highest speed, its attempts read back
from the history files it writes:

    x11_trainer.py exercises DOZATOR_TRAINER X11TOOL EXERCISES_DIR
        the whole cycle and the two feed faults, each by a correct trainee,
        who passes, and by a mistaken one, who fails with the findings
        expected;
    x11_trainer.py kill DOZATOR_TRAINER X11TOOL EXERCISES_DIR
        the program killed (SIGKILL) mid-exercise loses at most a second of
        its journal, and the next start shows the interrupted attempt judged
        on what it reached, whose debrief exports the journal up to then and
        a report with its score and findings.
"""

import glob
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

CONSOLE_CAPTION = " " * 61 + "= Д О З А Т О Р ="
TRAINER_CAPTION = "Дозатор — тренажёр"
# The commands' centres in the console's client area (the window design).
COMMANDS = {"start": (493, 49), "tare": (493, 74), "stop": (493, 99), "open": (450, 146),
            "close": (540, 146)}


class Failure(Exception):
    pass


class Desktop:
    def __init__(self, program, x11tool, exercises_dir):
        self.program = program
        self.x11tool = x11tool
        self.tmp = tempfile.mkdtemp(prefix="dozator-trainer-e2e-")
        self.data = os.path.join(self.tmp, "data")
        # The built-in exercises' titles by id: the list is searched by title.
        self.titles = {}
        for path in glob.glob(os.path.join(exercises_dir, "*.json")):
            exercise = json.load(open(path, encoding="utf-8"))
            self.titles[exercise["id"]] = exercise["title"]
        self.env = dict(os.environ, XDG_DATA_HOME=self.data, XDG_DATA_DIRS=os.path.join(self.tmp, "none"),
                        XDG_RUNTIME_DIR=self.tmp)
        for key in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR"):
            self.env.pop(key, None)
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1024x24",
                                      "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        number = os.read(read, 16).decode().strip()
        os.close(read)
        if not number:
            raise Failure("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number
        self.app = None

    def run(self, *argv, check=True):
        return subprocess.run(argv, env=self.env, check=check, capture_output=True, text=True).stdout

    def start(self):
        self.log = open(os.path.join(self.tmp, "trainer.log"), "a")
        self.app = subprocess.Popen([self.program], env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        self.console = self.run(self.x11tool, "find", CONSOLE_CAPTION, "20").strip()
        self.trainer = self.run(self.x11tool, "find", TRAINER_CAPTION, "20").strip()
        x, y, width, _ = map(int, self.run(self.x11tool, "geometry", self.console).split())
        self.origin = (x, y)
        tx, ty, _, _ = map(int, self.run(self.x11tool, "geometry", self.trainer).split())
        if tx < x + width or ty != y:
            raise Failure(f"the trainer at {tx},{ty} is not right of the console ({x},{y}, {width} wide)")

    def stop(self, sig=None):
        """Closes the console as a window manager does, which ends the
        program with exit code 0 (in a sanitizer build, after its leak
        check); or sends the signal."""
        if not self.app or self.app.poll() is not None:
            self.app = None
            return
        if sig is None:
            self.run(self.x11tool, "close", self.console)
            code = self.app.wait(30)
            self.app = None
            if code != 0:
                raise Failure(f"exit code {code} after the close request")
            return
        self.app.send_signal(sig)
        self.app.wait(10)
        self.app = None

    def keys(self, *keys, window=None):
        self.run("xdotool", "windowfocus", "--sync", window or self.trainer)
        self.run("xdotool", "key", "--delay", "40", *keys)

    def type(self, text, window=None):
        self.run("xdotool", "windowfocus", "--sync", window or self.trainer)
        self.run("xdotool", "type", "--delay", "20", text)

    def click(self, command):
        x, y = COMMANDS[command]
        self.run("xdotool", "mousemove", "--sync", str(self.origin[0] + x), str(self.origin[1] + y), "click", "1")

    def begin(self, exercise, trainee="Ivanov"):
        """The name, the exercise chosen in the list and started, ×5."""
        self.start()
        time.sleep(0.5)
        self.keys("ctrl+a")
        self.type(trainee)
        self.keys("Return")
        time.sleep(0.3)
        # The list's own search: typing a title's start picks it.
        self.keys("Home")
        self.type(self.titles[exercise])
        self.keys("Return")
        self.wait(lambda lines: lines and lines[0]["record"] == "attempt", 10, f"the attempt at {exercise}")
        header = self.lines()[0]
        if header["exerciseId"] != exercise:
            raise Failure(f"started {header['exerciseId']}, not {exercise}")

    def attempt_file(self):
        files = sorted(glob.glob(os.path.join(self.data, "dozator", "attempts", "*.jsonl")),
                       key=os.path.getmtime)
        return files[-1] if files else None

    def lines(self):
        path = self.attempt_file()
        if not path:
            return []
        with open(path, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.endswith("\n")]

    def wait(self, predicate, timeout, what):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            lines = self.lines()
            if predicate(lines):
                return lines
            if self.app and self.app.poll() is not None:
                raise Failure(f"the program ended while waiting for {what}")
            time.sleep(0.02)
        raise Failure(f"no {what} within {timeout} s")

    def wait_code(self, code, timeout=30):
        return self.wait(lambda lines: any(l["record"] == "entry" and l["code"] == code for l in lines),
                         timeout, f"the journal entry {code}")

    def wait_fault_shown(self, timeout=30):
        # A fault's entries carry its id as their code; the one of its
        # showing says so.
        return self.wait(lambda lines: any(l["record"] == "entry" and l["kind"] == "fault"
                                           and l["text"].endswith("проявилась") for l in lines),
                         timeout, "the fault showing")

    def outcome(self, timeout=30):
        lines = self.wait(lambda lines: lines and lines[-1]["record"] == "outcome", timeout, "the outcome")
        return lines[-1]

    def close(self):
        if self.app and self.app.poll() is None:
            self.app.kill()
            self.app.wait(10)
        self.xvfb.terminate()
        self.xvfb.wait(10)
        shutil.rmtree(self.tmp, ignore_errors=True)


def whole_cycle_correct(d):
    d.click("tare")
    d.click("start")
    d.wait_code("doseReached")
    d.click("open")
    d.wait_code("emptied")
    d.click("close")


def whole_cycle_mistaken(d):
    # The gate opened first and ПУСК given into it, no tare; then ended.
    d.click("open")
    time.sleep(0.3)
    d.click("start")
    time.sleep(1)
    d.keys("F9")


def feed_correct(d):
    d.click("tare")
    d.click("start")
    d.wait_fault_shown()
    d.click("stop")


def feed_late(d):
    d.click("tare")
    d.click("start")
    d.wait_fault_shown()
    time.sleep(2.5)  # about 12 simulated seconds at ×5
    d.click("stop")


# exercise, trainee, the run, passed, kinds of finding that must be among them
RUNS = [
    ("whole-cycle", "correct", whole_cycle_correct, True, set()),
    ("whole-cycle", "mistaken", whole_cycle_mistaken, False, {"unsafe", "omitted"}),
    ("feed-does-not-stop", "correct", feed_correct, True, set()),
    ("feed-does-not-stop", "mistaken", feed_late, False, {"late"}),
    ("no-feed", "correct", feed_correct, True, set()),
    ("no-feed", "mistaken", feed_late, False, {"late"}),
]


def exercises(d):
    problems = []
    for exercise, trainee, run, passed, kinds in RUNS:
        d.begin(exercise)
        d.keys("F8")
        started = time.monotonic()
        run(d)
        outcome = d.outcome()
        found = {finding["kind"] for finding in outcome["findings"]}
        print(f"{exercise}, {trainee} trainee: score {outcome['score']}, "
              f"{'passed' if outcome['passed'] else 'failed'}, findings {sorted(found)}, "
              f"{outcome['duration']} simulated s in {time.monotonic() - started:.1f} s", flush=True)
        if outcome["passed"] != passed:
            problems.append(f"{exercise}, {trainee}: passed is {outcome['passed']}")
        if not kinds <= found:
            problems.append(f"{exercise}, {trainee}: findings {sorted(found)} lack {sorted(kinds - found)}")
        d.stop()
    if problems:
        raise Failure("; ".join(problems))


def kill(d):
    d.begin("whole-cycle")
    d.click("tare")
    d.click("start")
    time.sleep(3)
    d.click("stop")
    stopped = time.time()
    time.sleep(1.0)
    killed_ms = time.time() * 1000
    d.stop(signal.SIGKILL)
    lines = d.lines()
    if lines and lines[-1]["record"] == "outcome":
        raise Failure("the killed attempt has an outcome")
    entries = [l for l in lines if l["record"] == "entry"]
    samples = [l for l in lines if l["record"] == "sample"]
    if not any(e["code"] == "stop" for e in entries):
        raise Failure(f"the СТОП given {time.time() - stopped:.1f} s before the kill is not on the disk")
    # At ×1 the exercise's seconds are the wall clock's since its start.
    elapsed = (killed_ms - entries[0]["utc"]) / 1000
    last = max(s["t"] for s in samples)
    print(f"killed {elapsed:.2f} s into the exercise; the last second on the disk is {last}", flush=True)
    if last < int(elapsed) - 1:
        raise Failure(f"more than a second lost: {elapsed:.2f} s run, {last} s kept")

    # The next start offers the interrupted attempt, judged on what it
    # reached; its debrief exports its journal and its report.
    d.start()
    time.sleep(0.5)
    d.keys("Return")  # the name kept from the attempt
    time.sleep(0.3)
    d.keys("shift+Tab", "space")  # from the list back to the interrupted attempt's debrief
    time.sleep(0.5)
    csv = os.path.join(d.tmp, "interrupted.csv")
    d.keys("Tab", "Tab", "Tab", "Tab", "space")  # past the steps, the plot's words, HTML: CSV
    save(d, "Сохранить журнал", csv)
    text = open(csv, encoding="utf-8-sig", newline="").read()
    rows = text.strip().split("\r\n")
    if not any(";stop;" in row or ",stop," in row for row in rows):
        raise Failure(f"the exported journal lacks the СТОП: {rows}")
    print(f"the next start debriefed the interrupted attempt: {len(rows) - 1} journal rows exported", flush=True)

    html = os.path.join(d.tmp, "interrupted.html")
    d.keys("shift+Tab", "space")  # from CSV back to HTML
    save(d, "Сохранить отчёт для печати", html)
    report = open(html, encoding="utf-8").read()
    score = re.search(r"Оценка: (\d+) из 100 — незачёт", report)
    if not score:
        raise Failure("the interrupted attempt's report has no failing score")
    # The discharge never came: the judgement finds the ОТКРЫТЬ omitted.
    if "Ожидалось: <bdi>ОТКРЫТЬ" not in report or "<bdi>Упражнение не завершено</bdi>" not in report:
        raise Failure("the interrupted attempt's report lacks its omitted ОТКРЫТЬ or its end")
    print(f"the interrupted attempt judged: score {score.group(1)}, the omitted step found", flush=True)
    if d.lines()[-1]["record"] == "outcome":
        raise Failure("the debrief wrote an outcome into the interrupted attempt's file")
    d.stop()


def save(d, title, path):
    """Answers the file dialog of that title with the path; waits for the
    file."""
    dialog = d.run(d.x11tool, "find", title, "20").strip()
    time.sleep(0.5)
    d.keys("ctrl+a", window=dialog)
    d.type(path, window=dialog)
    d.keys("Return", window=dialog)
    for _ in range(100):
        if os.path.exists(path):
            return
        time.sleep(0.1)
    raise Failure(f"nothing saved at {path} from the dialog «{title}»")


def main():
    scenario, program, x11tool, exercises_dir = sys.argv[1:5]
    for tool in ("Xvfb", "xdotool"):
        if subprocess.run(["sh", "-c", f"command -v {tool}"], capture_output=True).returncode:
            print(f"FAIL: missing: {tool} (Debian {'xvfb' if tool == 'Xvfb' else 'xdotool'})")
            return 1
    d = Desktop(program, x11tool, exercises_dir)
    shot = os.path.join(tempfile.gettempdir(), "dozator-trainer-e2e-failure.ppm")
    if os.path.exists(shot):
        os.remove(shot)
    try:
        {"exercises": exercises, "kill": kill}[scenario](d)
        print(f"trainer {scenario}: passed")
        return 0
    except (Failure, subprocess.CalledProcessError, subprocess.TimeoutExpired) as error:
        print(f"FAIL: {error}")
        if d.app:
            d.run(d.x11tool, "shot", d.trainer, shot, check=False)
            print(f"  the trainer's window at the failure: {shot}")
        log = os.path.join(d.tmp, "trainer.log")
        if os.path.exists(log):
            print("  dozator-trainer: " + open(log).read().replace("\n", "\n  dozator-trainer: "))
        return 1
    finally:
        d.close()


if __name__ == "__main__":
    sys.exit(main())
