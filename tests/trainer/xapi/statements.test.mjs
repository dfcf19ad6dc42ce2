// Every xAPI statement the trainer writes passes Learning Locker's
// validator of the xAPI 1.0.3 statement rules, and the statements of one
// attempt are what they should be; the validator itself is shown to reject
// broken ones, so that a pass means something.
//
// Usage: node statements.test.mjs (DOZATOR_XAPI_SAMPLES: the folder
// xapi_sample_writer filled; DOZATOR_NODE_PREFIX: where npm ci installed
// the validator)
import assert from "node:assert/strict";
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { test } from "node:test";

const samples = process.env.DOZATOR_XAPI_SAMPLES;
const require = createRequire(path.resolve(process.env.DOZATOR_NODE_PREFIX, "package.json"));
const validate = require("@learninglocker/xapi-validation").default;

const verbs = "http://adlnet.gov/expapi/verbs/";
const names = fs.readdirSync(samples).filter((f) => f.endsWith(".json") && !f.includes(".expect"));

function problems(statement) {
  return validate(statement).map((w) => `${w.path.join(".")}: ${w.name}`);
}

test("the sample attempts are there", () => {
  assert.ok(names.length >= 7, `statements of ${names.length} attempts in ${samples}`);
});

for (const name of names) {
  test(`statements of ${name}`, () => {
    const statements = JSON.parse(fs.readFileSync(path.join(samples, name), "utf8"));
    const expect = JSON.parse(
      fs.readFileSync(path.join(samples, name.replace(".json", ".expect.json")), "utf8"));
    assert.ok(Array.isArray(statements));
    for (const [i, statement] of statements.entries())
      assert.deepEqual(problems(statement), [], `statement ${i}: ${JSON.stringify(statement)}`);

    const registrations = new Set(statements.map((s) => s.context.registration));
    assert.equal(registrations.size, 1, "one registration for the attempt");
    assert.equal(new Set(statements.map((s) => s.id)).size, statements.length, "ids unique");

    const commands = statements.filter((s) => s.verb.id === verbs + "interacted");
    const findings = statements.filter((s) => s.object.id.includes("/checks/"));
    const verdicts = statements.filter(
      (s) => !s.object.id.includes("/checks/") &&
             ["passed", "failed", "completed"].map((v) => verbs + v).includes(s.verb.id));
    assert.equal(commands.length, expect.commands);
    assert.equal(findings.length, expect.findings);
    assert.equal(statements.length, expect.commands + expect.findings + verdicts.length);
    if (expect.verdict === null) {
      assert.equal(verdicts.length, 0);
      return;
    }
    assert.equal(verdicts.length, 1);
    const verdict = verdicts[0];
    assert.equal(verdict.verb.id, verbs + expect.verdict);
    assert.match(verdict.result.duration, /^PT(\d+H)?(\d+M)?(\d+(\.\d+)?S)?$/);
    // An interrupted attempt judged on what it reached is not complete.
    assert.equal(verdict.result.completion, expect.completion);
    if (expect.verdict === "completed") {  // free work: judged by no one
      assert.equal(verdict.result.score, undefined);
      assert.equal(verdict.result.success, undefined);
      return;
    }
    assert.equal(verdict.result.success, expect.verdict === "passed");
    assert.ok(verdict.result.score.scaled >= 0 && verdict.result.score.scaled <= 1);
    assert.match(verdict.result.duration, /^PT(\d+H)?(\d+M)?(\d+(\.\d+)?S)?$/);
    for (const s of [...commands, ...findings])
      assert.ok(s.object.id.startsWith(verdict.object.id + "/"),
                `${s.object.id} is a sub-activity of ${verdict.object.id}`);
  });
}

test("the validator rejects broken statements", () => {
  const statements = JSON.parse(fs.readFileSync(path.join(samples, "failed-with-findings.json"),
                                                "utf8"));
  const verdict = statements.at(-1);
  assert.deepEqual(problems(verdict), []);
  const breakages = {
    "no actor": (s) => { delete s.actor; },
    "an account without a home page": (s) => { delete s.actor.account.homePage; },
    "a verb id that is no IRI": (s) => { s.verb.id = "passed"; },
    "an object id that is no IRI": (s) => { s.object.id = "exercise 1"; },
    "a registration that is no UUID": (s) => { s.context.registration = "attempt-1"; },
    "a statement id that is no UUID": (s) => { s.id = "1"; },
    "a scaled score above 1": (s) => { s.result.score.scaled = 1.5; },
    "a duration that is not ISO 8601": (s) => { s.result.duration = "50 s"; },
    "a timestamp that is not ISO 8601": (s) => { s.timestamp = "03.01.2027 16:45"; },
    "a language map with a bad tag": (s) => { s.verb.display = { "not a tag!": "x" }; },
  };
  for (const [name, breakIt] of Object.entries(breakages)) {
    const broken = structuredClone(verdict);
    breakIt(broken);
    assert.notDeepEqual(problems(broken), [], `the validator accepted ${name}`);
  }
});
