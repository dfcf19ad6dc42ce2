// The trainer's panel: binds the trainer's core, which the console's script
// drives too, to the panel's markup, and keeps the attempts in the
// browser's own storage. Everything the trainer decides comes from the
// core (the exercises, the session, the journal, the judgement, the
// reports); this script presents it and stores it.
//
// The site's build wraps this file in a function of its own: it leaves no
// global behind. The core hands its module over in a "dozator-trainer-core"
// event on the document once its runtime is up.
"use strict";

var byId = function (id) { return document.getElementById(id); };
var panel = byId("Trainer");

// The journal's lines reach the storage at most this long after the core
// made them: well inside the second the attempt may lose.
var WRITE_EVERY_MS = 250;

var tr = null;  // the core's trainer calls
var db = null;  // the attempts' store; null where the browser gives none
var nextEntry = 0;  // the journal's next entry to show
var polling = false;

// --- The core --------------------------------------------------------------------

function bindTrainer(module) {
  var n = "number", s = "string";
  var time = [n, n, n, n, n, n, n, n];
  return {
    catalogue: module.cwrap("tr_catalogue", s, []),
    addFile: module.cwrap("tr_add_file", s, [s, s]),
    start: module.cwrap("tr_start", n, [s, s, s, n].concat(time)),
    speed: module.cwrap("tr_speed", n, [s]),
    end: module.cwrap("tr_end", null, time),
    status: module.cwrap("tr_status", s, []),
    state: module.cwrap("tr_state", s, []),
    journal: module.cwrap("tr_journal", s, [n]),
    takeLines: module.cwrap("tr_take_lines", s, []),
    open: module.cwrap("tr_open", n, [s]),
    close: module.cwrap("tr_close", null, []),
    debrief: module.cwrap("tr_debrief", s, []),
    report: module.cwrap("tr_report", s, [s]),
  };
}

function localTime() {
  var now = new Date();
  return [now.getFullYear(), now.getMonth() + 1, now.getDate(), now.getDay(),
          now.getHours(), now.getMinutes(), now.getSeconds(), now.getMilliseconds()];
}

// One attempt, one key: a UUID, so that two tabs never share a record.
function newRegistration() {
  if (window.crypto && crypto.randomUUID) return crypto.randomUUID();
  var bytes = crypto.getRandomValues(new Uint8Array(16));
  bytes[6] = (bytes[6] & 0x0f) | 0x40;
  bytes[8] = (bytes[8] & 0x3f) | 0x80;
  var hex = Array.prototype.map.call(bytes, function (b) { return (b + 0x100).toString(16).slice(1); }).join("");
  return hex.slice(0, 8) + "-" + hex.slice(8, 12) + "-" + hex.slice(12, 16) + "-" +
         hex.slice(16, 20) + "-" + hex.slice(20);
}

// --- The store (IndexedDB) ----------------------------------------------------------
//
// "attempts": one summary per attempt, keyed by its registration;
// "lines": the attempt's JSON lines in the order they came, each appended
// in a transaction of its own that commits durably; "exercises": the
// exercise files the user opened, by file name.

var STORE_NAME = "dozator-trainer";

function request(r) {
  return new Promise(function (resolve, reject) {
    r.onsuccess = function () { resolve(r.result); };
    r.onerror = function () { reject(r.error); };
  });
}

function openStore() {
  if (!window.indexedDB) return Promise.reject(new Error("no IndexedDB"));
  var opening = indexedDB.open(STORE_NAME, 1);
  opening.onupgradeneeded = function () {
    var d = opening.result;
    d.createObjectStore("attempts", { keyPath: "id" });
    d.createObjectStore("lines", { autoIncrement: true }).createIndex("attempt", "attempt");
    d.createObjectStore("exercises", { keyPath: "name" });
  };
  return request(opening);
}

function transaction(stores, body) {
  return new Promise(function (resolve, reject) {
    var t = db.transaction(stores, "readwrite", { durability: "strict" });
    body(t);
    t.oncomplete = function () { resolve(); };
    t.onerror = t.onabort = function () { reject(t.error); };
  });
}

function readAll(store) {
  return request(db.transaction(store, "readonly").objectStore(store).getAll());
}

function linesOf(id) {
  var index = db.transaction("lines", "readonly").objectStore("lines").index("attempt");
  return request(index.getAll(id)).then(function (rows) {
    return rows.map(function (row) { return row.text; }).join("");
  });
}

function storageUnavailable() {
  var note = byId("TrainerStorage");
  note.textContent = "Хранилище браузера недоступно: попытки не сохраняются и после закрытия страницы пропадут.";
  note.hidden = false;
}

// --- Presenting --------------------------------------------------------------------

function say(text) {
  var said = byId("TrainerSaid");
  if (said.textContent === text) said.textContent = "";
  said.textContent = text;
}

function clockText(seconds) {
  return Math.floor(seconds / 60) + " мин " + (seconds % 60) + " с";
}

function cell(row, text, header) {
  var c = document.createElement(header ? "th" : "td");
  if (header) c.scope = "row";
  c.textContent = text;
  row.appendChild(c);
}

// While an exercise runs the table holds the latest entries only: adding a
// row to a table lays the whole table out again (Chromium 156: about 8 ms a
// thousand rows), and a long journal would hold up every update. The rows
// carry their places in the whole journal (aria-rowindex, aria-rowcount),
// so a screen reader tells the row's number among all; the debrief and the
// reports hold every entry.
var JOURNAL_ROWS_LIVE = 300;

function clearJournal() {
  byId("JournalTable").tBodies[0].textContent = "";
  nextEntry = 0;
}

function showJournal(whole) {
  var journal = JSON.parse(tr.journal(nextEntry));
  var table = byId("JournalTable");
  var body = table.tBodies[0];
  journal.rows.forEach(function (r) {
    var row = document.createElement("tr");
    row.setAttribute("aria-rowindex", String(r.index + 2));
    cell(row, String(r.index + 1), true);
    cell(row, String(r.seconds));
    cell(row, r.local);
    cell(row, r.text);
    cell(row, r.before);
    cell(row, r.after);
    cell(row, r.top);
    cell(row, r.bottom);
    body.appendChild(row);
  });
  if (!whole) while (body.rows.length > JOURNAL_ROWS_LIVE) body.deleteRow(0);
  table.setAttribute("aria-rowcount", String(journal.next + 1));
  nextEntry = journal.next;
}

function showCatalogue(selectId) {
  var catalogue = JSON.parse(tr.catalogue());
  var list = byId("ExerciseList");
  list.textContent = "";
  catalogue.exercises.forEach(function (e) {
    var option = document.createElement("option");
    option.value = e.id;
    option.textContent = e.title + (e.builtIn ? "" : " (" + e.file + ")");
    list.appendChild(option);
  });
  if (selectId) list.value = selectId;
}

function chooseMessage(text) {
  var message = byId("ChooseMessage");
  message.textContent = text;
  message.hidden = !text;
}

function showSpeeds(status) {
  Array.prototype.forEach.call(panel.querySelectorAll(".speed"), function (button) {
    var speed = button.dataset.speed;
    button.hidden = speed === "pause" ? !status.pauseAllowed
                                      : speed !== "1" && !status.speedAllowed;
    button.setAttribute("aria-pressed", String(status.speed === speed));
  });
}

// --- The plot ----------------------------------------------------------------------

var SVG = "http://www.w3.org/2000/svg";

function svgElement(name, attributes, text) {
  var element = document.createElementNS(SVG, name);
  Object.keys(attributes).forEach(function (key) { element.setAttribute(key, attributes[key]); });
  if (text) element.textContent = text;
  return element;
}

function drawPlot(debrief) {
  var svg = byId("DebriefPlot");
  svg.textContent = "";
  var W = 360, H = 180, left = 34, right = 6, top = 8, bottom = 20;
  var tMax = Math.max(1, debrief.plot.reduce(function (m, p) { return Math.max(m, p[0]); }, 0));
  var loadMax = Math.max(1000, debrief.plot.reduce(function (m, p) { return Math.max(m, p[1]); }, 0));
  function x(t) { return left + (W - left - right) * t / tMax; }
  function y(load) { return H - bottom - (H - top - bottom) * Math.max(0, load) / loadMax; }
  svg.appendChild(svgElement("line", { x1: left, y1: y(0), x2: W - right, y2: y(0), stroke: "#808080" }));
  svg.appendChild(svgElement("line", { x1: left, y1: top, x2: left, y2: y(0), stroke: "#808080" }));
  svg.appendChild(svgElement("text", { x: 2, y: y(loadMax) + 8 }, String(loadMax)));
  svg.appendChild(svgElement("text", { x: 2, y: y(0) }, "0"));
  svg.appendChild(svgElement("text", { x: W - right - 40, y: H - 4 }, tMax + " с"));
  debrief.marks.forEach(function (m) {
    var line = svgElement("line", { class: m.kind, x1: x(m.seconds), x2: x(m.seconds), y1: top, y2: y(0) });
    line.appendChild(svgElement("title", {}, m.label));
    svg.appendChild(line);
  });
  svg.appendChild(svgElement("polyline", {
    class: "load",
    points: debrief.plot.map(function (p) { return x(p[0]).toFixed(1) + "," + y(p[1]).toFixed(1); }).join(" "),
  }));
  byId("DebriefPlotText").textContent = debrief.plotText;
}

// --- The debrief ---------------------------------------------------------------------

var debriefShown = null;  // { title, registration } of the attempt in the debrief

function showDebrief(registration) {
  var debrief = JSON.parse(tr.debrief());
  if (!debrief) return;
  debriefShown = { title: debrief.title, registration: registration };
  byId("DebriefTitle").textContent = debrief.title;
  var verdict = debrief.judged ? debrief.verdict : "Свободная работа: без оценки.";
  if (debrief.interrupted) verdict = "Попытка прервана. " + verdict;
  byId("DebriefVerdict").textContent = verdict + " " + debrief.end + ".";
  var findings = byId("DebriefFindings");
  findings.textContent = "";
  debrief.findings.forEach(function (f) {
    var item = document.createElement("li");
    item.dataset.kind = f.kind;
    item.textContent = f.kindText + ", " + clockText(f.seconds) + ": ожидалось — " + f.expected +
                       ". " + f.why;
    findings.appendChild(item);
  });
  if (!debrief.findings.length) {
    var none = document.createElement("li");
    none.textContent = "Замечаний нет.";
    findings.appendChild(none);
  }
  var steps = byId("DebriefSteps").tBodies[0];
  steps.textContent = "";
  debrief.steps.forEach(function (s) {
    var row = document.createElement("tr");
    cell(row, s.model || "—", true);
    cell(row, s.trainee || "не выполнено");
    cell(row, s.matched ? "да" : "нет");
    steps.appendChild(row);
  });
  drawPlot(debrief);
  clearJournal();
  showJournal(true);
  byId("TrainerWork").hidden = true;
  byId("TrainerDebrief").hidden = false;
  // The findings are heard here, in the debrief: the verdict and their
  // count now, each as the list is read.
  byId("DebriefHeading").focus();
  say(verdict + " Замечаний: " + debrief.findings.length + ".");
}

function closeDebrief() {
  byId("TrainerDebrief").hidden = true;
  byId("TrainerChoose").hidden = false;
  tr.close();
  byId("StartExercise").focus();
}

// The core's CSV begins with a byte-order mark, which the runtime's
// TextDecoder (emscripten's UTF8ToString; the Encoding standard's default
// "BOM sniffing") consumes when it turns the bytes into a string: the mark
// is put back, so that a spreadsheet reads the file as UTF-8.
function withByteOrderMark(text) {
  return text.charAt(0) === "\uFEFF" ? text : "\uFEFF" + text;
}

function download(kind) {
  var text = tr.report(kind);
  if (kind === "csv") text = withByteOrderMark(text);
  var types = { html: "text/html;charset=utf-8", csv: "text/csv;charset=utf-8",
                xapi: "application/json;charset=utf-8" };
  var endings = { html: ".html", csv: ".csv", xapi: ".xapi.json" };
  var name = "dozator-" + (debriefShown ? debriefShown.registration : "attempt") + endings[kind];
  save(name, new Blob([text], { type: types[kind] }));
}

function save(name, blob) {
  var link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(function () { URL.revokeObjectURL(link.href); }, 0);
}

// --- An exercise under way -----------------------------------------------------------

var current = null;  // { id, summary } of the attempt under way

function startExercise() {
  var name = byId("TraineeName").value.trim();
  if (!name) {
    chooseMessage("Введите имя обучаемого.");
    byId("TraineeName").focus();
    return;
  }
  chooseMessage("");
  var id = newRegistration();
  var offset = -new Date().getTimezoneOffset();
  if (!tr.start.apply(null, [byId("ExerciseList").value, name, id, offset].concat(localTime()))) return;
  speedChanged();
  var status = JSON.parse(tr.status());
  current = { id: id, summary: { id: id, trainee: name, exercise: status.id, title: status.title,
                                 started: Date.now(), finished: false } };
  if (db) transaction(["attempts"], function (t) { t.objectStore("attempts").put(current.summary); })
    .catch(storageUnavailable);
  clearJournal();
  byId("WorkTitle").textContent = status.title;
  byId("WorkTask").textContent = status.task;
  byId("TrainerChoose").hidden = true;
  byId("TrainerDebrief").hidden = true;
  byId("TrainerWork").hidden = false;
  showSpeeds(status);
  showWork();
  byId("WorkHeading").focus();
  say("Задание. " + status.task);
  poll();
}

// The lines the core has made since the last call, appended to the store.
function writeLines() {
  if (!current) return Promise.resolve();
  var text = tr.takeLines();
  if (!text || !db) return Promise.resolve();
  var attempt = current;
  return transaction(["lines"], function (t) {
    t.objectStore("lines").add({ attempt: attempt.id, text: text });
  }).catch(storageUnavailable);
}

function showWork() {
  var status = JSON.parse(tr.status());
  byId("TimeLeft").textContent = clockText(status.secondsLeft);
  showSpeeds(status);
  showJournal();
  return status;
}

// One look at the session: the panel shown afresh, the new lines stored,
// the debrief once the exercise has ended.
function update() {
  if (!current) return;
  var status = showWork();
  writeLines();
  if (!status.underWay) finish();
}

// The panel follows the session on a timer and on every change the console
// shows (a tick, a command): a hidden tab's timers are throttled to one a
// minute (Chromium's intensive throttling, Firefox's budget throttling),
// while the console's ticks go on there from its helper thread, and each
// of them changes the console's clock, so the lines stay within the second.
var consoleWatch = null;

function poll() {
  if (!consoleWatch) {
    consoleWatch = new MutationObserver(update);
    consoleWatch.observe(document.querySelector(".window"), {
      subtree: true, childList: true, characterData: true,
      attributes: true, attributeFilter: ["class", "hidden", "disabled"],
    });
    document.addEventListener("visibilitychange", update);
    window.addEventListener("pagehide", update);
  }
  if (polling) return;
  polling = true;
  (function step() {
    if (!current) {
      polling = false;
      return;
    }
    update();
    setTimeout(step, WRITE_EVERY_MS);
  })();
}

function finish() {
  var attempt = current;
  if (!attempt) return;
  var debrief = JSON.parse(tr.debrief());
  current = null;
  attempt.summary.finished = true;
  attempt.summary.judged = debrief.judged;
  attempt.summary.score = debrief.score;
  attempt.summary.passed = debrief.passed;
  var stored = db ? transaction(["attempts"], function (t) { t.objectStore("attempts").put(attempt.summary); })
                     .catch(storageUnavailable)
                  : Promise.resolve();
  showDebrief(attempt.id);
  stored.then(showHistory);
}

// The console's script ticks at the core's interval, which the speed sets:
// it is told when that may have changed.
function speedChanged() { document.dispatchEvent(new Event("dozator-tick-interval")); }

function setSpeed(speed) {
  if (!tr.speed(speed)) return;
  speedChanged();
  showWork();
}

function endExercise() {
  tr.end.apply(null, localTime());
  speedChanged();
}

// --- History --------------------------------------------------------------------------

function attemptText(a) {
  var when = new Date(a.started).toLocaleString("ru-RU");
  var result = !a.finished ? "прервана" : a.judged === false ? "без оценки"
             : (a.passed ? "зачтено, " : "не зачтено, ") + a.score + " из 100";
  return a.title + " — " + a.trainee + ", " + when + ": " + result;
}

function historyButton(text, label, action) {
  var button = document.createElement("button");
  button.type = "button";
  button.textContent = text;
  button.setAttribute("aria-label", label);
  button.addEventListener("click", action);
  return button;
}

function showHistory() {
  if (!db) return Promise.resolve();
  return readAll("attempts").then(function (attempts) {
    var list = byId("HistoryList");
    list.textContent = "";
    attempts.sort(function (a, b) { return b.started - a.started; });
    attempts.forEach(function (a) {
      if (current && a.id === current.id) return;
      var item = document.createElement("li");
      item.dataset.attempt = a.id;
      var text = attemptText(a);
      var words = document.createElement("span");
      words.textContent = text + " ";
      item.appendChild(words);
      item.appendChild(historyButton("Разбор", "Разбор: " + text, function () { debriefAttempt(a.id); }));
      item.appendChild(historyButton("Выгрузить", "Выгрузить: " + text, function () {
        linesOf(a.id).then(function (lines) {
          save("dozator-" + a.id + ".jsonl", new Blob([lines], { type: "application/x-ndjson" }));
        });
      }));
      item.appendChild(historyButton("Удалить", "Удалить: " + text, function () { deleteAttempt(a, text); }));
      list.appendChild(item);
    });
  }, storageUnavailable);
}

function debriefAttempt(id) {
  if (current) return say("Сначала завершите упражнение.");
  return linesOf(id).then(function (lines) {
    if (!tr.open(lines)) return say("Запись попытки повреждена.");
    byId("TrainerChoose").hidden = true;
    showDebrief(id);
  });
}

function deleteAttempt(a, text) {
  if (!window.confirm("Удалить попытку? " + text)) return;
  var lines = db.transaction("lines", "readonly").objectStore("lines").index("attempt");
  request(lines.getAllKeys(a.id)).then(function (keys) {
    return transaction(["attempts", "lines"], function (t) {
      t.objectStore("attempts").delete(a.id);
      keys.forEach(function (key) { t.objectStore("lines").delete(key); });
    });
  }).then(showHistory, storageUnavailable);
}

function exportHistory() {
  if (!db) return;
  readAll("attempts").then(function (attempts) {
    attempts.sort(function (a, b) { return a.started - b.started; });
    return Promise.all(attempts.map(function (a) { return linesOf(a.id); }));
  }).then(function (texts) {
    save("dozator-history.jsonl", new Blob([texts.join("")], { type: "application/x-ndjson" }));
  });
}

// --- Exercise files ------------------------------------------------------------------------

function addFile(name, text) {
  var result = JSON.parse(tr.addFile(name, text));
  return result;
}

function openExerciseFile(event) {
  var file = event.target.files && event.target.files[0];
  if (!file) return;
  file.text().then(function (text) {
    var result = addFile(file.name, text);
    if (!result.ok) return chooseMessage(result.message);
    chooseMessage("");
    showCatalogue(result.id);
    if (db) return transaction(["exercises"], function (t) {
      t.objectStore("exercises").put({ name: file.name, text: text });
    }).catch(storageUnavailable);
  });
  event.target.value = "";
}

// --- Keys ------------------------------------------------------------------------------------

// Alt+Shift and a letter, by the key's place, so that they work in any
// keyboard layout: S the time and the state, T the task again, P pause or
// go on, J the journal.
function onKey(event) {
  if (!event.altKey || !event.shiftKey || event.ctrlKey || event.metaKey || !tr) return;
  var status = JSON.parse(tr.status());
  switch (event.code) {
    case "KeyS":
      if (status.active) say(tr.state());
      break;
    case "KeyT":
      if (status.active) say("Задание. " + status.task);
      break;
    case "KeyP":
      if (status.underWay && status.pauseAllowed) setSpeed(status.speed === "pause" ? "1" : "pause");
      break;
    case "KeyJ":
      panel.querySelector(".journal").focus();
      break;
    default:
      return;
  }
  event.preventDefault();
}

// --- Offline ----------------------------------------------------------------------------------

// The console's script registers the site's service worker, whose install
// keeps the console's files only; this page asks it to keep the trainer's
// too, once the trainer is bound, and again when a new build's worker
// takes over (its cache is named after its build). From disk, and where
// there is no worker, nothing waits for this.
function keepOffline() {
  if (!window.isSecureContext || location.protocol === "file:" || !navigator.serviceWorker) return;
  var ask = function () {
    navigator.serviceWorker.ready.then(function (registration) {
      if (registration.active) registration.active.postMessage("keep-trainer");
    });
  };
  ask();
  navigator.serviceWorker.addEventListener("controllerchange", ask);
}

// --- Start-up ----------------------------------------------------------------------------------

function bindPanel() {
  byId("StartExercise").addEventListener("click", startExercise);
  byId("EndExercise").addEventListener("click", endExercise);
  byId("SayState").addEventListener("click", function () { say(tr.state()); });
  byId("CloseDebrief").addEventListener("click", closeDebrief);
  byId("ExportHistory").addEventListener("click", exportHistory);
  byId("ExerciseFile").addEventListener("change", openExerciseFile);
  Array.prototype.forEach.call(panel.querySelectorAll(".speed"), function (button) {
    button.addEventListener("click", function () { setSpeed(button.dataset.speed); });
  });
  Array.prototype.forEach.call(panel.querySelectorAll(".report"), function (button) {
    button.addEventListener("click", function () { download(button.dataset.report); });
  });
  document.addEventListener("keydown", onKey);
  // The console leaves the focus where it is on a press anywhere on its
  // page (a listener on the document); a press in the panel is the
  // panel's, so that its fields and buttons take the focus as anywhere.
  panel.addEventListener("mousedown", function (event) { event.stopPropagation(); });
}

function start(module) {
  tr = bindTrainer(module);
  bindPanel();
  var stored = openStore().then(function (opened) {
    db = opened;
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
    return readAll("exercises");
  }).then(function (files) {
    files.forEach(function (f) { addFile(f.name, f.text); });
  }, function () {
    db = null;
    storageUnavailable();
  });
  stored.then(function () {
    showCatalogue();
    panel.inert = false;
    panel.classList.add("ready");
    keepOffline();
    return showHistory();
  });
}

// The script has run: the markup's own failure text, which names this
// file, stays away.
panel.classList.add("scripted");
document.addEventListener("dozator-trainer-core", function (event) { start(event.detail); }, { once: true });
