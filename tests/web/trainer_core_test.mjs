// The trainer's WebAssembly core on Node, beside the console's:
//   - the console's calls give the console core's records for the same
//     seeded stream of ticks and commands, before any exercise and through
//     free work (no fault, nothing judged), at ×1 and at ×5 (a tick is one
//     simulated second at every speed: the page ticks faster instead); the
//     phrases are the console's but for the dose reached and СТОП, which the
//     trainer words its own way;
//   - the tick interval the page is to tick at follows the speed: the
//     console's second before and after an exercise, 500 and 200 ms at ×2
//     and ×5, none while paused, and stays where a speed is refused;
//   - paused, a tick moves nothing and a command is refused; an unknown
//     speed is refused;
//   - hostile input (a file of invalid UTF-8, nesting thousands deep, a
//     garbled history) gets an answer, not an abort of the instance;
//   - an attempt taken as lines and opened again gives the same debrief and
//     the same reports;
//   - an interrupted attempt's reports carry the score and the findings its
//     debrief shows.
//
//   node trainer_core_test.mjs CONSOLE_CORE.js TRAINER_CORE.js [TRAINER_EMBEDDED.js]
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import path from "node:path";
import { test } from "node:test";

const require = createRequire(import.meta.url);
const [consoleFile, ...trainerFiles] = process.argv.slice(2).map((f) => path.resolve(f));
if (!consoleFile || trainerFiles.length === 0)
  throw new Error("usage: node trainer_core_test.mjs CONSOLE_CORE.js TRAINER_CORE.js [...]");

const COMMANDS = ["StartingPanel", "StopPanel", "TaraPanel", "InBoltPanel", "OutBoltPanel"];
const n = "number", s = "string";
const TIME = [n, n, n, n, n, n, n, n];

async function load(file) {
  const module = await require(file)();
  return {
    settings: module.cwrap("dz_settings", null, [s, s, s, s, s]),
    create: module.cwrap("dz_create", null, TIME),
    tick: module.cwrap("dz_tick", null, TIME),
    command: module.cwrap("dz_command", null, [s]),
    records: () => JSON.parse(module.ccall("dz_records", s, [], [])),
    call: (name, type, types, args) => module.ccall(name, type, types, args),
  };
}

// A small linear congruential generator: the same stream every run.
function random(seed) {
  let state = seed >>> 0;
  return () => (state = (Math.imul(state, 1664525) + 1013904223) >>> 0) / 2 ** 32;
}

function timeAt(second) {
  const date = new Date(Date.UTC(2027, 0, 3, 9, 0, second));
  return [date.getUTCFullYear(), date.getUTCMonth() + 1, date.getUTCDate(), date.getUTCDay(),
          date.getUTCHours(), date.getUTCMinutes(), date.getUTCSeconds(), 0];
}

const startExercise = (core, id, second = 0) => core.call(
  "tr_start", n, [s, s, s, n, ...TIME],
  [id, "Проверка", "123e4567-e89b-42d3-a456-426614174000", 0, ...timeAt(second)]);

// Ticks and clicks on enabled panels at random, a tick of each core for a
// tick of the other; every records object compared.
function compareStream(consoleCore, trainerCore, { seed, steps, startSecond = 0 }) {
  const next = random(seed);
  let second = startSecond;
  let compared = 0;
  for (let i = 0; i < steps; ++i) {
    if (next() < 0.6) {
      consoleCore.tick(...timeAt(++second));
      trainerCore.tick(...timeAt(second));
    } else {
      // As the page does: a disabled panel gets no click.
      const name = COMMANDS[Math.floor(next() * COMMANDS.length)];
      if (!consoleCore.records().commands[name].enabled) continue;
      consoleCore.command(name);
      trainerCore.command(name);
    }
    // The trainer words the dose reached and СТОП its own way (its phrase
    // claims no gate closed that a fault may hold open): a phrase is told
    // at the same steps, and every other record is the console's.
    // What the page is to show is the console's too, changed for changed.
    const { Announcement: _trainerDesigned, show: trainerShow, ...trainerRecords } = trainerCore.records();
    const { Announcement: consoleSaid, show: consoleShow, ...consoleRecords } = consoleCore.records();
    const trainerSaid = trainerShow.told;
    assert.deepEqual(trainerRecords, consoleRecords, `step ${i} (seed ${seed})`);
    assert.deepEqual(trainerShow.changes, consoleShow.changes, `changes at step ${i} (seed ${seed})`);
    assert.equal(trainerSaid === "", consoleSaid === "", `step ${i}: "${trainerSaid}" / "${consoleSaid}"`);
    if (!/^(Общий стоп|Доза набрана)/.test(consoleSaid)) assert.equal(trainerSaid, consoleSaid);
    ++compared;
  }
  return compared;
}

for (const trainerFile of trainerFiles) {
  const label = path.basename(trainerFile);

  test(`${label}: the console's calls follow the console's core`, async () => {
    // Free work ends at its time limit (an hour): the streams stay inside it.
    for (const [seed, exercise, speed, steps] of [[1, null, "1", 3000], [2, "free-work", "1", 3000],
                                                  [3, "free-work", "5", 3000]]) {
      const consoleCore = await load(consoleFile);
      const trainerCore = await load(trainerFile);
      for (const core of [consoleCore, trainerCore]) {
        core.settings(",", "dd.MM.yyyy", "HH:mm:ss", "", "");
        core.create(...timeAt(0));
      }
      if (exercise) {
        assert.equal(startExercise(trainerCore, exercise), 1);
        if (speed !== "1") assert.equal(trainerCore.call("tr_speed", n, [s], [speed]), 1);
      }
      assert.ok(compareStream(consoleCore, trainerCore, { seed, steps }) > steps * 0.7);
    if (exercise) assert.equal(JSON.parse(trainerCore.call("tr_status", s, [], [])).underWay, true);
    }
  });

  test(`${label}: paused, nothing moves; unknown speeds are refused`, async () => {
    const core = await load(trainerFile);
    core.create(...timeAt(0));
    assert.equal(startExercise(core, "whole-cycle"), 1);
    core.command("TaraPanel");
    core.command("StartingPanel");
    core.tick(...timeAt(1));
    const dosing = core.records();
    assert.ok(dosing.Dosing && dosing.Weight > 0, "dosing");
    for (const code of ["", "3", "PAUSE", "1x"])
      assert.equal(core.call("tr_speed", n, [s], [code]), 0, `speed "${code}"`);
    assert.equal(core.call("tr_speed", n, [s], ["pause"]), 1);
    const status = () => JSON.parse(core.call("tr_status", s, [], []));
    const before = status();
    for (let i = 2; i < 6; ++i) core.tick(...timeAt(i));
    core.command("StopPanel");
    assert.equal(core.records().Weight, dosing.Weight, "the load held");
    assert.equal(core.records().Dosing, true, "СТОП refused while paused");
    assert.equal(status().seconds, before.seconds);
    assert.equal(status().entries, before.entries, "nothing journaled");
    assert.match(core.call("tr_state", s, [], []), /пауза/);
    assert.equal(core.call("tr_speed", n, [s], ["1"]), 1);
    core.tick(...timeAt(6));
    assert.equal(status().seconds, before.seconds + 1);
  });

  test(`${label}: the tick interval follows the speed`, async () => {
    const core = await load(trainerFile);
    const interval = () => core.call("dz_tick_interval", n, [], []);
    const speed = (code) => core.call("tr_speed", n, [s], [code]);
    core.create(...timeAt(0));
    assert.equal(interval(), 1000, "before any exercise");
    assert.equal(speed("5"), 0, "no speed without an exercise");
    assert.equal(startExercise(core, "whole-cycle"), 1);
    for (const [code, ms] of [["1", 1000], ["2", 500], ["5", 200], ["pause", 0], ["2", 500], ["1", 1000]]) {
      assert.equal(speed(code), 1, code);
      assert.equal(interval(), ms, `at "${code}"`);
    }
    assert.equal(speed("5"), 1);
    core.call("tr_end", null, TIME, timeAt(5));
    assert.equal(interval(), 1000, "after the end");
    // An exercise that allows no other speed keeps the console's second.
    assert.equal(startExercise(core, "stop-at-target", 10), 1);
    for (const code of ["2", "5"]) assert.equal(speed(code), 0, code);
    assert.equal(interval(), 1000);
  });

  test(`${label}: hostile input gets an answer`, async () => {
    const core = await load(trainerFile);
    const addFile = (name, text) => JSON.parse(core.call("tr_add_file", s, [s, s], [name, text]));
    const cases = [
      ["nested.json", "[".repeat(20000) + "]".repeat(20000)],
      ["bytes.json", "{\"format\":1,\"id\":\"\udc80\"}"],
      ["cut.json", "{\"format\": 1, \"id\": \"x\", \"title\": \"Т"],
      ["types.json", JSON.stringify({ format: "1", id: 5, title: [], task: {} })],
    ];
    for (const [name, text] of cases) {
      const result = addFile(name, text);
      assert.equal(result.ok, false, name);
      assert.ok(result.message.includes(name), `${name}: ${result.message}`);
    }
    assert.equal(JSON.parse(core.call("tr_catalogue", s, [], [])).exercises.length, 8);
    for (const text of ["", "not json\n", "{\"record\":\"entry\"}\n", "\u0000\n"])
      assert.equal(core.call("tr_open", n, [s], [text]), 0, JSON.stringify(text));
    assert.equal(core.call("tr_debrief", s, [], []), "null");
    assert.equal(startExercise(core, "no-such-exercise"), 0);
  });

  test(`${label}: an attempt opened again from its lines gives the same debrief and reports`, async () => {
    const core = await load(trainerFile);
    core.settings(",", "dd.MM.yyyy", "HH:mm:ss", "", "");
    core.create(...timeAt(0));
    assert.equal(startExercise(core, "whole-cycle"), 1);
    let lines = "";
    let second = 0;
    core.command("StartingPanel");  // no tare
    for (; second < 30; ++second) {
      core.tick(...timeAt(second + 1));
      if (second % 3 === 0) lines += core.call("tr_take_lines", s, [], []);
    }
    core.command("InBoltPanel");
    for (; second < 50; ++second) core.tick(...timeAt(second + 1));
    core.command("OutBoltPanel");
    lines += core.call("tr_take_lines", s, [], []);
    assert.equal(core.call("tr_take_lines", s, [], []), "", "nothing handed out twice");
    assert.equal(JSON.parse(core.call("tr_status", s, [], [])).underWay, false, "the goal ended it");
    const live = {
      debrief: core.call("tr_debrief", s, [], []),
      reports: ["html", "csv", "xapi"].map((k) => core.call("tr_report", s, [s], [k])),
    };
    assert.equal(core.call("tr_open", n, [s], [lines]), 1);
    assert.equal(core.call("tr_debrief", s, [], []), live.debrief);
    assert.deepEqual(["html", "csv", "xapi"].map((k) => core.call("tr_report", s, [s], [k])), live.reports);
    const debrief = JSON.parse(live.debrief);
    assert.equal(debrief.passed, false);
    assert.ok(debrief.findings.some((f) => f.kind === "omitted"), "the tare omitted");

    // Interrupted: the lines up to a moment, no outcome; debriefed as it stood.
    assert.equal(startExercise(core, "whole-cycle", 100), 1);
    core.command("TaraPanel");
    core.command("StartingPanel");
    for (let i = 1; i <= 7; ++i) core.tick(...timeAt(100 + i));
    const cut = core.call("tr_take_lines", s, [], []);
    assert.equal(core.call("tr_open", n, [s], [cut]), 1);
    const interrupted = JSON.parse(core.call("tr_debrief", s, [], []));
    assert.equal(interrupted.interrupted, true);
    assert.equal(interrupted.plot.length, 8);
    const journal = JSON.parse(core.call("tr_journal", s, [n], [0]));
    assert.deepEqual(journal.rows.map((r) => r.text), ["Начало упражнения", "ТАРА", "ПУСК"]);
    assert.equal(journal.next, 3);
  });

  // Interrupted attempts (the lines up to a moment, no outcome), opened from
  // the history: the reports are of the debrief the page shows, its score
  // and its findings, not of a record without them.
  test(`${label}: an interrupted attempt's reports carry its debrief's findings`, async () => {
    const cases = [
      { name: "ПУСК without a tare", steps: ["StartingPanel", 7] },
      { name: "ОТКРЫТЬ before the dose", steps: ["TaraPanel", "StartingPanel", 3, "InBoltPanel", 2] },
    ];
    const core = await load(trainerFile);
    core.settings(",", "dd.MM.yyyy", "HH:mm:ss", "", "");
    core.create(...timeAt(0));
    let second = 0;
    for (const { name, steps } of cases) {
      assert.equal(startExercise(core, "whole-cycle", second), 1, name);
      for (const step of steps) {
        if (typeof step === "string") core.command(step);
        else for (let i = 0; i < step; ++i) core.tick(...timeAt(++second));
      }
      const lines = core.call("tr_take_lines", s, [], []);
      assert.ok(!lines.includes("\"outcome\""), `${name}: cut before the outcome`);
      core.call("tr_end", null, TIME, timeAt(second));  // the page is gone; the session left
      assert.equal(core.call("tr_open", n, [s], [lines]), 1, name);
      const debrief = JSON.parse(core.call("tr_debrief", s, [], []));
      assert.equal(debrief.interrupted, true, name);
      assert.ok(debrief.findings.length > 0, `${name}: the debrief has findings`);

      const [html, csv, xapi] = ["html", "csv", "xapi"].map((k) => core.call("tr_report", s, [s], [k]));
      const findingsPart = html.slice(html.indexOf('id="findings"'), html.indexOf("</ol>"));
      assert.ok(!html.includes("замечаний нет"), `${name}: the report says it has no findings`);
      assert.equal(findingsPart.split("<li>").length - 1, debrief.findings.length, `${name}: findings in HTML`);
      assert.ok(html.includes(`Оценка: ${debrief.score} из 100`), `${name}: the score in HTML`);
      assert.ok(html.includes(debrief.end), `${name}: the end "${debrief.end}" in HTML`);
      const statements = JSON.parse(xapi);
      const findings = statements.filter((st) => st.object.id.includes("/checks/"));
      assert.deepEqual(findings.map((st) => st.object.id.split("/").pop()),
                       debrief.findings.map((f) => f.kind), `${name}: findings in xAPI`);
      const verdict = statements.find((st) => st.result && st.result.score);
      assert.ok(verdict, `${name}: a verdict statement`);
      assert.equal(verdict.result.score.raw, debrief.score, `${name}: the score in xAPI`);
      assert.equal(verdict.result.success, debrief.passed);
      const journal = JSON.parse(core.call("tr_journal", s, [n], [0]));
      assert.equal(csv.trim().split("\r\n").length, journal.rows.length + 1, `${name}: a CSV row an entry`);
      core.call("tr_close", null, [], []);
      second += 10;
    }
  });
}
