// The console's page is drawn by its HTML and CSS alone; this script binds
// the weigher's core (WebAssembly), which holds every rule, to it: it
// forwards the one-second tick and the operator's commands to the core and
// shows the display records the core returns, as the desktop window does.
// Until the core is bound the console is inert: clicks, taps and keys do
// nothing. What fails to load is said in Russian, in an alert.
//
// The script is written in parts, web/console/*.js, which the site's build
// (web/build-site.sh) joins in this order into one console.js: this file
// (the page's elements and the core), show.js (the records shown),
// ticks.js (the one-second tick and the helper thread), input.js (the
// pointer and the keyboard), workarounds.js (the browsers' and screen
// readers' quirks) and start.js (failures, offline use and the start-up).
// The build puts the regional reader (regional.js) before them inside one
// function, as `regionalModule(module)` and its `regional`; the core's
// factory, createDozatorCore, is the only global, since a page opened from
// disk cannot load modules. The core's script is fetched and run only
// once the markup's first frame is out: a preload of it would share the
// network and the processor with the font and the pictures of that frame.
"use strict";

var TICK_MS = 1000;

var byId = function (id) { return document.getElementById(id); };
// The script's element, which carries the text that names a file that
// failed to load.
var pageScript = document.currentScript;
// A page cut short (a partial upload) lacks, from the cut on, what the
// script binds: it is named as a file that failed, and nothing is bound.
// (The site's build puts the joined parts inside a function.)
if (!byId("PageEnd")) return namePageCutShort();
var page = document.querySelector(".window");
var canvas = byId("Canvas");
// The commands in the order Tab visits them.
var commandButtons = page.dataset.tabOrder.split(" ").map(byId);
var weightPanel = byId("WeightPanel");
var weightCaption = weightPanel.querySelector(".caption");
var weightSpoken = weightPanel.querySelector(".unseen");
var weightAnnounced = byId("WeightAnnounced");
var heading = byId("Heading");
var clock = byId("StatusPanel1").querySelector(".status-text");

var core = null;  // bound once the module has started
// The core this page runs, its files' path without ".js": the console's
// own, or another with the same exports (the trainer's page names its own
// on the script element).
var coreFiles = pageScript && pageScript.dataset.core || "core/dozator_core";
var shown = null;  // the records as last shown

// --- The core ----------------------------------------------------------------

// A failure to load names the file that failed.
function LoadError(file, cause) {
  this.file = file;
  this.message = withoutRebuildAdvice(cause && cause.message || String(cause));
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
    focus: module.cwrap("dz_focus", null, [s]),
    records: module.cwrap("dz_records", s, []),
    // Only a core whose ticks' period changes has it: the console's ticks
    // once a second.
    tickInterval: module._dz_tick_interval ? module.cwrap("dz_tick_interval", n, []) : null,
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
