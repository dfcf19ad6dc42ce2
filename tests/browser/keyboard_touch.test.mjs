// The keyboard: nothing focused at first; Tab and Shift+Tab visit the
// enabled command panels in their order, then leave the console for the
// browser; Space and Enter as a click, one command per press, nothing with
// a modifier held; the focus handed on, round the end, when a command
// disables its own focused panel, by key, mouse or touch alike; the dotted
// cue only for keyboard users. Touch: a tap is a click, a release off the
// panel is not.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  advance, centreOf, commands, openPage, pixel, records, screenshotPixels, withBrowser,
} from "./harness.mjs";

const START = Date.UTC(2024, 2, 5, 6, 7, 8, 500);

// A focus move that comes with a phrase waits this long: the phrase is the
// next command's description first (the accessibility test has why).
const HANDING_ON_MS = 250;

const focused = (page) => page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
const focusVisible = (page) => page.evaluate(() => document.activeElement.matches(":focus-visible"));
const isCommand = (page) => page.evaluate(() => document.activeElement.matches("button.command"));

async function shiftTab(page) {
  await page.keyboard.down("Shift");
  await page.keyboard.press("Tab");
  await page.keyboard.up("Shift");
}

async function tabs(page, count, shift = false) {
  const seen = [];
  for (let i = 0; i < count; ++i) {
    if (shift) await shiftTab(page);
    else await page.keyboard.press("Tab");
    seen.push(await focused(page));
  }
  return seen;
}

// The commands Tab (or Shift+Tab) visits from where the focus is, until it
// leaves them; "outside" for where it went then. At most ten presses.
async function visits(page, shift) {
  const seen = [];
  for (let i = 0; i < 10; ++i) {
    if (shift) await shiftTab(page);
    else await page.keyboard.press("Tab");
    if (!(await isCommand(page))) {
      seen.push("outside");
      break;
    }
    seen.push(await focused(page));
  }
  return seen;
}

async function click(page, id) {
  const { x, y } = await centreOf(page, id);
  await page.mouse.click(x, y);
}

test("the keyboard cycle", async () => {
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url, { clock: START });
    assert.equal(await focused(page), "BODY", "nothing focused at first");

    // At rest only start, tare and open are enabled.
    assert.deepEqual(await tabs(page, 3), ["StartingPanel", "TaraPanel", "InBoltPanel"]);
    assert.deepEqual(await tabs(page, 2, true), ["TaraPanel", "StartingPanel"]);
    assert.equal(await focusVisible(page), true);

    // The focus cue: a dotted rectangle just inside the inner bevel
    // (client row 37 + 4), alternate pixels black.
    let shot = await screenshotPixels(page);
    const row = [];
    for (let x = 420; x < 428; ++x) row.push(pixel(shot, x, 41));
    assert.ok(row.includes("#000000") && row.includes("#d4d0c8"), `dotted cue: ${row}`);

    // Space starts: start is disabled, so the focus goes on to stop.
    await page.keyboard.press("Space");
    assert.deepEqual(await commands(page), ["StartingPanel"]);
    assert.equal(await focused(page), "StopPanel");
    assert.equal(await focusVisible(page), true);
    assert.deepEqual(await tabs(page, 1), ["InBoltPanel"]);

    // Enter held down: one command, the auto-repeat does nothing.
    await page.keyboard.down("Enter");
    await page.keyboard.down("Enter");
    await page.keyboard.down("Enter");
    await page.keyboard.up("Enter");
    assert.deepEqual(await commands(page), ["StartingPanel", "InBoltPanel"]);
    assert.equal(await focused(page), "OutBoltPanel", "open disabled itself: on to close");

    await advance(page, 20000);  // filled and emptied at the same time
    // Stop closes the gate too: stop and close are disabled; from stop the
    // next enabled panel in the order is tare (at 10 kg nothing moves).
    await tabs(page, 1, true);
    assert.equal(await focused(page), "StopPanel");
    await page.keyboard.press("Enter");
    assert.deepEqual(await commands(page), ["StartingPanel", "InBoltPanel", "StopPanel"]);
    const r = await records(page);
    assert.deepEqual([r.start.enabled, r.stop.enabled, r.tara.enabled, r.open.enabled, r.close.enabled],
                     [true, false, false, true, false]);
    await advance(page, HANDING_ON_MS);
    // 960 kg is on the scale (emptying ended on the first tick, filling
    // went on), so tare is off and the next enabled panel is open.
    assert.equal(await focused(page), "InBoltPanel");

    // A click with the mouse neither takes the focus nor moves it.
    await click(page, "StartingPanel");
    assert.deepEqual(await commands(page),
                     ["StartingPanel", "InBoltPanel", "StopPanel", "StartingPanel"]);
    assert.equal(await focused(page), "InBoltPanel");
    assert.deepEqual(page.errors, []);
  });
});

// Tab visits the enabled commands in the console's order and then leaves
// the console (on to the browser); Shift+Tab the same backwards. Each walk
// starts on a new page with nothing focused, after the mouse's commands
// have set the state; the desktop's table of the same states.
test("Tab and Shift+Tab visit the available commands, then leave the console", async () => {
  const states = [
    ["at open", [], ["StartingPanel", "TaraPanel", "InBoltPanel"]],
    ["dosing", ["StartingPanel"], ["StopPanel", "InBoltPanel"]],
    ["gate open", ["InBoltPanel"], ["StartingPanel", "OutBoltPanel"]],
    ["dosing and gate open", ["StartingPanel", "InBoltPanel"], ["StopPanel", "OutBoltPanel"]],
  ];
  await withBrowser(async (browser, url) => {
    const expected = [], seen = [];
    for (const [label, clicks, available] of states) {
      for (const shift of [false, true]) {
        const walk = `${label}, ${shift ? "Shift+Tab" : "Tab"}`;
        const page = await openPage(browser, url, { clock: START });
        for (const id of clicks) await click(page, id);
        assert.equal(await focused(page), "BODY", label);
        expected.push([walk, ...(shift ? [...available].reverse() : available), "outside"]);
        seen.push([walk, ...await visits(page, shift)]);
        assert.deepEqual(await commands(page), clicks, `${walk}: Tab gives no command`);
        await page.close();
      }
    }
    assert.deepEqual(seen, expected);
  });
});

// Space, Enter and keypad Enter with Shift, Ctrl, Alt or Meta held give no
// command and leave every record and the focus as they were; the same keys
// alone still act.
// A screen reader stopped by a Tab while it reads the page aloud can put
// its caret, and so the focus, back on the page just after the Tab has
// reached a command: that command takes the focus back, for a second after
// the Tab; later a focus lost stays lost. (Tab out of the console is in the
// walks above.)
test("a command a Tab has just reached keeps the focus", async () => {
  const loseFocus = (page) => page.evaluate(() => document.activeElement.blur());
  // A task later (the page takes the focus back in a task of its own).
  const focusedLater = (page) => page.evaluate(() => new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve(document.activeElement.id || document.activeElement.tagName);
    channel.port2.postMessage(null);
  }));
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url, { clock: START });
    // The focus lost inside the Tab's own task, as a caret put back while
    // the Tab still runs: the page's handlers have seen the command reached.
    await page.evaluate(() => {
      const loseAtOnce = (event) => {
        if (!event.target.matches("button.command")) return;
        document.removeEventListener("focusin", loseAtOnce);
        queueMicrotask(() => event.target.blur());
      };
      document.addEventListener("focusin", loseAtOnce);
    });
    await page.keyboard.press("Tab");
    assert.equal(await focusedLater(page), "StartingPanel", "lost within the Tab's own task");
    await advance(page, 1100);
    await loseFocus(page);
    assert.equal(await focusedLater(page), "BODY", "lost after the second");
    // The same after the Tab's tasks, as a screen reader's caret usually
    // comes back.
    const steps = [
      ["the first Tab", "Tab", 0, "StartingPanel"],
      ["lost again within the second", null, 900, "StartingPanel"],
      ["lost after the second", null, 200, "BODY"],
      ["Tab from nothing again", "Tab", 0, "StartingPanel"],
      ["Tab on to the next", "Tab", 0, "TaraPanel"],
    ];
    for (const [label, key, wait, expected] of steps) {
      if (key) {
        await page.keyboard.press(key);
        await focusedLater(page);
      }
      await advance(page, wait);
      await loseFocus(page);
      assert.equal(await focusedLater(page), expected, label);
    }
    assert.deepEqual(await commands(page), [], "no command given");
    assert.deepEqual(page.errors, []);
  });
});

// The focus arriving at a command from the browser's own controls (the
// page and a command get the focus together, in either order, by no key or
// press on the page) is given to the page for a moment and then back to
// that command, so that a screen reader hears the page first. A command
// that had the focus when the page lost it, a command focused later, and a
// command reached by a key keep it as it is.
const ARRIVAL_REPORTED_MS = 300;
test("a command the focus arrives at from outside the page takes it again a moment later", async () => {
  const windowEvent = (page, type) => page.evaluate((type) => window.dispatchEvent(new FocusEvent(type)), type);
  const focusCommand = (page, id) => page.evaluate((id) => document.getElementById(id).focus(), id);
  const leave = async (page) => {
    await page.evaluate(() => document.activeElement.blur());
    await windowEvent(page, "blur");
    await advance(page, 1000);  // later than the last Tab's second
  };
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url, { clock: START });
    const arrivals = [
      ["the page's focus first", ["focus", "StartingPanel"], "StartingPanel"],
      ["the command's focus first", ["TaraPanel", "focus"], "TaraPanel"],
    ];
    for (const [label, order, id] of arrivals) {
      await leave(page);
      for (const step of order) {
        if (step === "focus") await windowEvent(page, "focus");
        else await focusCommand(page, step);
      }
      assert.equal(await focused(page), "BODY", `${label}: given to the page at once`);
      await advance(page, ARRIVAL_REPORTED_MS - 1);
      assert.equal(await focused(page), "BODY", `${label}: not before the time`);
      await advance(page, 1);
      assert.equal(await focused(page), id, `${label}: taken back`);
    }
    await page.keyboard.press("Tab");
    assert.equal(await focused(page), "InBoltPanel", "Tab goes on from there");

    // Back from another window to the command it left focused, which gets
    // the focus again with the page.
    await windowEvent(page, "blur");
    await advance(page, 1000);
    await page.evaluate(() => {
      const button = document.activeElement;
      button.blur();
      button.focus();
    });
    await windowEvent(page, "focus");
    await advance(page, ARRIVAL_REPORTED_MS);
    assert.equal(await focused(page), "InBoltPanel", "another window's return");

    // A key in the meantime acts on the command the focus is on its way
    // to: a Tab goes on from it, and its own focus move is the user's.
    await leave(page);
    await windowEvent(page, "focus");
    await focusCommand(page, "TaraPanel");
    await page.keyboard.press("Tab");
    assert.equal(await focused(page), "InBoltPanel", "Tab on from the command during the moment");
    await advance(page, ARRIVAL_REPORTED_MS);
    assert.equal(await focused(page), "InBoltPanel", "the Tab's focus stays");

    // A command focused later than the page, as by a screen reader's
    // browse mode, or after a key on the page: no arrival.
    await leave(page);
    await windowEvent(page, "focus");
    await advance(page, 101);
    await focusCommand(page, "TaraPanel");
    assert.equal(await focused(page), "TaraPanel", "focused later");
    await leave(page);
    await windowEvent(page, "focus");
    await page.keyboard.press("Shift");
    await focusCommand(page, "TaraPanel");
    assert.equal(await focused(page), "TaraPanel", "after a key");

    assert.deepEqual(await commands(page), [], "no command given");
    assert.deepEqual(page.errors, []);
  });
});

test("Space and Enter with a modifier do nothing", async () => {
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url, { clock: START });
    await tabs(page, 1);
    assert.equal(await focused(page), "StartingPanel");
    const before = await records(page);
    for (const key of ["Space", "Enter", "NumpadEnter"]) {
      for (const modifier of ["Shift", "Control", "Alt", "Meta"]) {
        await page.keyboard.down(modifier);
        await page.keyboard.press(key);
        await page.keyboard.up(modifier);
        const label = `${modifier}+${key}`;
        assert.deepEqual(await commands(page), [], label);
        assert.deepEqual(await records(page), before, label);
        assert.equal(await focused(page), "StartingPanel", label);
      }
    }
    await page.keyboard.press("NumpadEnter");
    assert.deepEqual(await commands(page), ["StartingPanel"], "keypad Enter alone starts");
    assert.deepEqual(page.errors, []);
  });
});

// A command that disables its own focused panel hands the focus to the next
// enabled command, round the end, whatever gave the command: a key, a
// click, a tap. The second press of a double click lands on the disabled
// panel and leaves the focus where it went. The desktop's table, with the
// pointer's cases added; the focus is reached with the keyboard alone.
test("a command that disables its focused panel hands the focus on", async () => {
  const toOpen = ["Tab", "Tab", "Tab"];
  const cases = [
    // Start enables stop and disables tare: stop, though it was still
    // disabled when start was.
    { name: "start to stop", keys: ["Tab"], focused: "StartingPanel", by: "Space",
      next: "StopPanel", commands: ["StartingPanel"] },
    // Stop at 10 kg enables tare again.
    { name: "stop to tare", keys: ["Tab", "Space"], focused: "StopPanel", by: "Enter",
      next: "TaraPanel", commands: ["StartingPanel", "StopPanel"] },
    { name: "open to close", keys: toOpen, focused: "InBoltPanel", by: "NumpadEnter",
      next: "OutBoltPanel", commands: ["InBoltPanel"] },
    { name: "close round to start", keys: [...toOpen, "Enter"], focused: "OutBoltPanel",
      by: "Space", next: "StartingPanel", commands: ["InBoltPanel", "OutBoltPanel"] },
    { name: "a click on the focused start", keys: ["Tab"], focused: "StartingPanel",
      by: "click", next: "StopPanel", commands: ["StartingPanel"] },
    { name: "a double click on the focused start", keys: ["Tab"], focused: "StartingPanel",
      by: "double click", next: "StopPanel", commands: ["StartingPanel"] },
    { name: "a tap on the focused open", keys: toOpen, focused: "InBoltPanel", by: "tap",
      next: "OutBoltPanel", commands: ["InBoltPanel"] },
    { name: "a tap on the focused close, round to start", keys: [...toOpen, "Enter"],
      focused: "OutBoltPanel", by: "tap", next: "StartingPanel",
      commands: ["InBoltPanel", "OutBoltPanel"] },
  ];
  await withBrowser(async (browser, url) => {
    for (const c of cases) {
      const page = await openPage(browser, url, { clock: START, hasTouch: c.by === "tap" });
      for (const key of c.keys) await page.keyboard.press(key);
      assert.equal(await focused(page), c.focused, c.name);
      const { x, y } = await centreOf(page, c.focused);
      if (c.by === "click") await page.mouse.click(x, y);
      else if (c.by === "double click") await page.mouse.click(x, y, { count: 2 });
      else if (c.by === "tap") await page.touchscreen.tap(x, y);
      else await page.keyboard.press(c.by);
      assert.deepEqual(await commands(page), c.commands, c.name);
      assert.equal(await page.$eval(`#${c.focused}`, (b) => b.disabled), true, c.name);
      await advance(page, HANDING_ON_MS);
      assert.equal(await focused(page), c.next, c.name);
      assert.equal(await focusVisible(page), true, `${c.name}: the cue came along`);
      assert.deepEqual(page.errors, [], c.name);
      await page.close();
    }
  });
});

test("a click neither focuses a panel nor shows the focus cue", async () => {
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url, { clock: START });
    const tara = await centreOf(page, "TaraPanel");
    await page.mouse.click(tara.x, tara.y);
    assert.equal(await focused(page), "BODY");
    const shot = await screenshotPixels(page);
    const row = [];
    for (let x = 420; x < 520; ++x) row.push(pixel(shot, x, 66));
    assert.ok(!row.includes("#000000"), "no dotted cue after a click");
    assert.deepEqual(await commands(page), ["TaraPanel"]);
  });
});

test("touch taps", async () => {
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url, { clock: START, hasTouch: true });
    const start = await centreOf(page, "StartingPanel");
    const open = await centreOf(page, "InBoltPanel");
    await page.touchscreen.tap(start.x, start.y);
    assert.deepEqual(await commands(page), ["StartingPanel"]);

    // A finger that slides off the panel before it lifts does nothing.
    await page.touchscreen.touchStart(open.x, open.y);
    await page.touchscreen.touchMove(open.x, open.y + 60);
    await page.touchscreen.touchEnd();
    assert.deepEqual(await commands(page), ["StartingPanel"]);
    await page.touchscreen.tap(open.x, open.y);
    assert.deepEqual(await commands(page), ["StartingPanel", "InBoltPanel"]);

    // A tap on a disabled panel does nothing.
    await page.touchscreen.tap(start.x, start.y);
    assert.deepEqual(await commands(page), ["StartingPanel", "InBoltPanel"]);
    assert.equal(await focused(page), "BODY", "a tap does not focus");
    assert.deepEqual(page.errors, []);
  });
});
