// The page in Firefox ESR or WebKitGTK, held to what Chromium does with the
// same page: the layout, every pixel outside the texts, a full cycle with
// the mouse, the keyboard, and the clock as the engine's own Intl writes
// it. Chromium's own tests hold it to the design; this one runs the same
// scripted input in both engines and compares, step by step.
//
// Usage: node tests/browser/engines.test.mjs firefox|webkit
// (or DOZATOR_ENGINE=firefox|webkit), with the harness's environment.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { launchEngine } from "./engines.mjs";
import { advance, commands, records } from "./harness.mjs";

const ENGINE = process.argv[2] || process.env.DOZATOR_ENGINE;

// 5 March 2024, 18:07:08.5 UTC: the first tick a second later is in the
// afternoon in New York, so the 12-hour clock shows its PM designator.
const MOMENT = Date.UTC(2024, 2, 5, 18, 7, 8, 500);
const REST = { clock: MOMENT, language: "en-US", timezone: "UTC", width: 604, height: 487 };

// Text is drawn by each engine's own rasteriser: the texts' boxes (the
// .caption and .status-text runs) grown by this many pixels are left out
// of the exact comparison. Measured: WebKitGTK 2.50 differs 1 px beyond
// Chromium's boxes (its advances are whole pixels, so the centred readout
// and the text ends move by one), Firefox 153 not at all; one more pixel
// of room.
const MARGIN = 2;
// Inside those boxes the engines' glyphs differ (anti-aliasing, and
// WebKitGTK's whole-pixel advances). Measured at rest against Chromium's
// 3136 pixels of ink (in the boxes themselves, the pixels not of a box's
// background): Firefox 153 differs in 2197 (0.70 of the ink), WebKitGTK
// 2.50 in 3000 to 3004 (0.96: nearly every glyph pixel); the bounds leave
// about a quarter more. A text moved off its place differs in up to twice
// its ink.
const INSIDE_BOUND = { firefox: 0.9, webkit: 1.2 };
// While each engine puts about as much ink into each box as Chromium:
// measured within 7 % (both engines, every box); a text missing or drawn
// elsewhere is far off.
const INK_TOLERANCE = 0.15;

// --- What is captured, the same way in every engine --------------------------------

// Everything laid out: each drawn part at its client rectangle, the
// captions' places, the scroll extents, the font.
function layoutFacts() {
  const rect = (element) => {
    const r = element.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  };
  const elements = {};
  const drawn = ".status-bar, .status-panel, .client, .canvas, .panel, .picture, .shape";
  for (const element of document.querySelectorAll(drawn)) {
    const hidden = element.hidden;
    element.hidden = false;  // a hidden picture still has its place
    elements[element.id] = rect(element);
    element.hidden = hidden;
  }
  const captions = {};
  for (const caption of document.querySelectorAll(".caption")) {
    const [left, top, width, height] = rect(caption);
    captions[caption.parentElement.id] = { left, top, height, width };
  }
  const client = document.getElementById("Client");
  return {
    elements, captions,
    scroll: [client.scrollWidth, client.scrollHeight, client.clientWidth, client.clientHeight],
    viewport: [innerWidth, innerHeight, devicePixelRatio],
    fontLoaded: [...document.fonts].some((f) => f.family.includes("Dozator Console Sans") &&
                                                f.status === "loaded"),
    title: document.title,
  };
}

// The boxes of the drawn texts in client pixels, [left, top, right, bottom)
// rounded outwards: the text runs themselves, not their elements (an
// empty status panel's element spans the bar).
function textBoxes() {
  const boxes = [];
  for (const element of document.querySelectorAll(".caption, .status-text")) {
    const range = document.createRange();
    range.selectNodeContents(element);
    for (const r of range.getClientRects()) {
      if (r.width > 0 && r.height > 0) {
        boxes.push({ id: element.parentElement.id,
                     box: [Math.floor(r.left), Math.floor(r.top),
                           Math.ceil(r.right), Math.ceil(r.bottom)] });
      }
    }
  }
  return boxes;
}

function focusState() {
  const active = document.activeElement;
  return { focused: active.id || active.tagName, cue: active.matches(":focus-visible") };
}

async function centreOf(page, id) {
  return page.evaluate((id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, id);
}

async function clickOn(page, id) {
  const { x, y } = await centreOf(page, id);
  await page.click(x, y);
}

async function captureRest(engine) {
  const page = await engine.open(REST);
  try {
    return {
      layout: await page.evaluate(layoutFacts),
      records: await records(page),
      boxes: await page.evaluate(textBoxes),
      shot: await page.screenshot(),
      errors: await page.errors(),
    };
  } finally {
    await page.close();
  }
}

// Fill to the dose, stop, empty, close, tare, with clicks while the test
// moves the clock; "shot" marks the steps whose pixels are compared.
const CYCLE = [
  { click: "StartingPanel" },
  { advance: 1000, shot: true },  // dosing: 60 kg, a bar of 15 rows
  { advance: 19000, shot: true },  // the dose reached: the top gate closes
  { click: "StopPanel" },
  { click: "InBoltPanel" },
  { advance: 16000 },  // emptied down to 10 kg
  { click: "OutBoltPanel" },
  { click: "TaraPanel", shot: true },
  { advance: 1000 },
];

async function runSteps(page, steps, observe) {
  const trace = [];
  for (const step of steps) {
    if (step.click) await clickOn(page, step.click);
    if (step.advance) await advance(page, step.advance);
    if (step.key) await page.press(step.key, { shift: !!step.shift });
    if (step.hold) {
      // Held down: WebKitWebDriver 2.50 sends no repeated key-downs for
      // this, Chromium and Firefox mark the repeats.
      await page.keyDown(step.hold);
      await page.keyDown(step.hold);
      await page.keyDown(step.hold);
      await page.keyUp(step.hold);
    }
    if (step.after) await advance(page, step.after);
    const seen = await observe(page, step);
    seen.commands = await commands(page);
    trace.push(seen);
  }
  return trace;
}

async function captureCycle(engine) {
  const page = await engine.open(REST);
  try {
    const trace = await runSteps(page, CYCLE, async (page, step) => {
      const seen = { records: await records(page), focus: await page.evaluate(focusState) };
      if (step.shot) {
        seen.boxes = await page.evaluate(textBoxes);
        seen.shot = await page.screenshot();
      }
      return seen;
    });
    return { trace, errors: await page.errors() };
  } finally {
    await page.close();
  }
}

// Tab and Shift+Tab within the enabled panels (where the focus leaves the
// page after the last one, each engine has its own ways), Space and Enter,
// a held key, a command that disables the focused panel, then a click.
const KEYBOARD = [
  { key: "Tab" }, { key: "Tab" }, { key: "Tab" },
  { key: "Tab", shift: true }, { key: "Tab", shift: true },
  { key: "Space" },  // start: the focus goes on to stop
  { key: "Tab" },
  { hold: "Enter" },
  { advance: 20000 },
  { key: "Tab", shift: true },
  // Stop: the phrase is open's description first, and the focus moves
  // there a quarter of a second later (the engines differ meanwhile).
  { key: "Enter", after: 250 },
  { click: "StartingPanel" },
];

async function captureKeyboard(engine) {
  const page = await engine.open(REST);
  try {
    const trace = await runSteps(page, KEYBOARD, async (page) => ({
      focus: await page.evaluate(focusState),
      records: await records(page),
    }));
    // The focus cue of the last focused panel, seen on the screen.
    const focus = trace[trace.length - 1].focus;
    const cue = await page.evaluate((id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return [r.left, r.top, r.width, r.height];
    }, focus.focused);
    return { trace, cue, shot: await page.screenshot(), errors: await page.errors() };
  } finally {
    await page.close();
  }
}

// --- Comparing pixels ---------------------------------------------------------------------

const sameColour = (a, b, i) => a[i] === b[i] && a[i + 1] === b[i + 1] && a[i + 2] === b[i + 2];

// The pixel offsets of a box grown by `margin`, within the image.
function boxPixels({ width, height }, [left, top, right, bottom], margin) {
  const pixels = [];
  for (let y = Math.max(0, top - margin); y < Math.min(height, bottom + margin); ++y) {
    for (let x = Math.max(0, left - margin); x < Math.min(width, right + margin); ++x)
      pixels.push((y * width + x) * 4);
  }
  return pixels;
}

// The shot against Chromium's: the pixels that differ outside the texts'
// boxes grown by `margin`; in each grown box those that differ, and in the
// box itself the ink of both (the pixels not of its commonest colour in
// Chromium).
function compareOutsideText(reference, shot, boxes, margin) {
  assert.deepEqual([shot.width, shot.height], [reference.width, reference.height],
                   "screenshot size");
  const { width, height } = shot;
  const inText = new Uint8Array(width * height);
  const perBox = [];
  for (const { id, box } of boxes) {
    const grown = boxPixels(shot, box, margin);
    for (const i of grown) inText[i / 4] = 1;
    const own = boxPixels(shot, box, 0);
    if (own.length === 0) continue;  // beyond the viewport
    const counts = new Map();
    for (const i of own) {
      const colour = reference.data.readUInt32BE(i);
      counts.set(colour, (counts.get(colour) || 0) + 1);
    }
    const background = [...counts].sort((a, b) => b[1] - a[1])[0][0];
    const ink = (image) => own.filter((i) => image.data.readUInt32BE(i) !== background).length;
    const differing = grown.filter((i) => !sameColour(reference.data, shot.data, i)).length;
    perBox.push({ id, differing, ink: ink(reference), ourInk: ink(shot) });
  }
  let outside = 0;
  const first = [];
  for (let p = 0; p < width * height; ++p) {
    if (inText[p] || sameColour(reference.data, shot.data, p * 4)) continue;
    ++outside;
    if (first.length < 8) first.push([p % width, Math.floor(p / width)]);
  }
  const sum = (key) => perBox.reduce((total, box) => total + box[key], 0);
  return { outside, first, inside: sum("differing"), ink: sum("ink"), perBox };
}

// --- The engines -------------------------------------------------------------------------------

let engine = null;
let reference = null;

before(async () => {
  if (ENGINE !== "firefox" && ENGINE !== "webkit")
    throw new Error("the engine to test: firefox or webkit (argument or DOZATOR_ENGINE), " +
                    `not ${ENGINE}`);
  // First the engine under test, so that a missing one fails at once by name.
  engine = await launchEngine(ENGINE);
  const chromium = await launchEngine("chromium");
  try {
    reference = {
      version: chromium.version,
      rest: await captureRest(chromium),
      cycle: await captureCycle(chromium),
      keyboard: await captureKeyboard(chromium),
    };
  } finally {
    await chromium.close();
  }
});

after(async () => {
  if (engine) await engine.close();
});

test("the layout at 604 x 487 as in Chromium", async () => {
  const rest = await captureRest(engine);
  const ours = rest.layout, theirs = reference.rest.layout;
  assert.deepEqual(ours.viewport, [604, 487, 1]);
  assert.deepEqual(ours.elements, theirs.elements, "every element's client rectangle");
  assert.deepEqual([ours.scroll, ours.fontLoaded, ours.title],
                   [theirs.scroll, theirs.fontLoaded, theirs.title]);
  assert.ok(ours.fontLoaded, "the shipped font is loaded");
  // A caption starts where the page puts it; its length is the engine's
  // text advance, within a pixel and a half of Chromium's.
  assert.deepEqual(Object.keys(ours.captions).sort(), Object.keys(theirs.captions).sort());
  for (const [id, caption] of Object.entries(ours.captions)) {
    const other = theirs.captions[id];
    assert.deepEqual([caption.left, caption.top, caption.height],
                     [other.left, other.top, other.height], `${id}: caption's place`);
    assert.ok(Math.abs(caption.width - other.width) <= 1.5,
              `${id}: caption ${caption.width} px wide, in Chromium ${other.width}`);
  }
  assert.deepEqual(rest.records, reference.rest.records, "the records shown at rest");
  assert.deepEqual(rest.errors, []);
});

test("every pixel at rest as in Chromium outside the texts", async () => {
  const rest = await captureRest(engine);
  const result = compareOutsideText(reference.rest.shot, rest.shot, reference.rest.boxes, MARGIN);
  const perBox = result.perBox.map((b) => `${b.id} ${b.differing}, ink ${b.ourInk}/${b.ink}`)
                              .join("; ");
  console.log(`# ${ENGINE} ${engine.version} against ${reference.version}: ` +
              `${result.outside} pixels differ outside the texts ` +
              `(their boxes grown by ${MARGIN} px); ` +
              `inside them ${result.inside}, against Chromium's ${result.ink} pixels of ink ` +
              `(${perBox})`);
  assert.equal(result.outside, 0,
               `pixels outside the texts differ, the first at ${JSON.stringify(result.first)}`);
  // Each text is there with about Chromium's ink: not missing, not drawn
  // elsewhere.
  for (const box of result.perBox) {
    assert.ok(Math.abs(box.ourInk - box.ink) <= box.ink * INK_TOLERANCE,
              `${box.id}: ${box.ourInk} pixels of ink, Chromium ${box.ink}`);
  }
  assert.ok(result.inside <= result.ink * INSIDE_BOUND[ENGINE],
            `${result.inside} pixels differ inside the texts, more than ` +
            `${INSIDE_BOUND[ENGINE]} x Chromium's ${result.ink} pixels of ink`);
});

test("a full cycle with the mouse as in Chromium", async () => {
  const cycle = await captureCycle(engine);
  const clicks = CYCLE.filter((step) => step.click).map((step) => step.click);
  // Chromium itself went through the whole cycle: every click acted.
  assert.deepEqual(reference.cycle.trace.at(-1).commands, clicks);
  assert.equal(reference.cycle.trace[2].records.caption, "1000.0 кГ");
  cycle.trace.forEach((seen, index) => {
    const theirs = reference.cycle.trace[index];
    const label = `step ${index + 1} (${JSON.stringify(CYCLE[index])})`;
    assert.deepEqual(seen.records, theirs.records, `${label}: records`);
    assert.deepEqual(seen.commands, theirs.commands, `${label}: commands`);
    assert.deepEqual(seen.focus, theirs.focus, `${label}: a click does not take the focus`);
    if (seen.shot) {
      const result = compareOutsideText(theirs.shot, seen.shot, theirs.boxes, MARGIN);
      assert.equal(result.outside, 0,
                   `${label}: pixels differ outside the texts, ` +
                   `the first at ${JSON.stringify(result.first)}`);
    }
  });
  assert.deepEqual(cycle.errors, []);
});

test("the keyboard as in Chromium", async () => {
  const keyboard = await captureKeyboard(engine);
  // Chromium's own run: the first Tab reached the start panel, Space started.
  assert.equal(reference.keyboard.trace[0].focus.focused, "StartingPanel");
  assert.deepEqual(reference.keyboard.trace[5].commands, ["StartingPanel"]);
  keyboard.trace.forEach((seen, index) => {
    const label = `step ${index + 1} (${JSON.stringify(KEYBOARD[index])})`;
    assert.deepEqual(seen, reference.keyboard.trace[index], label);
  });
  // The dotted focus cue is drawn (its dots are each engine's own): black
  // pixels on the cue's top row, 4 px inside the panel.
  const [left, top, width] = keyboard.cue;
  const dark = (shot) => {
    let count = 0;
    for (let x = left + 4; x < left + width - 4; ++x) {
      const i = ((top + 4) * shot.width + x) * 4;
      if (shot.data[i] === 0 && shot.data[i + 1] === 0 && shot.data[i + 2] === 0) ++count;
    }
    return count;
  };
  const expected = dark(reference.keyboard.shot);
  assert.ok(expected > 10, `Chromium's cue: ${expected} black pixels`);
  assert.ok(Math.abs(dark(keyboard.shot) - expected) <= expected / 4,
            `the focus cue: ${dark(keyboard.shot)} black pixels on its top row, ` +
            `Chromium ${expected}`);
  assert.deepEqual(keyboard.errors, []);
});

// The moment after one tick under a language and a time zone, against
// what the engine's own Intl writes for it: the short date and the medium
// time. Without a language the browser's own stands (WebKitGTK says "C"
// under the C locale, which the page reads as its default locale).
const CLOCK_CASES = [
  { language: "ru-RU", timezone: "Europe/Moscow" },
  { language: "en-US", timezone: "America/New_York" },
  { language: null, timezone: "America/New_York" },
];

test("the clock as the engine's own Intl writes it", async () => {
  for (const c of CLOCK_CASES) {
    const page = await engine.open({ clock: MOMENT, language: c.language, timezone: c.timezone });
    try {
      await advance(page, 1000);
      const expected = await page.evaluate((moment, language, timeZone) => {
        const tag = language === null ? undefined : language;
        const at = moment + 1000;
        const date = new Intl.DateTimeFormat(tag, { dateStyle: "short", timeZone }).format(at);
        const time = new Intl.DateTimeFormat(tag, { timeStyle: "medium", timeZone }).format(at);
        return { language: navigator.language,
                 text: `  Сегодня : ${date}  Время :${time}` };
      }, MOMENT, c.language, c.timezone);
      const clock = (await records(page)).clock;
      console.log(`# ${ENGINE}, ${c.language || `its own language (${expected.language})`} ` +
                  `in ${c.timezone}: ${JSON.stringify(clock)}`);
      assert.equal(clock, expected.text, `${c.language || "own language"} in ${c.timezone}`);
      assert.deepEqual(await page.errors(), []);
    } finally {
      await page.close();
    }
  }
});
