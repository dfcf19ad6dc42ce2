// Every built-in exercise file passes the exercise format's JSON Schema
// (draft 2020-12, checked by Ajv in strict mode, which also rejects a
// schema that breaks the draft's rules); broken exercises are shown to fail
// it, so that a pass means something.
//
// Usage: node exercises.test.mjs (DOZATOR_NODE_PREFIX: where npm ci
// installed Ajv; DOZATOR_TRAINER_DIR: the source tree's trainer/ folder)
import assert from "node:assert/strict";
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { test } from "node:test";

const require = createRequire(path.resolve(process.env.DOZATOR_NODE_PREFIX, "package.json"));
const Ajv2020 = require("ajv/dist/2020").default;
const trainer = process.env.DOZATOR_TRAINER_DIR;

const schema = JSON.parse(fs.readFileSync(path.join(trainer, "exercise.schema.json"), "utf8"));
const ajv = new Ajv2020({ strict: true, allErrors: true });
const validate = ajv.compile(schema);

function problems(exercise) {
  return validate(exercise) ? [] : validate.errors.map((e) => `${e.instancePath} ${e.message}`);
}

const folder = path.join(trainer, "exercises");
const files = fs.readdirSync(folder).filter((f) => f.endsWith(".json"));

test("the eight built-in exercises are there", () => {
  assert.ok(files.length >= 8, `${files.length} files in ${folder}`);
});

for (const file of files) {
  test(`${file} passes the schema`, () => {
    const exercise = JSON.parse(fs.readFileSync(path.join(folder, file), "utf8"));
    assert.deepEqual(problems(exercise), []);
    assert.equal(`${exercise.id}.json`, file);
  });
}

test("broken exercises fail it", () => {
  const good = JSON.parse(fs.readFileSync(path.join(folder, "no-feed.json"), "utf8"));
  const broken = {
    "a later version": (e) => { e.format = 2; },
    "an unknown field": (e) => { e.titel = e.title; },
    "a Cyrillic id": (e) => { e.id = "упр"; },
    "an empty task": (e) => { e.task = ""; },
    "a control character": (e) => { e.title = "Т\u0007"; },
    "a load past the dose": (e) => { e.start.load = 2000; },
    "a trigger with two causes": (e) => { e.faults[0].trigger = { command: "start", tick: 3 }; },
    "an unknown command": (e) => { e.faults[0].trigger = { command: "jump" }; },
    "a drift without its offset": (e) => { e.faults[0].kind = "zeroDrift"; },
    "an offset on another fault": (e) => { e.faults[0].offsetKg = 5; },
    "an unknown end": (e) => { e.faults[0].end = "sometimes"; },
    "a goal of two kinds": (e) => { e.goal = { kind: "batches", batches: 1, command: "stop" }; },
    "no procedure": (e) => { delete e.procedure; },
    "no steps": (e) => { e.procedure.steps = []; },
    "an unknown condition": (e) => { e.procedure.steps[0].when = { gate: "open" }; },
    "a pass mark past 100": (e) => { e.passMark = 101; },
    "a time limit not whole": (e) => { e.timeLimitSeconds = 60.5; },
    "a tolerance without its target": (e) => { e.tolerances = { targetToleranceKg: 10 }; },
  };
  for (const [what, breakIt] of Object.entries(broken)) {
    const exercise = structuredClone(good);
    breakIt(exercise);
    assert.notDeepEqual(problems(exercise), [], `${what} passed the schema`);
  }
  // Free work needs no procedure.
  const free = structuredClone(good);
  delete free.procedure;
  free.judged = false;
  assert.deepEqual(problems(free), []);
});
