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

// Applies what the core says the console is to show after the event just
// run (the presenter's changes, in order): the readout, the bar, the clock,
// the commands' bevels and enabled states, the focus handed on once, the
// gate pictures; then the phrase, where it is not told with the focus.
function show(records) {
  var shows = records.show;
  shows.changes.forEach(function (change) { applyChange(change, shows); });
  if (shows.telling === "notice") announce(shows.told);
  shown = records;
}

function applyChange(change, shows) {
  var element = change.control ? byId(change.control) : null;
  switch (change.change) {
    case "caption":
      weightCaption.textContent = change.text;
      centreReadout();
      // What a reader reads: the name and the weight, in one piece of text.
      weightSpoken.textContent = weightPanel.dataset.spoken.replace("{weight}", change.text.trim());
      break;
    case "place":
      element.style.left = change.left + "px";
      element.style.top = change.top + "px";
      element.style.width = change.width + "px";
      element.style.height = change.height + "px";
      break;
    case "clock":
      clock.textContent = change.text;
      break;
    case "bevel":
      element.classList.toggle("raised", change.raised);
      break;
    case "enable":
      element.disabled = false;
      break;
    case "disable":
      element.disabled = true;
      // A release lost while disabled must not complete an old press.
      press.forget(element);
      break;
    case "visible":
      element.hidden = !change.visible;
      break;
    case "focus":
      // The focused command (or the one the focus is on its way to)
      // disabled itself: the focus goes on, once, to the next command the
      // final records make available. A phrase that comes with it is read
      // with the focus, as the new focus's description: a live region's
      // message and the focus speech would cut each other off (Orca 43
      // presents both at once, interrupting). With no command left, the
      // focus stays where it is.
      if (focusOnItsWay) passFocusOnItsWayTo(element);
      else if (!element) break;
      else if (shows.telling === "focus") handOnTelling(document.activeElement, element, shows.told);
      else element.focus();
      break;
  }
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

// Where the focus stays, the phrase goes to the polite live region; the
// same phrase again is told again.
function announce(text) {
  if (weightAnnounced.textContent === text) weightAnnounced.textContent = "";
  weightAnnounced.textContent = text;
}

function refresh() { show(JSON.parse(core.records())); }

// The command that has the focus, by its name, given to the core with each
// event: the one the focus is handed on from, or the one it is on its way
// to.
function focusedCommand() {
  if (focusOnItsWay) return focusOnItsWay.button.id;
  var focus = document.activeElement;
  return commandButtons.indexOf(focus) >= 0 ? focus.id : "";
}

function command(button) {
  core.focus(focusedCommand());
  core.command(button.id);
  refresh();
}
