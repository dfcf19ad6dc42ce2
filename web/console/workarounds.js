// The page's workarounds for browsers, screen readers and the core's
// compiler, together; the rest of the page calls them, and the one listener
// for each kind of key and focus event (bindKeysAndFocus, input.js) gives
// the events to them in a fixed order.
//
// workaround         what it does                     for                  kept by
// ------------------ -------------------------------- -------------------- --------------------
// withoutRebuild-    a failure's reason without the   Emscripten 3.1.6     browser.failure,
//   Advice           runtime's advice to rebuild      and 3.1.69           browser.scripts.*
// referAfresh        a hidden description's change    Chromium 156         orca.page (phrases,
//                    reported now, not after the                           impatient); no browser
//                    next focus move                                       test sees it
// handOnTelling      the phrase that comes with a     Chromium 156 with    browser.accessibility,
//                    focus move is the next           Orca 43              browser.keyboard_touch,
//                    command's description 250 ms                          orca.page (phrases,
//                    before the focus moves                                impatient)
// sendFocus,         the focus on its way: the cue    the two workarounds  browser.fast_keys.*
//   landFocus,       on its command, a key meanwhile  that put the focus
//   passFocusOn-     lands it at once, a command      off for a moment
//   ItsWayOn         disabled meanwhile passes it on
// tabFromNothing     Tab with nothing focused starts  Chromium 156;        browser.keyboard_touch,
//                    from just before or after the    Orca 43 with         orca.page (tab),
//                    commands (a panel's field keeps  Chromium 156         browser.trainer
//                    the browser's Tab)
// tabbedFocusKeeper  a command a Tab reached takes    Orca 43 with         browser.keyboard_touch,
//                    back a focus lost to nothing     Chromium 156         browser.fast_keys.*,
//                    within a second                                       orca.page (tab)
// arrivalFrom-       a command reached from the       Orca 43 with         browser.keyboard_touch,
//   Browser          browser's toolbar leaves the     Chromium 156         browser.fast_keys.*
//                    focus to the page for 0.3 s                           (Orca: tried by hand)
// fitWithout-        fits the console to a touch      Firefox ESR 153,     browser.touch
//   LengthDivision   screen by script                 WebKitGTK 2.50
// workerFromSource   the helper thread made from a    Chromium 156, page   browser.background
//                    Blob URL                         opened from disk     (served only)
// (stylesheet)       no focus cue on a disabled       Firefox ESR 153      browser.fast_keys.*
//   :enabled cue     command that keeps the focus

// --- The core's messages ------------------------------------------------------------

// The core's runtime ends every abort's message, a WebAssembly file that
// cannot be compiled among them, with the compiler's advice to rebuild,
// which tells the operator nothing; the reason before it stays. Emscripten
// 3.1.6 (Debian 12) writes "-s ASSERTIONS=1", 3.1.69 (Debian 13)
// "-sASSERTIONS".
function withoutRebuildAdvice(message) {
  return message.replace(/\s*Build with -s ?ASSERTIONS(=1)? for more info\.?$/, "");
}

// --- The phrases --------------------------------------------------------------------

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
// Meanwhile the focus is on its way to the next command: a key pressed
// then lands it there at once and acts on it (a Tab going on from it
// leaves the phrase unsaid). Where something other than the disabled
// command or nothing has the focus by then, it stays there.
var DESCRIBED_BEFORE_FOCUS_MS = 250;

function handOnTelling(from, next, text) {
  describe(next, text);
  sendFocus(next, DESCRIBED_BEFORE_FOCUS_MS, function (target) {
    var focus = document.activeElement;
    if (target && (focus === from || focus === document.body)) target.focus();
    if (document.activeElement !== next) describeOwn(next);
  });
}

// --- The focus on its way -----------------------------------------------------------

// Two workarounds put a command's focus off for a moment: the phrase told
// before the focus moves (handOnTelling) and the arrival from the
// browser's own controls (arrivalFromBrowser). Meanwhile the focus is on
// nothing (or, in Firefox, still on the command that disabled itself), and
// the command it is on its way to shows the focus cue; a Tab, Space or
// Enter pressed then lands it there at once, and the key does what it does
// on that command. No key is lost or acts on a command not shown focused.
var focusOnItsWay = null;  // { button, land(target), timer } until it lands

function sendFocus(button, delay, land) {
  var earlier = endFocusOnItsWay();
  if (earlier) describeOwn(earlier.button);
  focusOnItsWay = { button: button, land: land, timer: setTimeout(landFocus, delay) };
  button.classList.add("focus-coming");
}

function endFocusOnItsWay() {
  var coming = focusOnItsWay;
  focusOnItsWay = null;
  if (coming) {
    clearTimeout(coming.timer);
    coming.button.classList.remove("focus-coming");
  }
  return coming;
}

function landFocus() {
  var coming = endFocusOnItsWay();
  if (coming) coming.land(coming.button.disabled ? null : coming.button);
}

// A command the focus is on its way to that is disabled meanwhile (by a
// click, or a tick) passes it on to the next available one (the core's
// choice), as a focused command would; its phrase stays unsaid.
function passFocusOnItsWayTo(next) {
  var coming = focusOnItsWay;
  if (!next) return landFocus();
  coming.button.classList.remove("focus-coming");
  describeOwn(coming.button);
  coming.button = next;
  next.classList.add("focus-coming");
}

// --- Tab ---------------------------------------------------------------------------

// With nothing focused, Tab goes to the first available command and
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
// Something of the page's own outside the commands that has the focus (a
// field of a panel beside the console) keeps the browser's Tab.
function tabFromNothing(event) {
  if (!core || event.ctrlKey || event.altKey || event.metaKey) return;
  if (document.activeElement && document.activeElement !== document.body) return;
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
// (out of the page) is the loss of a command an earlier Tab reached. What
// a Tab reached before the page lost the focus (to the browser's own
// controls, or another window) is forgotten: a focus lost on the way back
// is the arrival's own (arrivalFromBrowser).
var TABBED_FOCUS_KEPT_MS = 1000;

// A command given the focus back, unless the page has lost it meanwhile,
// or another element (or the user) has taken it, or the command is
// disabled, or the focus is on its way to a command already.
function focusAgainIfLost(button) {
  if (document.activeElement === document.body && document.hasFocus() && !button.disabled &&
      !focusOnItsWay)
    button.focus({ preventScroll: true });
}

function tabbedFocusKeeper() {
  var tabs = 0;  // Tab key presses so far
  var tabbing = false;  // from a Tab's key press until the task after it
  var reached = null;  // the command a Tab reached, when, and by which Tab
  return {
    keyDown: function (event) {
      if (event.key !== "Tab") return;
      tabs += 1;
      tabbing = true;
      inTaskOfItsOwn(function () { tabbing = false; })();
    },
    focusIn: function (button) {
      if (tabbing) reached = { button: button, at: performance.now(), tab: tabs };
    },
    focusOut: function (button, event) {
      var tabsOwnMove = tabbing && reached && reached.tab !== tabs;
      if (tabsOwnMove || event.relatedTarget || !reached || reached.button !== button ||
          performance.now() - reached.at > TABBED_FOCUS_KEPT_MS)
        return;
      inTaskOfItsOwn(function () { focusAgainIfLost(button); })();
    },
    pageLeft: function () { reached = null; },
  };
}

// Orca 43 does not speak a command that a Tab from the browser's own
// controls brings the focus to when Chromium (156) reports the command's
// focus before the document's: the focus comes from another document, so
// Orca moves its own there without a word and then has nothing new to say.
// Reported after the document's, the command is spoken. So a command that
// gets the focus together with the page (Chromium gives the two in either
// order), by no key or press on the page, gives it to the page at once and
// takes it back once that has been reported; meanwhile the focus is on its
// way to the command. A command that had the focus when the page lost it
// (the user switching windows) keeps it as it is, and so does a command
// focused later, such as by a screen reader's browse mode.
var ARRIVAL_MS = 100;  // the page's focus and the command's come together
var ARRIVAL_REPORTED_MS = 300;

function arrivalFromBrowser() {
  var pageFocusedAt = null;  // when the page last got the focus
  var commandFocusedAt = null;  // when a command last got it by no key or press here
  var focusedWhenLeft = null;  // what had the focus when the page lost it
  function lately(time) { return time !== null && performance.now() - time <= ARRIVAL_MS; }
  function arrived(button) {
    pageFocusedAt = commandFocusedAt = null;
    if (button === focusedWhenLeft) return;
    sendFocus(button, ARRIVAL_REPORTED_MS, function (target) {
      if (target && document.activeElement === document.body && document.hasFocus())
        target.focus({ preventScroll: true });
    });
    button.blur();
  }
  return {
    pageLeft: function () { focusedWhenLeft = document.activeElement; },
    pageFocused: function () {
      var button = document.activeElement;
      if (commandButtons.indexOf(button) >= 0 && lately(commandFocusedAt)) arrived(button);
      else pageFocusedAt = performance.now();
    },
    // A key or a press on the page: what it focuses is the user's doing.
    used: function () { pageFocusedAt = commandFocusedAt = null; },
    focusIn: function (button) {
      if (lately(pageFocusedAt)) arrived(button);
      else commandFocusedAt = performance.now();
    },
  };
}

// --- Touch screens -------------------------------------------------------------------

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

// --- The helper thread ---------------------------------------------------------------

// Chromium (156) refuses `new Worker("file")` on a page opened from disk:
// the helper thread is made from its source text, as a Blob URL. Null
// where no worker can be made (a policy forbids it).
function workerFromSource(source) {
  try {
    return new Worker(URL.createObjectURL(new Blob([source], { type: "text/javascript" })));
  } catch (error) {
    return null;
  }
}
