// Keys as a fast typist presses them, 50 ms apart (or as the steps say),
// where the page puts the focus off for a moment: the quarter of a second
// in which a command that disabled its own panel hands the focus on with a
// phrase, and the moment in which a command the focus arrives at from the
// browser's toolbar leaves it to the page first. Every key goes to the
// command a sighted user sees focused or, in that moment, to the command
// the focus is on its way to; none is lost, none acts on another command.
// The dotted cue stays on that command throughout, and on no other.
//
// Run in the engine DOZATOR_ENGINE: chromium (default) or firefox.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { launchEngine } from "./engines.mjs";
import { commands } from "./harness.mjs";

const engineName = process.env.DOZATOR_ENGINE || "chromium";
const START = Date.UTC(2024, 2, 5, 6, 7, 8, 500);
const COMMANDS = ["StartingPanel", "StopPanel", "TaraPanel", "InBoltPanel", "OutBoltPanel"];

// A task later (the page's own tasks after a key have run), the test's
// clock moved on by `ms`: time passing between two keys.
async function pause(page, ms) {
  await page.evaluate((ms) => new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      window.__testClock.advance(ms);
      resolve();
    };
    channel.port2.postMessage(null);
  }), ms);
}

// The focused command's id; "outside" for anything but a command.
const focused = (page) => page.evaluate(() => {
  const active = document.activeElement;
  return active && active.matches("button.command") ? active.id : "outside";
});

// The commands that show the dotted cue, seen on the screen: black pixels
// on the cue's top row, 4 px inside the panel.
async function cued(page) {
  const rects = await page.evaluate((ids) => ids.map((id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return [id, Math.round(r.left), Math.round(r.top), Math.round(r.width)];
  }), COMMANDS);
  const shot = await page.screenshot();
  return rects.filter(([, left, top, width]) => {
    let black = 0;
    for (let x = left + 4; x < left + width - 4; ++x) {
      const i = ((top + 4) * shot.width + x) * 4;
      if (shot.data[i] === 0 && shot.data[i + 1] === 0 && shot.data[i + 2] === 0) ++black;
    }
    return black > 10;
  }).map(([id]) => id);
}

// The window loses the focus to the browser's own controls, and a Tab
// there brings it back onto a command: the page and the command get the
// focus together, by no key on the page. With `key` ("Shift+Tab") the
// focus goes there from a command by that key: its key press on the page,
// the command's blur, then the window's (headless Chromium has no controls
// to go to, and headless Firefox does not give a page the focus back once
// they have it).
const toToolbar = (page, key) => page.evaluate((key) => {
  if (key) {
    const shiftKey = key.startsWith("Shift+");
    const name = shiftKey ? key.slice(6) : key;
    document.activeElement.dispatchEvent(
      new KeyboardEvent("keydown", { key: name, shiftKey, bubbles: true }));
    document.activeElement.blur();
  }
  window.dispatchEvent(new FocusEvent("blur"));
}, key);
const backFromToolbar = (page, id) => page.evaluate((id) => {
  window.dispatchEvent(new FocusEvent("focus"));
  document.getElementById(id).focus();
}, id);

// Steps: a key ("Tab", "Shift+Tab", "Space", "Enter"); a number, the time
// that passes before the next step; { toolbar: true | key } or { back: id };
// { click: id } with the mouse;
// { focused: id } and { cued: [ids] }, checks on the way.
async function run(page, steps) {
  const trace = [];
  for (const step of steps) {
    if (typeof step === "number") await pause(page, step);
    else if (typeof step === "string") {
      const shift = step.startsWith("Shift+");
      await page.press(shift ? step.slice(6) : step, { shift });
    } else if (step.toolbar) await toToolbar(page, step.toolbar === true ? null : step.toolbar);
    else if (step.back) await backFromToolbar(page, step.back);
    else if (step.click) {
      const { x, y } = await page.evaluate((id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
      }, step.click);
      await page.click(x, y);
    }
    else if (step.focused) trace.push([JSON.stringify(step), await focused(page)]);
    else if (step.cued) trace.push([JSON.stringify(step), await cued(page)]);
  }
  return trace;
}

const toOpen = ["Tab", 50, "Tab", 50, "Tab", 50];
// ПУСК, then 2.3 s of filling: tare is off from then on.
const dosing = ["Tab", 50, "Space", 2300];

// Each case starts on a new page with nothing focused. `focused` and
// `commands` are what holds once every step is done and another 300 ms
// have passed (no focus move left to come).
const CASES = [
  // СТОП hands the focus on to ОТКРЫТЬ with the stop's phrase; a Tab
  // 60 ms later goes on from ОТКРЫТЬ (ЗАКРЫТЬ is off: out of the console),
  // and the Enter after it gives no command.
  { name: "Tab and Enter just after СТОП",
    steps: [...dosing, "Space", 30, { cued: ["InBoltPanel"] }, 30, "Tab", 40, "Enter"],
    focused: "outside", commands: ["StartingPanel", "StopPanel"] },
  { name: "Tab and Enter just after ЗАКРЫТЬ",
    steps: [...toOpen, "Space", 50, "Enter", 50, { cued: ["StartingPanel"] }, "Tab", 50, "Enter"],
    focused: "TaraPanel", commands: ["InBoltPanel", "OutBoltPanel", "TaraPanel"] },
  { name: "Shift+Tab just after ЗАКРЫТЬ",
    steps: [...toOpen, "Space", 50, "Enter", 50, "Shift+Tab"],
    focused: "outside", commands: ["InBoltPanel", "OutBoltPanel"] },
  { name: "Space just after СТОП",
    steps: [...dosing, "Space", 50, "Space", 50, { cued: ["OutBoltPanel"] }],
    focused: "OutBoltPanel", commands: ["StartingPanel", "StopPanel", "InBoltPanel"] },
  { name: "Enter just after ЗАКРЫТЬ",
    steps: [...toOpen, "Space", 50, "Enter", 50, "Enter", 50, { cued: ["StopPanel"] }],
    focused: "StopPanel", commands: ["InBoltPanel", "OutBoltPanel", "StartingPanel"] },
  // A click on the command the focus is on its way to disables it: the
  // focus goes on to the next one, where a key pressed meanwhile acts.
  { name: "a click on ОТКРЫТЬ just after СТОП, then Space",
    steps: [...dosing, "Space", 50, { click: "InBoltPanel" }, { cued: ["OutBoltPanel"] }, 50,
            "Space"],
    focused: "StartingPanel",
    commands: ["StartingPanel", "StopPanel", "InBoltPanel", "OutBoltPanel"] },
  { name: "Tab from the toolbar, then Tab, Space and Enter",
    steps: [{ toolbar: true }, 1000, { back: "StartingPanel" }, { focused: "outside" },
            { cued: ["StartingPanel"] }, 50, "Tab", 50, "Space", 50, "Enter"],
    focused: "TaraPanel", commands: ["TaraPanel", "TaraPanel"] },
  { name: "Tab from the toolbar, then Space and Enter",
    steps: [{ toolbar: true }, 1000, { back: "StartingPanel" }, 50, "Space", 50, "Enter"],
    focused: "TaraPanel", commands: ["StartingPanel", "StopPanel"] },
  { name: "Shift+Tab at once after arriving from the toolbar",
    steps: [{ toolbar: true }, 1000, { back: "StartingPanel" }, 50, "Shift+Tab"],
    focused: "outside", commands: [] },
  // Out to the toolbar and straight back within the second in which a
  // command a Tab reached takes back a focus lost: the page keeps the
  // focus it was given until the arrival's moment is over.
  { name: "Tab, Shift+Tab out to the toolbar and Tab straight back",
    steps: ["Tab", 50, "Tab", 50, "Shift+Tab", 50, { toolbar: "Shift+Tab" }, 50,
            { back: "StartingPanel" }, 0, { focused: "outside" }, 50, { focused: "outside" },
            { cued: ["StartingPanel"] }, 250, { focused: "StartingPanel" }],
    focused: "StartingPanel", commands: [] },
];

let engine = null;

before(async () => {
  if (engineName !== "chromium" && engineName !== "firefox")
    throw new Error(`DOZATOR_ENGINE: chromium or firefox, not ${engineName}`);
  engine = await launchEngine(engineName);
});

after(async () => {
  if (engine) await engine.close();
});

for (const c of CASES) {
  test(`${c.name} (${engineName})`, async () => {
    const page = await engine.open({ clock: START });
    try {
      const checks = await run(page, c.steps);
      await pause(page, 300);
      const seen = { checks, focused: await focused(page), commands: await commands(page),
                     errors: await page.errors() };
      console.log(`# ${c.name}: ${JSON.stringify(seen)}`);
      assert.deepEqual(seen, {
        checks: c.steps.filter((s) => s.focused || s.cued)
          .map((s) => [JSON.stringify(s), s.focused || s.cued]),
        focused: c.focused, commands: c.commands, errors: [],
      });
    } finally {
      await page.close();
    }
  });
}
