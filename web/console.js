// The console's page is drawn by its HTML and CSS alone; this script binds
// the weigher's core (WebAssembly), which holds every rule, to it: it
// forwards the one-second tick and the operator's commands to the core and
// shows the display records the core returns, as the desktop window does.
// Until the core is bound the console is inert: clicks, taps and keys do
// nothing. What fails to load is said in Russian, in an alert.
//
// The site's build puts the regional reader (regional.js) before this file
// inside one function, as `regionalModule(module)` and its `regional`; the
// core's factory, createDozatorCore, is the only global, since a page opened
// from disk cannot load modules. The core's script is fetched and run only
// once the markup's first frame is out: a preload of it would share the
// network and the processor with the font and the pictures of that frame.
"use strict";

var TICK_MS = 1000;

var byId = function (id) { return document.getElementById(id); };
var page = document.querySelector(".window");
var canvas = byId("Canvas");
// The commands in the order Tab visits them.
var commandButtons = page.dataset.tabOrder.split(" ").map(byId);
var weightPanel = byId("WeightPanel");
var weightCaption = weightPanel.querySelector(".caption");
var weightSpoken = weightPanel.querySelector(".unseen");
var weightAnnounced = byId("WeightAnnounced");
var heading = byId("Heading");
var shape = byId("CmpntShape");
var clock = byId("StatusPanel1").querySelector(".status-text");

var core = null;  // bound once the module has started
// The core this page runs, its files' path without ".js": the console's
// own, or another with the same exports (the trainer's page names its own
// on the script element).
var coreFiles = document.currentScript && document.currentScript.dataset.core || "core/dozator_core";
var shown = null;  // the records as last shown

// --- The core ----------------------------------------------------------------

// A failure to load names the file that failed.
function LoadError(file, cause) {
  this.file = file;
  this.message = withoutRebuildAdvice(cause && cause.message || String(cause));
}

// The core's runtime ends every abort's message, a WebAssembly file that
// cannot be compiled among them, with the compiler's advice to rebuild,
// which tells the operator nothing; the reason before it stays. Emscripten
// 3.1.6 (Debian 12) writes "-s ASSERTIONS=1", 3.1.69 (Debian 13)
// "-sASSERTIONS".
function withoutRebuildAdvice(message) {
  return message.replace(/\s*Build with -s ?ASSERTIONS(=1)? for more info\.?$/, "");
}

// The core's factory, from its script: served, the one that fetches the
// .wasm beside it; from disk (file://) the browser refuses to fetch the
// .wasm, so the copy with the WebAssembly embedded is loaded instead.
// A script that arrives cut short or damaged still "loads": its error
// goes to the window, and it defines no factory.
function coreFactory() {
  var fromDisk = location.protocol === "file:";
  var file = coreFiles + (fromDisk ? "_embedded.js" : ".js");
  return new Promise(function (resolve, reject) {
    var script = document.createElement("script");
    var thrown = null;
    function onError(event) {
      // From disk the browser hides the error's text and file ("Script
      // error."); only the core's script runs meanwhile.
      if (!event.filename || event.filename === script.src) thrown = event.error || event.message;
    }
    function settle() {
      window.removeEventListener("error", onError);
    }
    window.addEventListener("error", onError);
    script.src = file;
    script.onload = function () {
      settle();
      if (thrown !== null || typeof createDozatorCore !== "function")
        return reject(new LoadError(file, thrown || "the script defines no createDozatorCore"));
      resolve({ file: fromDisk ? file : coreFiles + ".wasm", create: createDozatorCore });
    };
    script.onerror = function () {
      settle();
      reject(new LoadError(file, "the script did not load"));
    };
    document.head.appendChild(script);
  });
}

function loadCore() {
  return coreFactory().then(function (factory) {
    return new Promise(function (resolve) { resolve(factory.create()); })
      .catch(function (error) { throw new LoadError(factory.file, error); });
  });
}

// The caption font, preloaded by the markup: the console is not worked
// before its captions can be read.
function loadFont() {
  var link = document.querySelector("link[rel=preload][as=font]");
  if (!link || !document.fonts || !document.fonts.load) return Promise.resolve();
  var family = getComputedStyle(document.body).fontFamily.split(",")[0];
  var file = link.getAttribute("href");
  return document.fonts.load("700 12px " + family).then(function (faces) {
    if (!faces.length) throw new LoadError(file, "the font did not load");
  }, function (error) { throw new LoadError(file, error); });
}

function bindCore(module) {
  var n = "number", s = "string";
  var time = [n, n, n, n, n, n, n, n];
  return {
    settings: module.cwrap("dz_settings", null, [s, s, s, s, s]),
    settingsNames: module.cwrap("dz_settings_names", null, [s, s]),
    create: module.cwrap("dz_create", null, time),
    tick: module.cwrap("dz_tick", null, time),
    command: module.cwrap("dz_command", null, [s]),
    records: module.cwrap("dz_records", s, []),
  };
}

// The local date and time, broken down in the browser's time zone.
function localTime() {
  var now = new Date();
  return [now.getFullYear(), now.getMonth() + 1, now.getDate(), now.getDay(),
          now.getHours(), now.getMinutes(), now.getSeconds(), now.getMilliseconds()];
}

// The browser's language; "" where it gives none.
function language() { return navigator.language || ""; }

// Before the weigher is created only its readout's decimal separator is
// needed; where it cannot be had ("") the core's default stands. Read here
// or, as source text, in the helper thread.
function decimalSeparator(language) {
  try {
    return regional.decimalSeparator(language || undefined);
  } catch (error) {
    return "";
  }
}

// The language's Intl conventions, which the clock needs from the first
// tick on; null where they cannot be had. Read here or in the helper.
function regionalSettings(language) {
  try {
    return regional.read(language || undefined);
  } catch (error) {
    return null;
  }
}

// Gives the core the clock's settings; with none, the core's defaults stand
// (as on the desktop without a locale). Names go in as one list a kind,
// joined by the unit separator.
function applySettings(settings) {
  if (!settings) {
    core.settings("", "", "", "", "");
    return;
  }
  core.settings(settings.decimalSeparator, settings.shortDatePattern,
                settings.longTimePattern, settings.am, settings.pm);
  core.settingsNames("ShortMonthNames", settings.shortMonthNames.join("\u001f"));
  core.settingsNames("LongMonthNames", settings.longMonthNames.join("\u001f"));
  core.settingsNames("ShortDayNames", settings.shortDayNames.join("\u001f"));
  core.settingsNames("LongDayNames", settings.longDayNames.join("\u001f"));
}

function readSettingsHere() { applySettings(regionalSettings(language())); }
function separatorHere() { return decimalSeparator(language()); }

// --- Showing the records -------------------------------------------------------

// The readout's text changes with every step, so it alone is centred here,
// as the desktop centres a caption: (width - advance) / 2, whole pixels,
// the advance rounded; the text may run over the rings.
function centreReadout() {
  // Measured on screen, so unscaled by the zoom a touch screen's fit sets.
  var zoom = parseFloat(getComputedStyle(canvas).zoom) || 1;
  var advance = Math.round(weightCaption.getBoundingClientRect().width / zoom);
  weightCaption.style.left = Math.trunc((weightPanel.offsetWidth - advance) / 2) + "px";
}
// A text measured before the caption font arrived is measured again once
// it has.
if (document.fonts) {
  document.fonts.addEventListener("loadingdone", function () { if (shown) centreReadout(); });
}

function showCommand(button, record, old) {
  if (old && record.raised === old.raised && record.enabled === old.enabled) return;
  button.classList.toggle("raised", record.raised);
  if (button.disabled === record.enabled) {
    button.disabled = !record.enabled;
    // A release lost while disabled must not complete an old press.
    if (!record.enabled) press.forget(button);
  }
}

function show(records) {
  var old = shown || {};
  var focusedIndex = commandButtons.indexOf(document.activeElement);

  if (records.WeightPanelCaption !== old.WeightPanelCaption) {
    weightCaption.textContent = records.WeightPanelCaption;
    centreReadout();
    // What a reader reads: the name and the weight, in one piece of text.
    weightSpoken.textContent =
      weightPanel.dataset.spoken.replace("{weight}", records.WeightPanelCaption.trim());
  }
  if (records.WeightPanelTop !== old.WeightPanelTop)
    weightPanel.style.top = records.WeightPanelTop + "px";
  if (records.CmpntShapeTop !== old.CmpntShapeTop)
    shape.style.top = records.CmpntShapeTop + "px";
  if (records.CmpntShapeHeight !== old.CmpntShapeHeight)
    shape.style.height = Math.max(0, records.CmpntShapeHeight) + "px";
  if (records.ClockText !== old.ClockText) clock.textContent = records.ClockText;
  Object.keys(records.commands).forEach(function (name) {
    showCommand(byId(name), records.commands[name], old.commands && old.commands[name]);
  });
  Object.keys(records.visible).forEach(function (name) {
    if (!old.visible || records.visible[name] !== old.visible[name])
      byId(name).hidden = !records.visible[name];
  });

  // What the rule just run did is told once: nothing while the load moves,
  // one phrase when a motion ends or a command changes the load.
  var told = records.Announcement;

  // A command that disabled the focused panel hands the focus on to the
  // next enabled one, once, from the final state. A phrase that comes with
  // it is read with the focus, as the new focus's description: a live
  // region's message and the focus speech would cut each other off (Orca
  // 43 presents both at once, interrupting).
  if (focusedIndex >= 0 && commandButtons[focusedIndex].disabled && !handingOn) {
    var next = nextEnabled(focusedIndex, 1);
    if (next) {
      if (told) handOnTelling(commandButtons[focusedIndex], next, told);
      else next.focus();
      told = "";
    }
  }
  if (told) announce(told);
  shown = records;
}

// The commands' own descriptions, kept while a phrase stands in for one.
var ownDescriptions = new Map();

function describe(button, text) {
  var description = byId(button.id + "Hint");
  if (!ownDescriptions.has(description)) ownDescriptions.set(description, description.textContent);
  description.textContent = text;
  referAfresh(button);
}

// A command told something with the focus says its own description again
// once the focus has left it.
function describeOwn(button) {
  var description = byId(button.id + "Hint");
  if (!ownDescriptions.has(description) || description.textContent === ownDescriptions.get(description))
    return;
  description.textContent = ownDescriptions.get(description);
  referAfresh(button);
}

// The descriptions' texts are hidden, outside the accessibility tree, and
// Chromium (156) does not see a change there until the button is looked at
// again for another reason, such as the focus arriving, and then reports
// the new description after the focus move. Naming the text afresh makes it
// look at the button now.
function referAfresh(button) {
  var reference = button.getAttribute("aria-describedby");
  button.removeAttribute("aria-describedby");
  button.setAttribute("aria-describedby", reference);
}

// The phrase is the next command's description a while before the focus
// moves there. Chromium (156) sends the accessibility tree's changes at
// most every 150 ms, at once only when the focus moves; a description
// changed in the batch that moves the focus is reported after the focus
// move, and Orca 43 says it again after the focus speech that has just
// said it. Reported while another command has the focus, it is passed over.
// A Tab pressed meanwhile takes the focus on from the disabled command
// itself, and the phrase stays unsaid.
var DESCRIBED_BEFORE_FOCUS_MS = 250;
var handingOn = null;  // the command the focus is leaving, meanwhile

function handOnTelling(from, next, text) {
  describe(next, text);
  handingOn = from;
  setTimeout(function () {
    handingOn = null;
    var focus = document.activeElement;
    if ((focus === from || focus === document.body) && !next.disabled) next.focus();
    else if (focus !== next) describeOwn(next);
  }, DESCRIBED_BEFORE_FOCUS_MS);
}

// Where the focus stays, the phrase goes to the polite live region; the
// same phrase again is told again.
function announce(text) {
  if (weightAnnounced.textContent === text) weightAnnounced.textContent = "";
  weightAnnounced.textContent = text;
}

function refresh() { show(JSON.parse(core.records())); }

function command(button) {
  core.command(button.id);
  refresh();
}

// --- The one-second timer ------------------------------------------------------

// Calls onDue every `period` ms from now; a late call is not made up: the
// next is due at the next whole period still ahead. It runs in the page or,
// as its source text, in the tick worker.
function runTicks(period, onDue) {
  var due = performance.now() + period;
  function arm() { setTimeout(fire, Math.max(0, due - performance.now())); }
  function fire() {
    onDue();
    var now = performance.now();
    due += period;
    if (due <= now) due += Math.ceil((now - due + 1) / period) * period;
    arm();
  }
  arm();
}

function tick() {
  core.tick.apply(null, localTime());
  refresh();
}

// --- The helper thread -----------------------------------------------------------

// A dedicated worker says when a tick is due and reads the browser's
// regional settings:
//   - Browsers throttle the timers of a hidden tab's page to about one a
//     minute after a few minutes (Chromium's intensive throttling, Firefox's
//     budget throttling); a worker's timers are exempt, so a batch goes on
//     in a background tab as the desktop's goes on in a minimised window.
//   - A page's first use of Intl loads the browser's locale data, which
//     takes from tens to hundreds of milliseconds; in the worker it holds
//     neither the first frame nor a tap.
// It is made from a Blob URL, since Chromium refuses `new Worker("file")`
// on a page opened from disk. Without workers (or where they are replaced,
// as the tests' clock does) the page does both itself.
//
// This runs inside the worker, after `regional`, `runTicks`,
// `decimalSeparator` and `regionalSettings`, with the page's language (the
// page's own reading of it, which is the browser's). The page says "start"
// when the weigher is created and sends the language again when it changes.
function helperMain(period, language) {
  function readSettings(language) {
    postMessage({ separator: decimalSeparator(language) });
    postMessage({ settings: regionalSettings(language) });
  }
  addEventListener("message", function (event) {
    if (event.data === "start") runTicks(period, function () { postMessage({ due: true }); });
    else readSettings(event.data.language);
  });
  readSettings(language);
}

function startHelper() {
  if (typeof Worker !== "function" || typeof Blob !== "function") return null;
  var source = "var module = { exports: {} };\n(" + regionalModule + ")(module);\n" +
               "var regional = module.exports;\n" +
               [runTicks, decimalSeparator, regionalSettings].join("\n") + "\n" +
               "(" + helperMain + ")(" + TICK_MS + ", " + JSON.stringify(language()) + ");\n";
  try {
    return new Worker(URL.createObjectURL(new Blob([source], { type: "text/javascript" })));
  } catch (error) {
    return null;
  }
}

var helper = null;
var settingsKept;  // settings that came before the weigher was created
var lastTick = 0;

// Starts the helper; gives the decimal separator, from the helper or,
// without one, read here in a task of its own while the core still loads.
// A helper that cannot start (a policy forbids it) hands everything back
// to the page.
function startHelperThread() {
  helper = startHelper();
  return new Promise(function (resolve) {
    if (!helper) return resolve(inTaskOfItsOwn(separatorHere)());
    helper.onmessage = function (event) {
      var data = event.data;
      if ("separator" in data) resolve(data.separator);
      else if ("settings" in data) receiveSettings(data.settings);
      else if (data.due) onHelperDue();
    };
    helper.onerror = function (event) {
      event.preventDefault();
      helper.terminate();
      helper = null;
      resolve(inTaskOfItsOwn(separatorHere)());
      if (core) {
        runTicks(TICK_MS, tick);
        readSettingsHere();
      }
    };
  });
}

function receiveSettings(settings) {
  if (core) applySettings(settings);
  else settingsKept = settings;
}

// Messages queued while the page was frozen arrive together: one tick, not
// the ones missed.
function onHelperDue() {
  var now = performance.now();
  if (now - lastTick < TICK_MS / 2) return;
  lastTick = now;
  tick();
}

function startTicks() {
  if (!helper) return runTicks(TICK_MS, tick);
  lastTick = performance.now();
  helper.postMessage("start");
}

// --- Pointer: a press and a release on the same panel ---------------------------

// Two taps on a command this close together are a double tap, one click,
// as on the desktop (its toolkit's default double-click interval).
var DOUBLE_TAP_MS = 400;

var press = {
  down: new Map(),  // pointerId -> { button, ignored }
  lastTap: null,    // { button, time } of the press of the last tap that acted
  forget: function (button) {
    press.down.forEach(function (p, id) { if (p.button === button) press.down.delete(id); });
  },
};

function onPointerDown(event) {
  var button = event.currentTarget;
  if (!core || event.button !== 0 || button.disabled) return;
  press.down.set(event.pointerId, {
    button: button,
    ignored: secondTap(event, button),
    touch: event.pointerType === "touch",
    time: event.timeStamp,
  });
  // The release goes to the pressed panel wherever it happens; touch
  // does this by itself.
  try { button.setPointerCapture(event.pointerId); } catch (e) { /* already released */ }
}

// A press anywhere but on the command last tapped ends a double tap.
function forgetTapElsewhere(event) {
  var last = press.lastTap;
  if (last && !last.button.contains(event.target)) press.lastTap = null;
}

// A tap's pointer events carry no tap count, and the mouse events that
// follow it come after its release: the second tap of a double tap is told
// by time, as the desktop tells it, from the press of a tap that acted. A
// third tap is a new press again.
function secondTap(event, button) {
  if (event.pointerType !== "touch") return false;
  var last = press.lastTap;
  press.lastTap = null;
  return last !== null && last.button === button && event.timeStamp - last.time < DOUBLE_TAP_MS;
}

// The mouse (and pen) events that follow a press carry the browser's
// click count: the second press of a double click is not a new press, so
// a double click acts once.
function onMouseDown(event) {
  if (event.detail > 1 && event.detail % 2 === 0) {
    press.down.forEach(function (p) { if (p.button === event.currentTarget) p.ignored = true; });
  }
}

function onPointerUp(event) {
  var p = press.down.get(event.pointerId);
  if (!p || event.button !== 0) return;
  press.down.delete(event.pointerId);
  var button = p.button;
  if (p.ignored || button.disabled) return;
  var r = button.getBoundingClientRect();
  if (event.clientX >= r.left && event.clientX < r.right &&
      event.clientY >= r.top && event.clientY < r.bottom) {
    if (p.touch) press.lastTap = { button: button, time: p.time };
    command(button);
  }
}

function onPointerCancel(event) { press.down.delete(event.pointerId); }

// Clicks from pointers are handled above and the keyboard below; a click
// with no pointer behind it (detail 0) comes from assistive technology
// pressing the button, and acts.
function onClick(event) {
  event.preventDefault();
  var button = event.currentTarget;
  if (core && event.detail === 0 && !button.disabled) command(button);
}

// --- Keyboard --------------------------------------------------------------------

function nextEnabled(from, step) {
  var count = commandButtons.length;
  for (var i = 1; i <= count; ++i) {
    var candidate = commandButtons[((from + step * i) % count + count) % count];
    if (!candidate.disabled) return candidate;
  }
  return null;
}

// Space and Enter (keypad Enter too) give the focused command, as on the
// desktop, and nothing with Shift, Ctrl, Alt or Meta held; the browser's own
// press of the button never happens. Tab is the browser's: it visits the
// enabled commands in their order, then leaves the console.
function onKeyDown(event) {
  var index = commandButtons.indexOf(document.activeElement);
  if (event.key === "Tab" && index < 0) return tabFromNothing(event);
  if (index < 0 || (event.key !== " " && event.key !== "Enter")) return;
  event.preventDefault();
  if (event.shiftKey || event.ctrlKey || event.altKey || event.metaKey) return;
  // One command per press: the keyboard's auto-repeat does nothing.
  if (core && !event.repeat && !commandButtons[index].disabled) command(commandButtons[index]);
}

// With no command focused, Tab goes to the first available command and
// Shift+Tab to the last, as on the desktop. The browser would start from
// the last place pressed: Chromium (156) moves its sequential focus
// navigation starting point to a pressed element even when the press is
// cancelled and the focus stays, so after a click on ПУСК Shift+Tab would
// leave the page. So the walk is started from an element just before the
// commands (the page's heading) or just after them (the announcements): it
// takes the focus and gives it up in the same task, which assistive
// technology, reading the focus once the task is over, never sees; the
// browser's own Tab then moves the focus, once. (Moving the focus to the
// command from here, inside the key press, lost that first focus change
// for Orca 43 with Chromium: it was not spoken.) The element is focusable
// for that moment alone: Orca 43, reading the page aloud when a Tab comes,
// puts its caret back on the heading, and Chromium then gives a focusable
// heading the focus, away from the command the Tab has just reached.
function tabFromNothing(event) {
  if (!core || event.ctrlKey || event.altKey || event.metaKey) return;
  var from = event.shiftKey ? weightAnnounced : heading;
  from.tabIndex = -1;
  from.focus({ preventScroll: true });
  from.blur();
  from.removeAttribute("tabindex");
}

// Orca 43 reads the page aloud on load; a key stops it, and it puts its
// caret back where it was reading, outside the commands. Chromium (156)
// then moves the focus there, to nothing, just after a Tab has brought it
// to a command, which is never spoken. A command a Tab has just reached
// takes back a focus lost to nothing within this time. The caret can come
// back while that Tab's own tasks still run; a Tab's own move to nothing
// (out of the page) is the loss of a command an earlier Tab reached.
var TABBED_FOCUS_KEPT_MS = 1000;

// A command given the focus back, unless the page has lost it meanwhile,
// or another element (or the user) has taken it, or the command is disabled.
function focusAgainIfLost(button) {
  if (document.activeElement === document.body && document.hasFocus() && !button.disabled)
    button.focus({ preventScroll: true });
}

function keepTabbedFocus() {
  var tabs = 0;  // Tab key presses so far
  var tabbing = false;  // from a Tab's key press until the task after it
  var reached = null;  // the command a Tab reached, when, and by which Tab
  document.addEventListener("keydown", function (event) {
    if (event.key !== "Tab") return;
    tabs += 1;
    tabbing = true;
    inTaskOfItsOwn(function () { tabbing = false; })();
  }, true);
  document.addEventListener("focusin", function (event) {
    if (tabbing && commandButtons.indexOf(event.target) >= 0)
      reached = { button: event.target, at: performance.now(), tab: tabs };
  });
  commandButtons.forEach(function (button) {
    button.addEventListener("blur", function (event) {
      var tabsOwnMove = tabbing && reached && reached.tab !== tabs;
      if (tabsOwnMove || event.relatedTarget || !reached || reached.button !== button ||
          performance.now() - reached.at > TABBED_FOCUS_KEPT_MS)
        return;
      inTaskOfItsOwn(function () { focusAgainIfLost(button); })();
    });
  });
}

// Orca 43 does not speak a command that a Tab from the browser's own
// controls brings the focus to when Chromium (156) reports the command's
// focus before the document's: the focus comes from another document, so
// Orca moves its own there without a word and then has nothing new to say.
// Reported after the document's, the command is spoken. So a command that
// gets the focus together with the page (Chromium gives the two in either
// order), by no key or press on the page, gives it to the page at once and
// takes it back once that has been reported. A command that had the focus
// when the page lost it (the user switching windows) keeps it as it is, and
// so does a command focused later, such as by a screen reader's browse mode.
var ARRIVAL_MS = 100;  // the page's focus and the command's come together
var ARRIVAL_REPORTED_MS = 300;

function speakArrivalFromBrowser() {
  var pageFocusedAt = null;  // when the page last got the focus
  var commandFocusedAt = null;  // when a command last got it by no key or press here
  var focusedWhenLeft = null;  // what had the focus when the page lost it
  function lately(time) { return time !== null && performance.now() - time <= ARRIVAL_MS; }
  function arrived(button) {
    pageFocusedAt = commandFocusedAt = null;
    if (button === focusedWhenLeft) return;
    button.blur();
    setTimeout(function () { focusAgainIfLost(button); }, ARRIVAL_REPORTED_MS);
  }
  window.addEventListener("blur", function (event) {
    if (event.target === window) focusedWhenLeft = document.activeElement;
  });
  window.addEventListener("focus", function (event) {
    if (event.target !== window) return;
    var button = document.activeElement;
    if (commandButtons.indexOf(button) >= 0 && lately(commandFocusedAt)) arrived(button);
    else pageFocusedAt = performance.now();
  });
  ["keydown", "pointerdown"].forEach(function (type) {
    document.addEventListener(type, function () { pageFocusedAt = commandFocusedAt = null; }, true);
  });
  document.addEventListener("focusin", function (event) {
    var button = event.target;
    if (commandButtons.indexOf(button) < 0) return;
    if (lately(pageFocusedAt)) arrived(button);
    else commandFocusedAt = performance.now();
  });
}

// A press of the mouse (or a tap) anywhere on the console leaves the focus
// where it was: a click is not a keyboard visit, and a click beside a
// command or on a disabled one does not take the focus away. The failure
// messages stay selectable.
function keepFocus(event) {
  if (!event.target.closest || !event.target.closest(".failure")) event.preventDefault();
}

function onKeyUp(event) {
  // The browser would click a button on the release of the space bar.
  if (event.key === " " && commandButtons.indexOf(document.activeElement) >= 0)
    event.preventDefault();
}

// --- Touch screens ----------------------------------------------------------------

// With a coarse pointer (phones, tablets) the stylesheet scales the console
// to fit the screen. Firefox (ESR 153) and WebKitGTK (2.50) cannot divide
// lengths in calc() and drop that rule; there the script applies the same
// fit, rounded down so that the fitted console never needs scrolling.
var coarsePointer = window.matchMedia ? window.matchMedia("(pointer: coarse)") : null;
var fitByStylesheet = !!(window.CSS && CSS.supports("zoom", "calc(100vw / 1px)"));
var extent = null;  // the console's size before any zoom, measured when first needed
var statusBar = byId("StatusBar");

function fitWithoutLengthDivision() {
  if (fitByStylesheet || !coarsePointer) return;
  if (!coarsePointer.matches) {
    canvas.style.zoom = "";
    return;
  }
  if (!extent) extent = { width: canvas.offsetWidth, height: canvas.offsetHeight };
  var scale = Math.min(window.innerWidth / extent.width,
                       (window.innerHeight - statusBar.offsetHeight) / extent.height);
  canvas.style.zoom = String(Math.floor(scale * 1000) / 1000);
}

// --- Failures --------------------------------------------------------------------

function textFor(element, file) { return element.dataset.text.replace("{file}", file); }

function fail(error) {
  var failure = byId("Failure");
  failure.querySelector(".failure-text").textContent = textFor(failure, error.file || "console.js");
  failure.querySelector(".failure-detail").textContent = error.message || String(error);
  failure.hidden = false;
}

// A picture that cannot be loaded is named once; the console goes on.
function watchPictures() {
  var alert = byId("PictureFailure");
  function report(image) {
    var line = document.createElement("p");
    line.textContent = textFor(alert, image.getAttribute("src"));
    alert.appendChild(line);
    alert.hidden = false;
  }
  Array.prototype.forEach.call(canvas.querySelectorAll(".picture img"), function (image) {
    if (image.complete && image.naturalWidth === 0) report(image);
    else image.addEventListener("error", function () { report(image); }, { once: true });
  });
}

// The hidden pictures are left out of the first frame (the markup has them
// wait); once the first frame is out they are fetched, long before a gate
// first moves.
function loadHiddenPictures() {
  Array.prototype.forEach.call(canvas.querySelectorAll(".picture img[loading=lazy]"),
                               function (image) { image.loading = "eager"; });
}

// --- Offline ---------------------------------------------------------------------

// The site keeps itself for offline use once visited. Service workers need
// a secure context (https, or http on this machine); elsewhere, and from
// disk, the page simply goes without.
function keepOffline() {
  if (!window.isSecureContext || location.protocol === "file:" || !navigator.serviceWorker) return;
  navigator.serviceWorker.register("service-worker.js").catch(function () { /* online only */ });
}

// The commands' handlers and the watch on the pictures are set once the
// first frame is out, as the start-up is: until the core is bound the
// console is inert, and a picture that failed meanwhile is found then.
// Chromium (156) runs the deferred script while the first frame is being
// rastered; on a machine of few cores a longer run puts the frame off.
function bindPage() {
  watchPictures();
  commandButtons.forEach(function (button) {
    button.addEventListener("pointerdown", onPointerDown);
    button.addEventListener("mousedown", onMouseDown);
    button.addEventListener("pointerup", onPointerUp);
    button.addEventListener("pointercancel", onPointerCancel);
    button.addEventListener("lostpointercapture", onPointerCancel);
    button.addEventListener("click", onClick);
    button.addEventListener("blur", function () { describeOwn(button); });
  });
  document.addEventListener("mousedown", keepFocus);
  document.addEventListener("pointerdown", forgetTapElsewhere, true);
  document.addEventListener("keydown", onKeyDown);
  keepTabbedFocus();
  speakArrivalFromBrowser();
  document.addEventListener("keyup", onKeyUp);
  // The next tick follows a change of the browser's language.
  window.addEventListener("languagechange", function () {
    if (helper) helper.postMessage({ language: language() });
    else if (core) readSettingsHere();
  });
}

// --- Start-up --------------------------------------------------------------------

function start(module, separator) {
  core = bindCore(module);
  core.settings(separator, "", "", "", "");
  core.create.apply(null, localTime());
  startTicks();
  refresh();
  canvas.inert = false;
  page.classList.add("ready");
  // The clock's settings, before the first tick: from the helper (kept, or
  // still on their way) or read here, off the way to the first frame.
  if (settingsKept !== undefined) applySettings(settingsKept);
  else if (!helper) setTimeout(readSettingsHere, 0);
}

// The first frame is the markup's alone: the core's script, the helper
// thread, the hidden pictures and the service worker wait until the page
// has loaded (the pictures shown), its caption font is in and the frame that
// shows them is on the screen. Each of them holds the processor for tens of
// milliseconds; started in the frame's own callbacks, they fall between its
// painting and its raster and draw, which on a busy machine put it off by
// more than they take (Chromium 156, traced). So the start waits for two
// frames and a task, by which time that frame has been presented in
// Chromium's traces. A hidden page draws no frames and goes on at once.
function afterFirstFrame() {
  return new Promise(function (resolve) {
    var next = inTaskOfItsOwn(resolve);
    var waiting = true;
    function go() {
      if (!waiting) return;
      waiting = false;
      document.removeEventListener("visibilitychange", onHidden);
      next();
    }
    function onHidden() {
      if (document.visibilityState === "hidden") go();
    }
    function loaded() {
      document.addEventListener("visibilitychange", onHidden);
      onHidden();
      fontsIn().then(function () {
        requestAnimationFrame(function () { requestAnimationFrame(go); });
      });
    }
    if (document.readyState === "complete") loaded();
    else window.addEventListener("load", loaded);
  });
}

// Settles once no font the page uses is still loading, whether it came or
// failed (loadFont() tells which).
function fontsIn() {
  return document.fonts && document.fonts.ready ? document.fonts.ready : Promise.resolve();
}

// A task of its own for each step of the start-up, so that none holds the
// page long: the browser's first use of Intl (its locale data) and the
// core's instantiation each take tens of milliseconds. A message, not a
// timeout: a timeout from a hidden tab may wait a second.
function inTaskOfItsOwn(step) {
  return function (value) {
    return new Promise(function (resolve, reject) {
      var channel = new MessageChannel();
      channel.port1.onmessage = function () {
        try {
          resolve(step(value));
        } catch (error) {
          reject(error);
        }
      };
      channel.port2.postMessage(null);
    });
  };
}

fitWithoutLengthDivision();
window.addEventListener("resize", fitWithoutLengthDivision);
if (coarsePointer && coarsePointer.addEventListener)
  coarsePointer.addEventListener("change", fitWithoutLengthDivision);

// The script has run: the markup's own failure text, which names this
// file, stays away.
page.classList.add("scripted");

// The service worker's install fetches the whole site: after the start-up,
// however it ended.
afterFirstFrame()
  .then(function () {
    bindPage();
    loadHiddenPictures();
    return Promise.all([loadCore(), loadFont(), startHelperThread()]);
  })
  .then(inTaskOfItsOwn(function (loaded) { start(loaded[0], loaded[2]); }))
  .catch(fail)
  .then(keepOffline);
