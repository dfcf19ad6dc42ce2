// trainer.html in Chromium and Firefox ESR: the whole-cycle exercise and two
// with faults, each run by a correct trainee, who passes, and by one who
// makes the exercise's typical mistakes, who fails with the expected
// findings, on the harness's test clock; the journal as a table, the three
// reports and the history. Chromium alone: the console ticks faster at ×2
// and ×5 and stands paused, exercise files, the console at rest equals
// index.html's pixel for pixel and fits a phone as it does, a first visit
// to index.html fetches and keeps no trainer file, axe-core finds nothing
// on trainer.html, two tabs at once keep their attempts apart, and the
// panel says when the browser gives no storage.
//
// DOZATOR_TRAINER_ENGINES: the engines to run the trainees in (default
// "chromium firefox").
import assert from "node:assert/strict";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";

import { launchEngine } from "./engines.mjs";
import { centreOf, openPage, packageFile, screenshotPixels, withBrowser } from "./harness.mjs";

const START = Date.UTC(2027, 0, 3, 9, 0, 0);
const CONSOLE = { width: 604, height: 487 };  // index.html's viewport in the tests
const PANEL_WIDTH = 384;  // 24rem
const TRAINER_VIEW = { width: CONSOLE.width + PANEL_WIDTH, height: CONSOLE.height };
const ENGINES = (process.env.DOZATOR_TRAINER_ENGINES || "chromium firefox").split(/\s+/).filter(Boolean);

// A trainee's steps: a console command (its panel), a wait of simulated
// seconds, or a wait until the journal shows an event.
const press = (panel) => ({ press: panel });
const wait = (seconds) => ({ wait: seconds });
const until = (event) => ({ until: event });

const TARE = "TaraPanel", START_CMD = "StartingPanel", STOP = "StopPanel";
const OPEN = "InBoltPanel", CLOSE = "OutBoltPanel";

const RUNS = [
  { name: "whole cycle, correct", exercise: "whole-cycle", speed: "5",
    steps: [press(TARE), press(START_CMD), until("Доза набрана"), press(OPEN),
            until("Бункер выгружен"), press(CLOSE)],
    passed: true, kinds: [] },
  { name: "whole cycle, no tare", exercise: "whole-cycle", speed: "5",
    steps: [press(START_CMD), until("Доза набрана"), press(OPEN), until("Бункер выгружен"),
            press(CLOSE)],
    passed: false, kinds: ["omitted", "poor"] },
  { name: "no product coming, stopped at once", exercise: "no-feed", speed: "1",
    steps: [press(TARE), press(START_CMD), wait(2), press(STOP)],
    passed: true, kinds: [] },
  { name: "no product coming, stopped late", exercise: "no-feed", speed: "1",
    steps: [press(TARE), press(START_CMD), wait(12), press(STOP)],
    passed: false, kinds: ["late"] },
  { name: "the feed does not stop, stopped at once", exercise: "feed-does-not-stop", speed: "1",
    steps: [press(TARE), press(START_CMD), until("Вес выше дозы"), press(STOP)],
    passed: true, kinds: [] },
  { name: "the feed does not stop, stopped late", exercise: "feed-does-not-stop", speed: "1",
    steps: [press(TARE), press(START_CMD), until("Вес выше дозы"), wait(6), press(STOP)],
    passed: false, kinds: ["late", "poor"] },
];

// The page's state as the trainee sees it.
function panelState() {
  const text = (id) => document.getElementById(id).textContent;
  const rows = [...document.querySelectorAll("#JournalTable tbody tr")]
    .map((row) => [...row.cells].map((c) => c.textContent));
  return {
    ready: document.getElementById("Trainer").classList.contains("ready"),
    working: !document.getElementById("TrainerWork").hidden,
    debrief: !document.getElementById("TrainerDebrief").hidden,
    verdict: text("DebriefVerdict"),
    kinds: [...document.querySelectorAll("#DebriefFindings li[data-kind]")].map((li) => li.dataset.kind),
    steps: document.querySelectorAll("#DebriefSteps tbody tr").length,
    plotPoints: (document.querySelector("#DebriefPlot polyline")?.getAttribute("points") || "")
      .split(" ").filter(Boolean).length,
    plotText: text("DebriefPlotText"),
    said: text("TrainerSaid"),
    timeLeft: text("TimeLeft"),
    rows,
    history: [...document.querySelectorAll("#HistoryList li")].map((li) => li.firstChild.textContent),
    focus: document.activeElement && document.activeElement.id,
  };
}

async function state(page) { return page.evaluate(panelState); }

function startExercise(exercise, trainee) {
  document.getElementById("TraineeName").value = trainee;
  document.getElementById("ExerciseList").value = exercise;
  document.getElementById("StartExercise").click();
}

function chooseSpeed(speed) {
  document.querySelector(`.speed[data-speed="${speed}"]`).click();
  return document.querySelector(`.speed[data-speed="${speed}"]`).getAttribute("aria-pressed");
}

async function pressCommand(page, panel) {
  const box = await page.evaluate((id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2, enabled: !document.getElementById(id).disabled };
  }, panel);
  assert.ok(box.enabled, `${panel} is enabled when pressed`);
  // An engine's page (engines.mjs) clicks at a point; puppeteer's by its mouse.
  if (page.mouse) await page.mouse.click(box.x, box.y);
  else await page.click(box.x, box.y);
}

const tick = (page) => page.evaluate(() => window.__testClock.advance(1000));

// Each real second of the test clock is one, two or five simulated ones.
async function runSteps(page, run) {
  const factor = Number(run.speed);
  for (const step of run.steps) {
    if (step.press) await pressCommand(page, step.press);
    if (step.wait) for (let s = 0; s < step.wait / factor; ++s) await tick(page);
    if (step.until) {
      for (let s = 0; ; ++s) {
        const { rows } = await state(page);
        // While the trainee works the journal shows no fault.
        assert.ok(!rows.some((row) => row[3].startsWith("Неисправность")), "a fault in the journal while working");
        if (rows.some((row) => row[3].includes(step.until))) break;
        assert.ok(s < 120, `the journal shows "${step.until}"`);
        await tick(page);
      }
    }
  }
  for (let s = 0; s < 3 && !(await state(page)).debrief; ++s) await tick(page);
}

// Blobs handed to downloads, read back as text.
function catchDownloads() {
  window.__downloads = [];
  const make = URL.createObjectURL.bind(URL);
  URL.createObjectURL = (blob) => {
    window.__downloads.push(blob);
    return make(blob);
  };
}

async function reports(page) {
  return page.evaluate(async () => {
    const out = {};
    for (const kind of ["html", "csv", "xapi"]) {
      document.querySelector(`.report[data-report="${kind}"]`).click();
      const blob = window.__downloads[window.__downloads.length - 1];
      const bytes = new Uint8Array(await blob.arrayBuffer());
      out[kind] = { type: blob.type, bom: bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf,
                    text: new TextDecoder().decode(bytes) };
    }
    return out;
  });
}

for (const engineName of ENGINES) {
  test(`trainees in ${engineName}`, async (t) => {
    const engine = await launchEngine(engineName);
    try {
      for (const run of RUNS) {
        await t.test(run.name, async () => {
          const page = await engine.open({ clock: START, path: "trainer.html", language: "ru-RU",
                                          ...TRAINER_VIEW });
          try {
            await page.evaluate(catchDownloads);
            for (let s = 0; s < 50 && !(await state(page)).ready; ++s) await tick(page);
            await page.evaluate(startExercise, run.exercise, "Иванов Пётр");
            let seen = await state(page);
            assert.ok(seen.working, "the exercise is under way");
            assert.ok(seen.said.startsWith("Задание."), "the task is told when it starts");
            assert.equal(seen.focus, "WorkHeading");
            if (run.speed !== "1") assert.equal(await page.evaluate(chooseSpeed, run.speed), "true");

            await runSteps(page, run);
            seen = await state(page);
            assert.ok(seen.debrief, "the debrief is shown at the end");
            assert.equal(seen.focus, "DebriefHeading", "the debrief takes the focus");
            assert.equal(seen.verdict.startsWith("Зачтено"), run.passed, seen.verdict);
            assert.deepEqual([...new Set(seen.kinds)].sort(), [...run.kinds].sort(), seen.verdict);
            assert.match(seen.said, /Замечаний: \d+\./, "the debrief is told");
            assert.ok(seen.steps > 0, "the steps beside the model");
            assert.ok(seen.plotPoints > 1 && seen.plotText.length > 0, "the plot and its words");
            // The journal: the start, every command pressed, in order; in
            // the debrief, the faults too.
            assert.equal(seen.rows[0][3], "Начало упражнения");
            assert.equal(seen.rows.some((r) => r[3].startsWith("Неисправность")), run.exercise !== "whole-cycle");
            const commands = seen.rows.map((r) => r[3]).filter((e) => /^[А-Я]+$/.test(e));
            assert.deepEqual(commands, run.steps.filter((s) => s.press).map((s) => ({
              [TARE]: "ТАРА", [START_CMD]: "ПУСК", [STOP]: "СТОП", [OPEN]: "ОТКРЫТЬ", [CLOSE]: "ЗАКРЫТЬ",
            })[s.press]));

            const out = await reports(page);
            assert.match(out.html.text, /^<!DOCTYPE html>/i);
            assert.match(out.html.text, /<svg/);
            assert.ok(out.csv.bom, "the CSV begins with a byte-order mark");
            assert.match(out.csv.text, /^\uFEFF?№;/);
            assert.equal(out.csv.text.trim().split("\r\n").length, seen.rows.length + 1,
                         "a CSV row per journal entry");
            const statements = JSON.parse(out.xapi.text);
            const verbs = statements.map((s) => s.verb.id.split("/").pop());
            assert.ok(verbs.includes(run.passed ? "passed" : "failed"), verbs.join(" "));
            assert.equal(new Set(statements.map((s) => s.context.registration)).size, 1);

            // Kept in the history, with its verdict.
            for (let s = 0; s < 5 && (await state(page)).history.length === 0; ++s) await tick(page);
            const history = (await state(page)).history;
            assert.ok(history.some((h) => h.includes(run.passed ? "зачтено" : "не зачтено")), history.join("\n"));
            assert.deepEqual(await page.errors(), []);
          } finally {
            await page.close();
          }
        });
      }
    } finally {
      await engine.close();
    }
  });
}

test("a broken exercise file gets the loader's message; a good one joins the list", async () => {
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url + "trainer.html", { ...TRAINER_VIEW });
    await page.waitForSelector("#Trainer.ready");
    const input = await page.$("#ExerciseFile");
    const folder = mkdtempSync(join(tmpdir(), "dozator-trainer-"));
    const files = [
      ["broken.json", "{\"format\": 1, \"id\": 5}", /broken\.json.*id/],
      ["own.json", null, null],
    ];
    for (const [name, text, message] of files) {
      const body = text ?? JSON.stringify({
          format: 1, id: "own-drill", title: "Своё упражнение <b>жирно</b>", task: "Нажмите ТАРА.",
          goal: { kind: "command", command: "tare" }, start: { load: 10 },
          procedure: { steps: [{ id: "tare", command: "tare", text: "ТАРА", why: "Так надо." }] },
          timeLimitSeconds: 60, pauseAllowed: true, speedAllowed: true, passMark: 50,
        });
      const path = join(folder, name);
      writeFileSync(path, body);
      await input.uploadFile(path);
      await page.waitForFunction((broken) => broken
        ? !document.getElementById("ChooseMessage").hidden
        : document.getElementById("ExerciseList").value === "own-drill", {}, !!message);
      const seen = await page.evaluate(() => ({
        message: document.getElementById("ChooseMessage").textContent,
        options: [...document.querySelectorAll("#ExerciseList option")].map((o) => o.textContent),
      }));
      if (message) assert.match(seen.message, message);
      else assert.ok(seen.options.includes("Своё упражнение <b>жирно</b> (own.json)"), seen.options.join("|"));
      assert.equal(seen.options.length, message ? 8 : 9);
    }
    // Kept: the next visit lists it again.
    const again = await openPage(browser, url + "trainer.html", { ...TRAINER_VIEW });
    await again.waitForSelector("#Trainer.ready");
    assert.ok(await again.evaluate(() =>
      [...document.querySelectorAll("#ExerciseList option")].some((o) => o.value === "own-drill")));
    rmSync(folder, { recursive: true, force: true });
  });
});

// The first frame holds the console and the panel's box and heading; the
// panel's body is laid out once the trainer is bound, after that frame,
// and its coming moves nothing. Without script the body shows at once.
test("trainer.html's panel body follows the first frame and moves nothing of the console", async () => {
  const layout = () => {
    const rect = (id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return [r.left, r.top, r.width, r.height];
    };
    return {
      canvas: rect("Canvas"), statusBar: rect("StatusBar"), start: rect("StartingPanel"),
      panel: rect("Trainer"), heading: rect("TrainerHeading"),
      headingShown: document.getElementById("TrainerHeading").checkVisibility(),
      bodyLaidOut: document.getElementById("TrainerChoose").getClientRects().length > 0,
    };
  };
  const frames = (page, count) => page.evaluate((count) => new Promise((resolve) => {
    const next = (left) => (left === 0 ? resolve() : requestAnimationFrame(() => next(left - 1)));
    next(count);
  }), count);
  await withBrowser(async (browser, url) => {
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    const page = await openPage(browser, url + "trainer.html", { ...TRAINER_VIEW, holdCore: held });
    await frames(page, 3);
    const first = await page.evaluate(layout);
    release();
    await page.navigation;
    await page.waitForSelector("#Trainer.ready", { timeout: 20000 });
    await frames(page, 2);
    const bound = await page.evaluate(layout);
    assert.equal(first.headingShown, true, "the heading in the first frame");
    assert.equal(first.bodyLaidOut, false, "the body laid out before the trainer is bound");
    assert.equal(bound.bodyLaidOut, true, "the body once the trainer is bound");
    for (const part of ["canvas", "statusBar", "start", "panel", "heading"])
      assert.deepEqual(bound[part], first[part], `${part} moved`);
    assert.deepEqual(page.errors, []);
    await page.close();

    const noScript = await openPage(browser, url + "trainer.html", { ...TRAINER_VIEW, scripts: false });
    assert.equal((await noScript.evaluate(layout)).bodyLaidOut, true, "the body without script");
    await noScript.close();
  });
});

test("trainer.html's console at rest equals index.html's, pixel for pixel", async () => {
  await withBrowser(async (browser, url) => {
    const clip = { x: 0, y: 0, ...CONSOLE };
    const shots = {};
    for (const [name, path, view] of [["index", "", CONSOLE], ["trainer", "trainer.html", TRAINER_VIEW]]) {
      const page = await openPage(browser, url + path, { clock: START, language: "en-US", ...view });
      await page.evaluate(() => document.fonts.ready);
      shots[name] = await screenshotPixels(page, { clip });
      assert.deepEqual(page.errors, []);
      await page.close();
    }
    assert.deepEqual([shots.trainer.width, shots.trainer.height], [shots.index.width, shots.index.height]);
    let differing = 0;
    for (let i = 0; i < shots.index.data.length; i += 4)
      if (shots.index.data.readUInt32BE(i) !== shots.trainer.data.readUInt32BE(i)) ++differing;
    assert.equal(differing, 0, "pixels differ");
  });
});

test("a first visit to index.html fetches and keeps no trainer file", async () => {
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url, { countCommands: false });
    const fetched = [];
    page.on("request", (r) => fetched.push(r.url()));
    // What the page fetched before the listener: from the browser's own log.
    const loaded = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      // The install has kept the whole list once the worker is active.
      for (let i = 0; i < 100 && !registration.active; ++i) await new Promise((r) => setTimeout(r, 50));
      const kept = [];
      for (const name of await caches.keys())
        for (const request of await (await caches.open(name)).keys()) kept.push(request.url);
      return { resources: performance.getEntriesByType("resource").map((e) => e.name), kept };
    });
    const trainerFile = (u) => /\/trainer(\.html|\/)/.test(u);
    assert.ok(loaded.kept.length > 5, `the service worker kept the site: ${loaded.kept.length} files`);
    assert.deepEqual(loaded.kept.filter(trainerFile), [], "kept by the service worker");
    assert.deepEqual(loaded.resources.filter(trainerFile), [], "fetched by the page");
    assert.deepEqual(fetched.filter(trainerFile), [], "fetched later");
    await page.close();
  });
});

// axe-core waits on timers of its own: the real clock here.
test("axe-core finds nothing on trainer.html, at rest, working and in the debrief", async () => {
  const DESIGN_COLOUR_PAIRS = ["#WeightPanel", "#DoseExcPanel", "#StopPanel"];
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url + "trainer.html", { ...TRAINER_VIEW });
    await page.waitForSelector("#Trainer.ready");
    await page.evaluate(packageFile("axe-core", "axe.min.js"));
    const audit = () => page.evaluate(async (exempt) => {
      const every = await axe.run(document, { rules: { "color-contrast": { enabled: false } } });
      const contrast = await axe.run({ include: [document], exclude: exempt.map((s) => [s]) },
                                     { runOnly: ["color-contrast"] });
      return [...every.violations, ...contrast.violations]
        .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
    }, DESIGN_COLOUR_PAIRS);
    assert.deepEqual(await audit(), [], "at rest");
    await page.evaluate(startExercise, "whole-cycle", "Петрова Анна");
    await page.waitForFunction(() => document.querySelectorAll("#JournalTable tbody tr").length > 0);
    assert.deepEqual(await audit(), [], "working");
    await page.evaluate(() => document.getElementById("EndExercise").click());
    await page.waitForFunction(() => !document.getElementById("TrainerDebrief").hidden, { timeout: 5000 });
    assert.deepEqual(await audit(), [], "in the debrief");
    assert.deepEqual(page.errors, []);
  });
});

// On a phone the console fills the first screen as on index.html, the
// status bar docked below it, and the panel follows below the screen.
test("on a phone the console fits the screen as on index.html, the panel below it", async () => {
  await withBrowser(async (browser, url) => {
    const geometry = {};
    for (const [width, height] of [[390, 844], [844, 390]]) {
      for (const [name, path] of [["index", ""], ["trainer", "trainer.html"]]) {
        const page = await openPage(browser, url + path, { width, height, deviceScaleFactor: null, clock: START });
        const session = await page.createCDPSession();
        await session.send("Emulation.setDeviceMetricsOverride",
                           { width, height, deviceScaleFactor: 0, mobile: true });
        await session.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
        await page.reload({ waitUntil: "load" });
        await page.waitForSelector(".window.ready", { timeout: 20000 });
        geometry[name] = await page.evaluate(() => {
          const rect = (id) => {
            const element = document.getElementById(id);
            if (!element) return null;
            const r = element.getBoundingClientRect();
            return [r.left, r.top, r.width, r.height].map((v) => Math.round(v * 10) / 10);
          };
          return { coarse: matchMedia("(pointer: coarse)").matches, canvas: rect("Canvas"),
                   statusBar: rect("StatusBar"), start: rect("StartingPanel"), panel: rect("Trainer") };
        });
        await page.close();
      }
      const label = `${width} x ${height}`;
      assert.ok(geometry.trainer.coarse, `${label}: a coarse pointer`);
      for (const part of ["canvas", "statusBar", "start"])
        assert.deepEqual(geometry.trainer[part], geometry.index[part], `${label}: ${part}`);
      assert.equal(geometry.index.panel, null);
      assert.ok(geometry.trainer.panel[1] >= height, `${label}: the panel at ${geometry.trainer.panel[1]}, below the screen`);
      assert.equal(geometry.trainer.panel[2], width, `${label}: the panel as wide as the screen`);
    }
  });
});

// Two tabs at once, each with an attempt of its own, interleaved: each
// attempt keeps its own journal, and a third tab lists both.
test("two tabs at once keep two attempts apart", async () => {
  await withBrowser(async (browser, url) => {
    const open = () => openPage(browser, url + "trainer.html", { clock: START, ...TRAINER_VIEW });
    const tabs = [await open(), await open()];
    for (const tab of tabs) for (let s = 0; s < 50 && !(await state(tab)).ready; ++s) await tick(tab);
    await tabs[0].evaluate(startExercise, "whole-cycle", "Первый");
    await tabs[1].evaluate(startExercise, "no-feed", "Второй");
    await pressCommand(tabs[0], TARE);
    await pressCommand(tabs[1], TARE);
    await pressCommand(tabs[1], START_CMD);
    for (let s = 0; s < 3; ++s) for (const tab of tabs) await tick(tab);
    await pressCommand(tabs[0], START_CMD);
    await pressCommand(tabs[1], STOP);
    for (let s = 0; s < 3; ++s) for (const tab of tabs) await tick(tab);
    await tabs[0].evaluate(() => document.getElementById("EndExercise").click());
    for (let s = 0; s < 3; ++s) for (const tab of tabs) await tick(tab);

    const third = await open();
    for (let s = 0; s < 50 && (await state(third)).history.length < 2; ++s) await tick(third);
    const history = (await state(third)).history;
    assert.equal(history.length, 2, history.join("\n"));
    const expected = {
      "Первый": ["Начало упражнения", "ТАРА", "ПУСК", "Упражнение завершено обучаемым"],
      "Второй": ["Начало упражнения", "ТАРА", "ПУСК", "СТОП", "Цель достигнута"],
    };
    for (const [index, line] of history.entries()) {
      const trainee = Object.keys(expected).find((name) => line.includes(name));
      assert.ok(trainee, line);
      await third.evaluate((i) => document.querySelectorAll("#HistoryList li")[i].querySelector("button").click(), index);
      for (let s = 0; s < 10 && !(await state(third)).debrief; ++s) await tick(third);
      const events = (await state(third)).rows.map((r) => r[3]).filter((e) => !e.startsWith("Неисправность"));
      assert.deepEqual(events, expected[trainee], line);
      await third.evaluate(() => document.getElementById("CloseDebrief").click());
    }
    for (const page of [...tabs, third]) assert.deepEqual(page.errors, []);
  });
});

test("without the browser's storage the panel says so and the exercise still runs", async () => {
  await withBrowser(async (browser, url) => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => { delete window.indexedDB; window.indexedDB = undefined; });
    await page.setViewport({ ...TRAINER_VIEW, deviceScaleFactor: 1 });
    await page.goto(url + "trainer.html", { waitUntil: "load" });
    await page.waitForSelector("#Trainer.ready", { timeout: 20000 });
    const note = await page.$eval("#TrainerStorage", (p) => ({ hidden: p.hidden, text: p.textContent, role: p.getAttribute("role") }));
    assert.deepEqual([note.hidden, note.role], [false, "alert"]);
    assert.match(note.text, /Хранилище браузера недоступно/);
    await page.evaluate(startExercise, "whole-cycle", "Без хранилища");
    await page.evaluate(() => document.getElementById("EndExercise").click());
    await page.waitForFunction(() => !document.getElementById("TrainerDebrief").hidden, { timeout: 5000 });
  });
});

// A long journal (the start and 400 tares): while working the table holds
// the latest 300 rows, each numbered among all (the header is row 1); the
// debrief holds every entry.
test("a long journal keeps the latest rows while working and all in the debrief", async () => {
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url + "trainer.html", { clock: START, ...TRAINER_VIEW });
    for (let s = 0; s < 50 && !(await state(page)).ready; ++s) await tick(page);
    await page.evaluate(startExercise, "free-work", "Долгий журнал");
    await page.evaluate(() => { for (let i = 0; i < 400; ++i) document.getElementById("TaraPanel").click(); });
    await tick(page);
    const table = () => page.evaluate(() => {
      const t = document.getElementById("JournalTable");
      const rows = [...t.tBodies[0].rows];
      return { count: t.getAttribute("aria-rowcount"), rows: rows.length,
               first: rows[0].getAttribute("aria-rowindex"), firstNumber: rows[0].cells[0].textContent,
               last: rows[rows.length - 1].getAttribute("aria-rowindex") };
    });
    assert.deepEqual(await table(), { count: "402", rows: 300, first: "103", firstNumber: "102", last: "402" });
    await page.evaluate(() => document.getElementById("EndExercise").click());
    for (let s = 0; s < 5 && !(await state(page)).debrief; ++s) await tick(page);
    assert.deepEqual(await table(), { count: "403", rows: 402, first: "2", firstNumber: "1", last: "403" });
  });
});

// The panel's script missing: the markup names it after the console's
// delay (sped up here), and the console works on; with the script, never.
test("the trainer's script missing is named by the markup", async () => {
  await withBrowser(async (browser, url) => {
    for (const withScript of [false, true]) {
      const page = await browser.newPage();
      await page.setViewport({ ...TRAINER_VIEW, deviceScaleFactor: 1 });
      const cdp = await page.createCDPSession();
      await cdp.send("Animation.enable");
      await cdp.send("Animation.setPlaybackRate", { playbackRate: 50 });
      await page.setRequestInterception(true);
      page.on("request", (r) => (!withScript && r.url().endsWith("/trainer/trainer.js") ? r.abort() : r.continue()));
      await page.goto(url + "trainer.html", { waitUntil: "load" });
      await page.waitForSelector(".window.ready", { timeout: 20000 });
      await new Promise((resolve) => setTimeout(resolve, 1000));  // 50 s of the sped-up delay
      const note = await page.$eval("#TrainerScriptFailure", (p) =>
        ({ shown: p.checkVisibility({ visibilityProperty: true }), text: p.textContent }));
      assert.equal(note.shown, !withScript, `with the script: ${withScript}`);
      assert.match(note.text, /«trainer\/trainer\.js»/);
      await page.close();
    }
  });
});

// At ×2 and ×5 the console ticks faster, one simulated second a tick, as the
// desktop's does: its readout moves one tick's step at a time, two or five
// times a second, never several steps at once; paused, not at all. On the
// test clock the page ticks on its own timeouts; on the real clock, from its
// helper thread.
const reading = (page) => page.evaluate(() =>
  parseFloat(document.querySelector("#WeightPanel .caption").textContent.replace(",", ".")));

async function startDosing(page, trainee) {
  await page.evaluate(startExercise, "whole-cycle", trainee);
  await pressCommand(page, TARE);
  await pressCommand(page, START_CMD);
}

test("at ×2 and ×5 the console ticks two and five times a second, a step a tick", async () => {
  await withBrowser(async (browser, url) => {
    for (const [speed, period] of [["2", 500], ["5", 200]]) {
      const page = await openPage(browser, url + "trainer.html", { clock: START, language: "ru-RU", ...TRAINER_VIEW });
      const advance = (ms) => page.evaluate((ms) => window.__testClock.advance(ms), ms);
      for (let s = 0; s < 50 && !(await state(page)).ready; ++s) await tick(page);
      await startDosing(page, `Скорость ×${speed}`);
      // One tick's step, at ×1.
      const atStart = await reading(page);
      await tick(page);
      const step = (await reading(page)) - atStart;
      assert.ok(step > 0, `dosing: ${atStart} then ${atStart + step}`);
      assert.equal(await page.evaluate(chooseSpeed, speed), "true");
      for (let i = 0; i < 2000 / period; ++i) {
        const before = await reading(page);
        await advance(period / 2);
        assert.equal(await reading(page), before, `×${speed}: no tick half a period on (${i})`);
        await advance(period / 2);
        assert.equal(await reading(page), before + step, `×${speed}: one step a period (${i})`);
      }
      assert.equal(await page.evaluate(chooseSpeed, "pause"), "true");
      const paused = await reading(page);
      await advance(3000);
      assert.equal(await reading(page), paused, "paused, the console stands");
      assert.equal(await page.evaluate(chooseSpeed, "1"), "true");
      await advance(500);
      assert.equal(await reading(page), paused, "at ×1 again, no tick before the second");
      await advance(500);
      assert.equal(await reading(page), paused + step, "at ×1 again, a step a second");
      assert.deepEqual(page.errors, []);
      await page.close();
    }
  });
});

test("at ×5 on the real clock the helper thread ticks five times a second", async () => {
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url + "trainer.html", { language: "ru-RU", ...TRAINER_VIEW });
    await page.waitForSelector("#Trainer.ready");
    assert.ok(await page.evaluate(() => typeof Worker === "function"), "workers, for the helper thread");
    await startDosing(page, "Скорость, настоящие часы");
    // The readout's changes for a while, each with its time.
    const watch = (ms) => page.evaluate((ms) => new Promise((resolve) => {
      const caption = document.querySelector("#WeightPanel .caption");
      const value = () => parseFloat(caption.textContent.replace(",", "."));
      const seen = [[performance.now(), value()]];
      const observer = new MutationObserver(() => seen.push([performance.now(), value()]));
      observer.observe(caption, { subtree: true, childList: true, characterData: true });
      setTimeout(() => { observer.disconnect(); resolve(seen); }, ms);
    }), ms);
    const atOne = await watch(2100);
    assert.ok(atOne.length >= 3, `at ×1, ticks a second: ${JSON.stringify(atOne)}`);
    const step = atOne[2][1] - atOne[1][1];
    assert.equal(await page.evaluate(chooseSpeed, "5"), "true");
    const atFive = await watch(1500);
    const steps = atFive.slice(1).map(([, v], i) => v - atFive[i][1]);
    // Five a second; a busy machine may lose one or two, never bunch them.
    assert.ok(steps.length >= 5 && steps.length <= 8, `at ×5, ${steps.length} ticks in 1.5 s`);
    assert.ok(steps.every((d) => d === step), `one step (${step}) a tick: ${steps.join(" ")}`);
    assert.equal(await page.evaluate(chooseSpeed, "pause"), "true");
    const paused = await watch(1200);
    assert.equal(paused.length, 1, `paused, no tick: ${JSON.stringify(paused)}`);
    assert.deepEqual(page.errors, []);
  });
});

// The panel by keyboard alone: Tab goes on from the console's commands
// through the panel's controls and Shift+Tab back (the console's Tab from
// nothing must not take a Tab from the panel back to ПУСК), a press on the
// name field gives it the focus (the console keeps the focus where it is
// only on its own presses), and the name typed, the first exercise chosen
// and started by keys alone.
test("the panel by Tab and keys alone, and a click into the name field", async () => {
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url + "trainer.html", { clock: START, ...TRAINER_VIEW });
    for (let s = 0; s < 50 && !(await state(page)).ready; ++s) await tick(page);
    const focused = () => page.evaluate(() => document.activeElement.id);
    const walk = [];
    for (let i = 0; i < 7; ++i) {
      await page.keyboard.press("Tab");
      walk.push(await focused());
    }
    assert.deepEqual(walk, ["StartingPanel", "TaraPanel", "InBoltPanel", "TraineeName", "ExerciseList",
                            "StartExercise", "ExerciseFile"]);
    for (const expected of ["StartExercise", "ExerciseList", "TraineeName", "InBoltPanel"]) {
      await page.keyboard.down("Shift");
      await page.keyboard.press("Tab");
      await page.keyboard.up("Shift");
      assert.equal(await focused(), expected, "Shift+Tab back");
    }
    const name = await centreOf(page, "TraineeName");
    await page.mouse.click(name.x, name.y);
    assert.equal(await focused(), "TraineeName", "a click into the name field");
    await page.keyboard.type("Иванов");
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.getElementById("ExerciseList").value), "whole-cycle");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Enter");
    const seen = await state(page);
    assert.ok(seen.working, "the exercise started by Enter");
    assert.equal(seen.focus, "WorkHeading");
    assert.match(seen.said, /^Задание\. Наберите и выгрузите/);
    assert.deepEqual(page.errors, []);
  });
});

// The panel's keys, by the key's place: Alt+Shift+S the state, T the
// task, P pause and go on, J the journal.
test("the trainer's keys", async () => {
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url + "trainer.html", { clock: START, ...TRAINER_VIEW });
    for (let s = 0; s < 50 && !(await state(page)).ready; ++s) await tick(page);
    await page.evaluate(startExercise, "whole-cycle", "Клавиши");
    const key = async (code) => {
      await page.keyboard.down("Alt");
      await page.keyboard.down("Shift");
      await page.keyboard.press(code);
      await page.keyboard.up("Shift");
      await page.keyboard.up("Alt");
      return page.evaluate(() => ({
        said: document.getElementById("TrainerSaid").textContent,
        paused: document.querySelector('.speed[data-speed="pause"]').getAttribute("aria-pressed"),
        focus: document.activeElement.className,
      }));
    };
    assert.match((await key("KeyS")).said, /^Осталось 4 мин 0 с; весы стоят; вес/);
    assert.match((await key("KeyT")).said, /^Задание\. Наберите и выгрузите одну дозу/);
    assert.equal((await key("KeyP")).paused, "true");
    assert.match((await key("KeyS")).said, /пауза/);
    assert.equal((await key("KeyP")).paused, "false");
    assert.equal((await key("KeyJ")).focus, "journal");
    assert.deepEqual(page.errors, []);
  });
});
