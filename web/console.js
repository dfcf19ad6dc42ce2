// The console's page: the weigher's core (WebAssembly) holds every rule;
// this script forwards the one-second tick and the operator's commands to
// it and shows the display records it returns, as the desktop window does.
(function () {
  "use strict";

  var COMMANDS = ["StartingPanel", "StopPanel", "TaraPanel", "InBoltPanel", "OutBoltPanel"];
  var PICTURES = ["OpnBoltTopImage", "ClsBoltTopImage", "OpnBoltBotImage", "ClsBoltBotImage"];
  var TICK_MS = 1000;

  var byId = function (id) { return document.getElementById(id); };
  var commandButtons = COMMANDS.map(byId);
  var weightPanel = byId("WeightPanel");
  var weightCaption = weightPanel.querySelector(".caption");
  var weightAnnounced = weightPanel.querySelector(".announced");
  var shape = byId("CmpntShape");
  var clock = byId("StatusPanel1").querySelector(".status-text");

  var core = null;
  var shown = {};  // the records as last shown

  // --- The core ------------------------------------------------------------

  function bindCore(module) {
    var n = "number", s = "string";
    var time = [n, n, n, n, n, n, n, n];
    return {
      settingsReset: module.cwrap("dz_settings_reset", null, []),
      settingsFromPatterns: module.cwrap("dz_settings_from_patterns", null, [s, s, s, s, s]),
      settingsSetName: module.cwrap("dz_settings_set_name", null, [n, n, s]),
      create: module.cwrap("dz_create", null, time),
      tick: module.cwrap("dz_tick", null, time),
      command: module.cwrap("dz_command", null, [n]),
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
  function readSettings() {
    core.settingsReset();
    var settings;
    try {
      settings = DozatorRegional.read(navigator.language || undefined);
    } catch (error) {
      return;
    }
    core.settingsFromPatterns(settings.decimalSeparator, settings.shortDatePattern,
                              settings.longTimePattern, settings.am, settings.pm);
    var lists = [settings.shortMonthNames, settings.longMonthNames,
                 settings.shortDayNames, settings.longDayNames];
    lists.forEach(function (list, kind) {
      list.forEach(function (name, index) { core.settingsSetName(kind, index, name); });
    });
  }

  // --- The panels' bevel rings ----------------------------------------------

  // Layer by layer from the outside in: a rectangle in the bottom-right
  // colour and over it one a pixel narrower and shorter in the top-left
  // colour; the outer ring raised, the inner one as the panel's class says
  // (its colours come from the stylesheet); the face last.
  function buildBevel(panel) {
    var width = panel.classList.contains("ring2") ? 2 : 1;
    var bevel = document.createElement("span");
    bevel.className = "bevel";
    bevel.setAttribute("aria-hidden", "true");
    var add = function (kind, inset, short) {
      var layer = document.createElement("span");
      layer.className = kind;
      layer.style.cssText = "left:" + inset + "px;top:" + inset + "px;right:" + (inset + short) +
                            "px;bottom:" + (inset + short) + "px";
      bevel.appendChild(layer);
    };
    for (var layer = 0; layer < 2 * width; ++layer) {
      var ring = layer < width ? "outer" : "inner";
      add(ring + "-br", layer, 0);
      add(ring + "-tl", layer, 1);
    }
    add("face", 2 * width, 0);
    panel.insertBefore(bevel, panel.firstChild);
  }

  // --- Showing the records ---------------------------------------------------

  // Centres a caption as the desktop does: (width - advance) / 2, whole
  // pixels, the advance rounded; the text may run over the rings.
  function placeCaption(caption) {
    var panelWidth = caption.parentNode.offsetWidth;
    var advance = Math.round(caption.getBoundingClientRect().width);
    caption.style.left = Math.trunc((panelWidth - advance) / 2) + "px";
  }

  function showPanel(button, record, old) {
    if (old && record.raised === old.raised && record.enabled === old.enabled) return;
    button.classList.toggle("raised", record.raised);
    if (button.disabled === record.enabled) {
      button.disabled = !record.enabled;
      // A release lost while disabled must not complete an old press.
      if (!record.enabled) press.forget(button);
    }
  }

  function show(records) {
    var focused = document.activeElement;
    var focusedIndex = commandButtons.indexOf(focused);

    if (records.WeightPanelCaption !== shown.WeightPanelCaption) {
      weightCaption.textContent = records.WeightPanelCaption;
      placeCaption(weightCaption);
    }
    if (records.WeightPanelTop !== shown.WeightPanelTop)
      weightPanel.style.top = records.WeightPanelTop + "px";
    if (records.CmpntShapeTop !== shown.CmpntShapeTop)
      shape.style.top = records.CmpntShapeTop + "px";
    if (records.CmpntShapeHeight !== shown.CmpntShapeHeight)
      shape.style.height = Math.max(0, records.CmpntShapeHeight) + "px";
    if (records.ClockText !== shown.ClockText) clock.textContent = records.ClockText;
    COMMANDS.forEach(function (name, i) { showPanel(commandButtons[i], records[name], shown[name]); });
    PICTURES.forEach(function (name) {
      var key = name + "Visible";
      if (records[key] !== shown[key]) byId(name).hidden = !records[key];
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

  function command(index) {
    core.command(index);
    refresh();
  }

  // --- The one-second timer --------------------------------------------------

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

  // --- Pointer: a press and a release on the same panel ---------------------

  var press = {
    down: new Map(),  // pointerId -> { button, ignored }
    forget: function (button) {
      press.down.forEach(function (p, id) { if (p.button === button) press.down.delete(id); });
    },
  };

  function onPointerDown(event) {
    var button = event.currentTarget;
    if (event.button !== 0 || button.disabled) return;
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
      command(commandButtons.indexOf(button));
    }
  }

  function onPointerCancel(event) { press.down.delete(event.pointerId); }

  // Clicks from pointers are handled above and the keyboard below; a click
  // with no pointer behind it (detail 0) comes from assistive technology
  // pressing the button, and acts.
  function onClick(event) {
    event.preventDefault();
    var button = event.currentTarget;
    if (event.detail === 0 && !button.disabled) command(commandButtons.indexOf(button));
  }

  // --- Keyboard --------------------------------------------------------------

  function nextEnabled(from, step) {
    for (var i = 1; i <= COMMANDS.length; ++i) {
      var candidate = commandButtons[(from + step * i + COMMANDS.length * i) % COMMANDS.length];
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
      var step = event.shiftKey ? -1 : 1;
      var from = index >= 0 ? index : (step > 0 ? COMMANDS.length - 1 : 0);
      var next = nextEnabled(from, step);
      if (next) next.focus();
      return;
    }
    if (index < 0 || (event.key !== " " && event.key !== "Enter")) return;
    event.preventDefault();
    // One command per press: the keyboard's auto-repeat does nothing.
    if (!event.repeat && !commandButtons[index].disabled) command(index);
  }

  function onKeyUp(event) {
    // The browser would click a button on the release of the space bar.
    if (event.key === " " && commandButtons.indexOf(document.activeElement) >= 0)
      event.preventDefault();
  }

  // --- Start-up ----------------------------------------------------------------

  function fontsReady() {
    if (!document.fonts || !document.fonts.load) return Promise.resolve();
    return Promise.all([
      document.fonts.load('700 11px "Dozator Console Sans"', "ПУСК"),
      document.fonts.load('700 12px "Dozator Console Sans"', "СТОП"),
    ]).catch(function () {});
  }

  function picturesReady() {
    var images = Array.prototype.slice.call(document.querySelectorAll(".picture img"));
    return Promise.all(images.map(function (img) {
      return img.decode ? img.decode().catch(function () {}) : Promise.resolve();
    }));
  }

  function fail(error) {
    var failure = byId("Failure");
    failure.textContent = "Не удалось запустить дозатор: " + (error && error.message || error);
    failure.hidden = false;
  }

  function start(module) {
    core = bindCore(module);
    readSettings();
    core.create.apply(null, localTime());
    startTimer();
    document.querySelectorAll(".caption").forEach(placeCaption);
    refresh();
    document.querySelector(".window").classList.add("ready");
  }

  document.querySelectorAll(".panel").forEach(buildBevel);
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

  var coreReady = window.dozatorCoreScript.then(function () { return createDozatorCore(); });
  Promise.all([coreReady, fontsReady(), picturesReady()])
    .then(function (results) { start(results[0]); })
    .catch(fail);
})();
