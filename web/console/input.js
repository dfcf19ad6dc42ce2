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

function onKeyUp(event) {
  // The browser would click a button on the release of the space bar.
  if (event.key === " " && commandButtons.indexOf(document.activeElement) >= 0)
    event.preventDefault();
}

// The keys the console answers; one pressed while the focus is on its way
// to a command lands it there first.
function isConsoleKey(event) {
  return event.key === "Tab" || event.key === " " || event.key === "Enter";
}

// A press of the mouse (or a tap) anywhere on the console leaves the focus
// where it was: a click is not a keyboard visit, and a click beside a
// command or on a disabled one does not take the focus away. The failure
// messages stay selectable.
function keepFocus(event) {
  if (!event.target.closest || !event.target.closest(".failure")) event.preventDefault();
}

// Each kind of key and focus event has one listener on the document (the
// commands' own pointer events go to the press handlers above), which
// gives it to the console's own handling and to the workarounds, in this
// order. A key first lands a focus on its way, so that it acts where the
// cue is and the workarounds see the focus it acts on; the landing's own
// focus move is no Tab's.
function bindKeysAndFocus() {
  var keeper = tabbedFocusKeeper();
  var arrival = arrivalFromBrowser();
  var commandIn = function (event) { return commandButtons.indexOf(event.target) >= 0; };
  document.addEventListener("keydown", function (event) {
    arrival.used();
    if (isConsoleKey(event)) landFocus();
    keeper.keyDown(event);
    onKeyDown(event);
  }, true);
  document.addEventListener("keyup", onKeyUp);
  document.addEventListener("pointerdown", function (event) {
    arrival.used();
    forgetTapElsewhere(event);
  }, true);
  document.addEventListener("mousedown", keepFocus);
  document.addEventListener("focusin", function (event) {
    if (!commandIn(event)) return;
    keeper.focusIn(event.target);
    arrival.focusIn(event.target);
  });
  document.addEventListener("focusout", function (event) {
    if (!commandIn(event)) return;
    describeOwn(event.target);
    keeper.focusOut(event.target, event);
  });
  window.addEventListener("blur", function (event) {
    if (event.target !== window) return;
    keeper.pageLeft();
    arrival.pageLeft();
  });
  window.addEventListener("focus", function (event) {
    if (event.target === window) arrival.pageFocused();
  });
}
