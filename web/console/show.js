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
  passFocusOnItsWayOn();

  // What the rule just run did is told once: nothing while the load moves,
  // one phrase when a motion ends or a command changes the load.
  var told = records.Announcement;

  // A command that disabled the focused panel hands the focus on to the
  // next enabled one, once, from the final state. A phrase that comes with
  // it is read with the focus, as the new focus's description: a live
  // region's message and the focus speech would cut each other off (Orca
  // 43 presents both at once, interrupting).
  if (focusedIndex >= 0 && commandButtons[focusedIndex].disabled && !focusOnItsWay) {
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
