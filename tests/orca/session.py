"""A desktop with a screen reader, for the Orca tests.

Inside the private session bus of dbus-run-session (run.sh starts it):
Xvfb on a display of its own, the AT-SPI bus launched and enabled, openbox,
Speech Dispatcher on a private socket and configuration whose only output
module writes each phrase down (phrase.sh) and takes as long as espeak-ng
would to say it, and Orca with its debug output written line by line.

One Orca runs at a time on the whole machine: Orca refuses to start while
any other process named "orca" of the same user runs (it asks pgrep, so
displays, buses and chroots do not separate them). The lock is an abstract
Unix socket, which every root that shares this machine's network sees.
"""

import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# The Debian package of every program the session runs.
PACKAGES = {
    "Xvfb": "xvfb",
    "openbox": "openbox",
    "orca": "orca",
    "speech-dispatcher": "speech-dispatcher",
    "espeak-ng": "espeak-ng",
    "xdotool": "xdotool",
    "pgrep": "procps",
}
AUDIO_PLUGIN_DIR_GLOB = "/usr/lib/*/speech-dispatcher/spd_alsa.so"
OPENBOX_CONFIG = "/etc/xdg/openbox/rc.xml"


class Failure(Exception):
    pass


class Stalled(Failure):
    """The session itself stopped moving (speech that never went quiet),
    as distinct from a check on what was said: run.sh tries such a run
    once more, printing this one."""


def check_tools():
    """Fails naming the package of the first tool that is missing."""
    import glob
    for tool, package in PACKAGES.items():
        if shutil.which(tool) is None:
            raise Failure(f"missing: {tool} (Debian package {package})")
    if not glob.glob(AUDIO_PLUGIN_DIR_GLOB):
        raise Failure("missing: Speech Dispatcher's ALSA output "
                      "(Debian package speech-dispatcher-audio-plugins)")
    try:
        import gi  # noqa: F401
    except ImportError:
        raise Failure("missing: PyGObject (Debian package python3-gi)")


class MachineLock:
    """Held while this process lives: an abstract socket's name is unique
    per network namespace, which the roots of make test-debian share."""

    NAME = "\0dozator-orca-test"

    def __init__(self, timeout):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        deadline = time.monotonic() + timeout
        while True:
            try:
                self.sock.bind(self.NAME)
                return
            except OSError:
                if time.monotonic() > deadline:
                    raise Failure(f"another Orca test held the machine's lock for {timeout} s")
                time.sleep(0.5)


def other_orcas():
    """Orcas of this user that are not ours: they would make ours refuse."""
    out = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                         capture_output=True, text=True).stdout
    return [int(p) for p in out.split()]


# Seconds a letter takes at Orca's rate, about, for a phrase not yet measured.
LETTER_SECONDS = 0.07


class SpeechLog:
    """The phrases the module has begun, read from its file.

    Each entry is (start, seconds, text, finished): finished is False for a
    phrase cut off by a key (the module killed it in its sleep). A phrase
    begins when the module takes it ("begin"); its length comes a moment
    later ("say"), once espeak-ng has measured it, and until then is
    reckoned from its letters."""

    def __init__(self, path):
        self.path = path

    def entries(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            return []
        out = []
        measured = True  # whether the last entry's "say" has come
        for line in lines:
            parts = line.split(" ", 3)
            if len(parts) >= 2 and parts[1] == "begin":
                text = line.split(" ", 2)[2] if len(parts) > 2 else ""
                out.append([float(parts[0]), LETTER_SECONDS * len(text), text, False])
                measured = False
            elif len(parts) >= 3 and parts[1] == "say":
                if measured or not out:
                    out.append([float(parts[0]), float(parts[2]), parts[3] if len(parts) > 3 else "", False])
                else:  # from here it is spoken for that long
                    out[-1][0:2] = [float(parts[0]), float(parts[2])]
                measured = True
            elif len(parts) >= 2 and parts[1] == "done" and out:
                out[-1][3] = True
        return [tuple(e) for e in out]

    def mark(self):
        return len(self.entries())

    def since(self, mark):
        return self.entries()[mark:]

    def text_since(self, mark):
        return " | ".join(e[2] for e in self.since(mark))

    def speaking(self, now=None):
        """Whether a phrase may still be under way: the last one begun has
        neither finished nor run past its length."""
        now = time.time() if now is None else now
        entries = self.entries()
        if not entries:
            return False
        start, seconds, _, finished = entries[-1]
        return not finished and now < start + seconds + 0.5

    def last_change(self):
        try:
            return os.stat(self.path).st_mtime
        except FileNotFoundError:
            return 0.0


class Session:
    def __init__(self, tmp, name):
        self.tmp = tmp
        self.name = name
        self.procs = []
        self.speech = SpeechLog(os.path.join(tmp, "speech.log"))
        self.env = dict(os.environ)
        home = os.path.join(tmp, "home")
        runtime = os.path.join(tmp, "runtime")
        os.makedirs(home, exist_ok=True)
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.env.update(HOME=home, XDG_RUNTIME_DIR=runtime,
                        XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"),
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"))
        for key in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "SPEECHD_ADDRESS"):
            self.env.pop(key, None)
        self.orca = None
        self.speechd = None
        self.lock_wait = 0.0

    # --- start-up -------------------------------------------------------

    def spawn(self, argv, log, **kw):
        out = open(os.path.join(self.tmp, log), "w")
        p = subprocess.Popen(argv, stdout=out, stderr=subprocess.STDOUT, env=kw.pop("env", self.env),
                             stdin=subprocess.DEVNULL, **kw)
        self.procs.append(p)
        return p

    def start_xvfb(self):
        r, w = os.pipe()
        p = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                             pass_fds=(w,), stdout=subprocess.DEVNULL,
                             stderr=open(os.path.join(self.tmp, "xvfb.log"), "w"))
        os.close(w)
        self.procs.append(p)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                raise Failure("Xvfb did not start: " + open(os.path.join(self.tmp, "xvfb.log")).read())
            number += chunk
        os.close(r)
        self.env["DISPLAY"] = ":" + number.decode().strip()

    def enable_atspi(self):
        """Gives the bus's activated services the display, then turns the
        accessibility bus on (org.a11y.Status.IsEnabled), which launches it."""
        import gi
        gi.require_version("Gio", "2.0")
        from gi.repository import Gio, GLib
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        names = ("DISPLAY", "HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME")
        bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "UpdateActivationEnvironment",
                      GLib.Variant("(a{ss})", ({k: self.env[k] for k in names},)), None, 0, 10000, None)
        bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                      None, 0, 10000, None)
        address = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                None, GLib.VariantType("(s)"), 0, 10000, None).unpack()[0]
        if not address:
            raise Failure("the AT-SPI bus did not start (Debian package at-spi2-core)")

    def start_openbox(self):
        argv = ["openbox", "--sm-disable"]
        config = self.openbox_config()
        if config:
            argv += ["--config-file", config]
        self.spawn(argv, "openbox.log")
        time.sleep(0.5)

    def openbox_config(self):
        """Openbox's own configuration without its keys that are Orca's:
        Debian's openbox (3.6) sends the window to another desktop on
        Shift+Alt and an arrow, which are Orca's table navigation keys.
        None where the system has no configuration to start from."""
        try:
            with open(OPENBOX_CONFIG, encoding="utf-8") as f:
                text = f.read()
        except FileNotFoundError:
            return None
        text = re.sub(r'<keybind key="S-A-(Left|Right|Up|Down)">.*?</keybind>', "", text, flags=re.S)
        path = os.path.join(self.tmp, "openbox-rc.xml")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def start_speechd(self):
        conf = os.path.join(self.tmp, "speechd")
        os.makedirs(os.path.join(conf, "modules"), exist_ok=True)
        os.makedirs(os.path.join(self.tmp, "speechd-log"), exist_ok=True)
        sock = os.path.join(self.tmp, "speechd.sock")
        with open(os.path.join(conf, "speechd.conf"), "w") as f:
            f.write(f'''LogLevel 3
LogDir "{self.tmp}/speechd-log"
DefaultVolume 100
DefaultLanguage "ru"
SymbolsPreproc "char"
SymbolsPreprocFile "gender-neutral.dic"
SymbolsPreprocFile "font-variants.dic"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "emojis.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
# The generic module plays nothing itself, but opens the audio output at
# start: ALSA's null device needs no sound card.
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "phrases" "sd_generic" "phrases.conf"
DefaultModule phrases
''')
        # Every language is passed on as UTF-8 (the module recodes any it
        # is not told about to Latin-1); the length is that of the Russian
        # voice, the console's language.
        languages = "\n".join(f'GenericLanguage "{code}" "ru" "utf-8"'
                              for code in ("ru", "ru-ru", "en", "en-us", "en-gb", "c", "posix"))
        with open(os.path.join(conf, "modules", "phrases.conf"), "w") as f:
            f.write(f'''GenericExecuteSynth "{HERE}/phrase.sh \\'$DATA\\' \\'$LANGUAGE\\' \\'$RATE\\' {self.speech.path}"
GenericCmdDependency "espeak-ng"
GenericMaxChunkLength 2000
GenericDelimiters ""
{languages}
AddVoice "ru" "MALE1" "ru"
DefaultVoice "ru"
GenericRateAdd 175
GenericRateMultiply 100
GenericRateForceInteger 1
''')
        self.speechd = self.spawn(["speech-dispatcher", "-s", "-C", conf, "-S", sock, "-c", "unix_socket",
                                   "-t", "0", "-P", os.path.join(self.tmp, "speechd.pid"),
                                   "-L", os.path.join(self.tmp, "speechd-log")], "speechd.out")
        for _ in range(100):
            if os.path.exists(sock):
                break
            time.sleep(0.1)
        else:
            raise Failure("Speech Dispatcher did not start: " + self.log_tail("speechd-log/speech-dispatcher.log"))
        # Orca's client, and nothing else, reaches this one.
        self.env["SPEECHD_ADDRESS"] = "unix_socket:" + sock

    def start_orca(self, lock_timeout=900):
        waited = time.monotonic()
        self.lock = MachineLock(lock_timeout)
        self.lock_wait = time.monotonic() - waited
        deadline = time.monotonic() + 60
        while other_orcas():
            if time.monotonic() > deadline:
                raise Failure(f"another user's process named orca runs: {other_orcas()}")
            time.sleep(0.5)
        prefs = os.path.join(self.tmp, "orca-prefs")
        os.makedirs(prefs, exist_ok=True)
        self.orca_debug = os.path.join(self.tmp, "orca-debug.out")
        self.orca = self.spawn([sys.executable, os.path.join(HERE, "orca_line_buffered.py"),
                                "--user-prefs", prefs, "--debug-file", self.orca_debug],
                               "orca.out")
        # Ready when it has said that it is on.
        self.wait_for(lambda text: text.strip() != "", 0, 60, "Orca's first words")
        self.wait_quiet()

    def start(self):
        check_tools()
        self.start_xvfb()
        self.enable_atspi()
        self.start_openbox()
        self.start_speechd()
        self.start_orca()

    # --- speech ---------------------------------------------------------

    def wait_quiet(self, quiet=2.5, timeout=60):
        """Until no phrase is under way and none has begun for `quiet` s."""
        deadline = time.monotonic() + timeout
        while True:
            now = time.time()
            if not self.speech.speaking(now) and now - self.speech.last_change() >= quiet:
                return
            # Checked once more after the deadline: a loaded machine can
            # leave this process asleep past it.
            if time.monotonic() >= deadline:
                break
            time.sleep(0.1)
        raise Stalled(f"speech did not stop within {timeout} s: "
                      + self.speech.text_since(max(0, self.speech.mark() - 5)) + "\n" + self.stall_report())

    def stall_report(self):
        """What a stalled run needs explained: the speech log's last lines
        with their age, and when Orca last wrote its debug output."""
        now = time.time()
        lines = []
        try:
            with open(self.speech.path, encoding="utf-8", errors="replace") as f:
                tail = f.read().splitlines()[-12:]
        except FileNotFoundError:
            tail = []
        for line in tail:
            stamp, _, rest = line.partition(" ")
            try:
                lines.append(f"  {float(stamp) - now:+8.2f} s  {rest}")
            except ValueError:
                lines.append(f"  {line}")
        try:
            orca_age = f"{now - os.stat(self.orca_debug).st_mtime:.1f} s ago"
        except (AttributeError, FileNotFoundError):
            orca_age = "never"
        alive = "not started" if self.orca is None else "running" if self.orca.poll() is None else "ended"
        return ("--- the speech log's last lines (seconds from now):\n" + "\n".join(lines)
                + f"\n--- Orca {alive}, its debug output last written {orca_age}; load {os.getloadavg()}")

    def wait_for(self, predicate, mark, timeout, what):
        """Until the phrases since `mark`, joined, satisfy `predicate`."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if predicate(self.speech.text_since(mark)):
                return self.speech.text_since(mark)
            self.check_alive()
            time.sleep(0.1)
        raise Failure(f"not heard within {timeout} s: {what}; heard: «{self.speech.text_since(mark)}»")

    def wait_for_entry(self, predicate, mark, timeout):
        """Until a phrase begun since `mark` satisfies `predicate`; returns
        its index in the log."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for index, entry in enumerate(self.speech.entries()[mark:], mark):
                if predicate(entry[2]):
                    return index
            self.check_alive()
            time.sleep(0.05)
        raise Failure(f"no such phrase within {timeout} s; heard: «{self.speech.text_since(mark)}»")

    def wait_entry_spoken(self, index):
        """Until the phrase at `index` has been spoken to its end, or cut off."""
        while True:
            entries = self.speech.entries()
            start, seconds, _, finished = entries[index]
            if finished or len(entries) > index + 1 or time.time() > start + seconds + 0.5:
                return
            time.sleep(0.05)

    def check_alive(self):
        if self.orca is not None and self.orca.poll() is not None:
            raise Failure(f"Orca ended ({self.orca.returncode}): " + self.log_tail("orca.out"))

    # --- keys -----------------------------------------------------------

    def key(self, *keys, delay_ms=30):
        subprocess.run(["xdotool", "key", "--delay", str(delay_ms), *keys], env=self.env, check=True)

    def key_down(self, key):
        subprocess.run(["xdotool", "keydown", key], env=self.env, check=True)

    def key_up(self, key):
        subprocess.run(["xdotool", "keyup", key], env=self.env, check=True)

    def press(self, key, timeout=30, first=6.0, quiet=2.5):
        """Presses a key, waits for the speech it causes to begin (at most
        `first` s: Orca can take seconds on a busy machine) and to end
        (`quiet` s without a new phrase), and returns the phrases heard
        since the press."""
        mark = self.speech.mark()
        self.key(key)
        deadline = time.monotonic() + first
        while self.speech.mark() == mark and time.monotonic() < deadline:
            time.sleep(0.1)
        self.wait_quiet(quiet=quiet, timeout=timeout)
        return self.speech.text_since(mark)

    def tab_to(self, name, key="Tab", most=8):
        """Tabs until the focus speech begins with `name`, as a listener
        finds a command by ear; returns what that Tab said."""
        heard = []
        for _ in range(most):
            said = self.press(key)
            heard.append(said)
            if starts_phrase(said, name):
                return " || ".join(heard)
        raise Failure(f"{most} presses of {key} never reached «{name}»: " + " || ".join(heard))

    # --- shut-down ------------------------------------------------------

    def log_tail(self, name, lines=30):
        try:
            with open(os.path.join(self.tmp, name), errors="replace") as f:
                return "\n".join(f.read().splitlines()[-lines:])
        except FileNotFoundError:
            return "(no " + name + ")"

    def stop(self):
        """Orca first: stopped after Speech Dispatcher, its shut-down waits
        on the lost connection and can start a system Speech Dispatcher."""
        ordered = ([self.orca] if self.orca else []) + ([self.speechd] if self.speechd else [])
        ordered += [p for p in reversed(self.procs) if p not in ordered]
        for p in ordered:
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


def utterances(text):
    """The utterances of a text joined by text_since (" | ") or tab_to (" || ")."""
    return re.split(r"\s*\|\|?\s*", text)


def starts_phrase(text, name):
    """Whether one of the utterances in `text` begins with the word `name`."""
    return any(re.match(rf"\s*{re.escape(name)}\b", part) for part in utterances(text))


SPELLED_OUT = re.compile(r"(?:\b[А-ЯЁA-Z]\b[ ,.]+){3,}")


def spelled_out(text):
    """A word spoken letter by letter: three or more single letters in a row."""
    return SPELLED_OUT.search(text)
