// The console's page is drawn by its HTML and CSS alone; this script binds
// the weigher's core (WebAssembly), which holds every rule, to it: it
// forwards the one-second tick and the operator's commands to the core and
// shows the display records the core returns, as the desktop window does.
// Until the core is bound, clicks, taps and keys do nothing.
//
// The site's build puts the regional reader (regional.js) before this file
// inside one function, as `regional`; the core's factory, createDozatorCore,
// is the only global, since a page opened from disk cannot load modules.
"use strict";

var TICK_MS = 1000;

var byId = function (id) { return document.getElementById(id); };
var page = document.querySelector(".window");
// The commands in the order Tab visits them.
var commandButtons = page.dataset.tabOrder.split(" ").map(byId);
var weightPanel = byId("WeightPanel");
var weightCaption = weightPanel.querySelector(".caption");
var weightAnnounced = weightPanel.querySelector(".announced");
var shape = byId("CmpntShape");
var clock = byId("StatusPanel1").querySelector(".status-text");

var core = null;  // bound once the module has started
var shown = null;  // the records as last shown

// --- The core ----------------------------------------------------------------

// Loads the core's script: beside the page when served; from disk (file://)
// the browser refuses to fetch the .wasm, so the copy with the WebAssembly
// embedded is loaded instead, and nothing is preloaded (a preload from disk
// is refused as a cross-origin request).
function loadCore() {
  var fromDisk = location.protocol === "file:";
  if (!fromDisk) {
    var wasm = document.createElement("link");
    wasm.rel = "preload";
    wasm.as = "fetch";
    wasm.crossOrigin = "anonymous";
    wasm.href = "core/dozator_core.wasm";
    document.head.appendChild(wasm);
  }
  return new Promise(function (resolve, reject) {
    var script = document.createElement("script");
    script.src = fromDisk ? "core/dozator_core_embedded.js" : "core/dozator_core.js";
    script.onload = resolve;
    script.onerror = function () { reject(new Error("cannot load " + script.src)); };
    document.head.appendChild(script);
  }).then(function () { return createDozatorCore(); });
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

// The browser's language and its Intl conventions; where they cannot be
// had, the core's defaults stand (as on the desktop without a locale).
// Names go in as one list a kind, joined by the unit separator.
function readSettings() {
  var settings;
  try {
    settings = regional.read(navigator.language || undefined);
  } catch (error) {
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

// --- Showing the records -------------------------------------------------------

// The readout's text changes with every step, so it alone is centred here,
// as the desktop centres a caption: (width - advance) / 2, whole pixels,
// the advance rounded; the text may run over the rings.
function centreReadout() {
  var advance = Math.round(weightCaption.getBoundingClientRect().width);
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

  // The readout is announced when nothing moves any more (filling or
  // emptying has ended, or after a tare), not on every step.
  var moving = records.Dosing || records.Discharging;
  weightPanel.setAttribute("aria-busy", moving ? "true" : "false");
  if (!moving) {
    var spoken = records.WeightPanelCaption.trim();
    if (weightAnnounced.textContent !== spoken) weightAnnounced.textContent = spoken;
  }

  // A command that disabled the focused panel hands the focus on to the
  // next enabled one, once, from the final state.
  if (focusedIndex >= 0 && commandButtons[focusedIndex].disabled) {
    var next = nextEnabled(focusedIndex, 1);
    if (next) next.focus();
  }
  shown = records;
}

function refresh() { show(JSON.parse(core.records())); }

function command(button) {
  core.command(button.id);
  refresh();
}

// --- The one-second timer ------------------------------------------------------

// Due every 1000 ms from the start; a late tick is not made up: the next
// is due at the next whole period still ahead (a tab brought back from
// the background gets one tick, not the ones it missed).
var due = 0;
function startTimer() {
  due = performance.now() + TICK_MS;
  arm();
}
function arm() {
  setTimeout(onTimer, Math.max(0, due - performance.now()));
}
function onTimer() {
  core.tick.apply(null, localTime());
  refresh();
  var now = performance.now();
  due += TICK_MS;
  if (due <= now) due += Math.ceil((now - due + 1) / TICK_MS) * TICK_MS;
  arm();
}

// --- Pointer: a press and a release on the same panel ---------------------------

var press = {
  down: new Map(),  // pointerId -> { button, ignored }
  forget: function (button) {
    press.down.forEach(function (p, id) { if (p.button === button) press.down.delete(id); });
  },
};

function onPointerDown(event) {
  var button = event.currentTarget;
  if (!core || event.button !== 0 || button.disabled) return;
  press.down.set(event.pointerId, { button: button, ignored: false });
  // The release goes to the pressed panel wherever it happens; touch
  // does this by itself.
  try { button.setPointerCapture(event.pointerId); } catch (e) { /* already released */ }
}

// The mouse (and pen) events that follow a press carry the browser's
// click count: the second press of a double click is not a new press, so
// a double click acts once. Cancelling the event keeps the browser from
// focusing the panel: a click is not a keyboard visit.
function onMouseDown(event) {
  event.preventDefault();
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

function onKeyDown(event) {
  if (event.ctrlKey || event.altKey || event.metaKey) return;
  var index = commandButtons.indexOf(document.activeElement);
  if (event.key === "Tab") {
    // Only the enabled command panels take the focus, in their order,
    // wrapping round.
    event.preventDefault();
    if (!core) return;
    var step = event.shiftKey ? -1 : 1;
    var from = index >= 0 ? index : (step > 0 ? commandButtons.length - 1 : 0);
    var next = nextEnabled(from, step);
    if (next) next.focus();
    return;
  }
  if (index < 0 || (event.key !== " " && event.key !== "Enter")) return;
  event.preventDefault();
  // One command per press: the keyboard's auto-repeat does nothing.
  if (core && !event.repeat && !commandButtons[index].disabled) command(commandButtons[index]);
}

function onKeyUp(event) {
  // The browser would click a button on the release of the space bar.
  if (event.key === " " && commandButtons.indexOf(document.activeElement) >= 0)
    event.preventDefault();
}

// --- Start-up --------------------------------------------------------------------

function fail(error) {
  var failure = byId("Failure");
  failure.textContent = failure.dataset.text + (error && error.message || error);
  failure.hidden = false;
}

function start(module) {
  core = bindCore(module);
  readSettings();
  core.create.apply(null, localTime());
  startTimer();
  refresh();
  page.classList.add("ready");
}

commandButtons.forEach(function (button) {
  button.addEventListener("pointerdown", onPointerDown);
  button.addEventListener("mousedown", onMouseDown);
  button.addEventListener("pointerup", onPointerUp);
  button.addEventListener("pointercancel", onPointerCancel);
  button.addEventListener("lostpointercapture", onPointerCancel);
  button.addEventListener("click", onClick);
});
document.addEventListener("keydown", onKeyDown);
document.addEventListener("keyup", onKeyUp);
// The next tick follows a change of the browser's language.
window.addEventListener("languagechange", function () { if (core) readSettings(); });

loadCore().then(start).catch(fail);
