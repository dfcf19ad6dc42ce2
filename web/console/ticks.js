// --- The one-second timer ------------------------------------------------------

// Calls onDue every `period` ms from now (never for none); a late call is
// not made up: the next is due at the next whole period still ahead. It
// runs in the page or, as its source text, in the tick worker. Gives the
// function that stops it.
function runTicks(period, onDue) {
  var timer = null;
  var stopped = false;
  if (!(period > 0)) return function () {};
  var due = performance.now() + period;
  function arm() { timer = setTimeout(fire, Math.max(0, due - performance.now())); }
  function fire() {
    onDue();
    if (stopped) return;
    var now = performance.now();
    due += period;
    if (due <= now) due += Math.ceil((now - due + 1) / period) * period;
    arm();
  }
  arm();
  return function stop() {
    stopped = true;
    clearTimeout(timer);
  };
}

// The milliseconds from one tick to the next: the core's, where it says
// (a trainer's core ticks faster at a higher speed, and not at all while
// paused), else the console's second.
function tickPeriod() { return core.tickInterval ? core.tickInterval() : TICK_MS; }

function tick() {
  core.focus(focusedCommand());
  core.tick.apply(null, localTime());
  refresh();
  followTickPeriod();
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
// It is made from its source text (workerFromSource). Without workers (or
// where they are replaced, as the tests' clock does) the page does both
// itself.
//
// This runs inside the worker, after `regional`, `runTicks`,
// `decimalSeparator` and `regionalSettings`, with the page's language (the
// page's own reading of it, which is the browser's). The page gives the
// ticks' period when the weigher is created and whenever it changes, and
// sends the language again when that changes.
function helperMain(language) {
  var stopTicks = function () {};
  function readSettings(language) {
    postMessage({ separator: decimalSeparator(language) });
    postMessage({ settings: regionalSettings(language) });
  }
  addEventListener("message", function (event) {
    if ("period" in event.data) {
      stopTicks();
      stopTicks = runTicks(event.data.period, function () { postMessage({ due: true }); });
    } else {
      readSettings(event.data.language);
    }
  });
  readSettings(language);
}

function startHelper() {
  if (typeof Worker !== "function" || typeof Blob !== "function") return null;
  var source = "var module = { exports: {} };\n(" + regionalModule + ")(module);\n" +
               "var regional = module.exports;\n" +
               [runTicks, decimalSeparator, regionalSettings].join("\n") + "\n" +
               "(" + helperMain + ")(" + JSON.stringify(language()) + ");\n";
  return workerFromSource(source);
}

var helper = null;
var settingsKept;  // settings that came before the weigher was created
var lastTick = 0;
var ticking = false;  // once the weigher is created
var period = TICK_MS;  // of the ticks as they run
var stopTicks = function () {};  // of the ticks run in the page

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
        if (ticking) startTicks();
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
  if (now - lastTick < period / 2) return;
  lastTick = now;
  tick();
}

// The ticks (re)started at the core's period, the first one period ahead.
function startTicks() {
  ticking = true;
  period = tickPeriod();
  stopTicks();
  stopTicks = function () {};
  if (!helper) {
    stopTicks = runTicks(period, tick);
    return;
  }
  lastTick = performance.now();
  helper.postMessage({ period: period });
}

// After each tick, and when the page says the core's interval may have
// changed ("dozator-tick-interval" on the document): the ticks go on at it.
function followTickPeriod() {
  if (ticking && tickPeriod() !== period) startTicks();
}
document.addEventListener("dozator-tick-interval", followTickPeriod);
