// A full cycle with real mouse events while the test drives the clock:
// fill to 1000 kg, stop, empty to 10 kg, close the gate, tare; the level
// bar checked on screenshots on the rows the desktop paints. Then what a
// click is: a press and a release on the same enabled panel, once for a
// double click, never taking the focus; and a press of the mouse or a tap
// anywhere leaves the focus where it was.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  advance, centreOf, commands, openPage, pixel, records, screenshotPixels, withBrowser,
} from "./harness.mjs";

const START = Date.UTC(2024, 2, 5, 6, 7, 8, 500);
const BLACK = "#000000", YELLOW = "#ffff00", HOPPER = "hopper";
// The hopper's inside is a decoded JPEG: near white, never pure black or
// yellow.
const kind = (colour) => (colour === BLACK || colour === YELLOW ? colour : HOPPER);
const BAR_LEFT = 103, BAR_RIGHT = 285;  // client columns of the bar
const BAR_BOTTOM = 311;                 // client row of the bar's last row

// The bar as the desktop paints it, H rows ending at row 311: a black
// outline inside those rows, yellow from a height of 3; above it and, for
// H = 0, on its rows the hopper's white inside.
function assertBar(shot, height, label) {
  const middle = 194;
  const rows = [];
  for (let y = BAR_BOTTOM - Math.max(height, 3) - 2; y <= BAR_BOTTOM; ++y)
    rows.push(kind(pixel(shot, middle, y)));
  const expected = [];
  for (let y = BAR_BOTTOM - Math.max(height, 3) - 2; y <= BAR_BOTTOM; ++y) {
    const fromTop = y - (BAR_BOTTOM - height + 1);
    if (fromTop < 0) expected.push(HOPPER);
    else if (fromTop === 0 || y === BAR_BOTTOM) expected.push(BLACK);
    else expected.push(YELLOW);
  }
  assert.deepEqual(rows, expected, `${label}: bar rows at height ${height}`);
  if (height > 0) {
    const y = BAR_BOTTOM;
    assert.deepEqual([pixel(shot, BAR_LEFT - 1, y) !== BLACK, pixel(shot, BAR_LEFT, y),
                      pixel(shot, BAR_RIGHT, y), pixel(shot, BAR_RIGHT + 1, y) !== BLACK],
                     [true, BLACK, BLACK, true], `${label}: bar columns`);
  }
}

async function click(page, id) {
  const { x, y } = await centreOf(page, id);
  await page.mouse.click(x, y);
}

test("fill, stop, empty, close and tare with the mouse", async () => {
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url, { clock: START });
    assertBar(await screenshotPixels(page), 3, "at rest");

    await click(page, "StartingPanel");
    let r = await records(page);
    assert.deepEqual([r.start, r.stop, r.tara, r.topOpen, r.topClosed],
                     [{ raised: false, enabled: false }, { raised: true, enabled: true },
                      { raised: false, enabled: false }, true, false]);
    await advance(page, 1000);
    r = await records(page);
    assert.deepEqual([r.caption, r.barHeight, r.barTop, r.weightTop], ["  60.0 кГ", 15, 287, 295]);
    assertBar(await screenshotPixels(page), 15, "dosing, 60 kg");

    await advance(page, 18000);
    r = await records(page);
    assert.deepEqual([r.caption, r.barHeight, r.topOpen], [" 960.0 кГ", 231, true]);
    await advance(page, 1000);  // 1010 is clamped to the dose
    r = await records(page);
    assert.deepEqual([r.caption, r.barHeight, r.barTop, r.weightTop, r.topOpen, r.topClosed],
                     ["1000.0 кГ", 240, 62, 70, false, true]);
    assert.deepEqual([r.start, r.stop], [{ raised: false, enabled: false },
                                          { raised: true, enabled: true }]);
    let shot = await screenshotPixels(page);
    assertBar(shot, 240, "filled");
    // The readout travels with the bar: its top ring at row 70.
    assert.equal(pixel(shot, 340, 70), "#ffffff");
    assert.equal(pixel(shot, 340, 69), "#008080");

    await click(page, "StopPanel");
    await click(page, "InBoltPanel");
    r = await records(page);
    assert.deepEqual([r.start, r.stop, r.open, r.close, r.bottomOpen, r.bottomClosed],
                     [{ raised: true, enabled: true }, { raised: false, enabled: false },
                      { raised: false, enabled: false }, { raised: true, enabled: true }, true, false]);
    await advance(page, 15000);
    assert.equal((await records(page)).caption, "  25.0 кГ");
    await advance(page, 1000);  // -40 settles at 10 kg
    r = await records(page);
    assert.deepEqual([r.caption, r.barHeight, r.bottomOpen, r.close, r.tara],
                     ["  10.0 кГ", 3, true, { raised: true, enabled: true },
                      { raised: true, enabled: true }]);

    await click(page, "OutBoltPanel");
    await click(page, "TaraPanel");
    r = await records(page);
    assert.deepEqual([r.caption, r.barHeight, r.barTop, r.weightTop, r.bottomClosed],
                     ["   0.0 кГ", 1, 301, 309, true]);
    assertBar(await screenshotPixels(page), 1, "after tare");
    await advance(page, 1000);
    assert.equal((await records(page)).barHeight, 0);
    assertBar(await screenshotPixels(page), 0, "tick after tare");

    assert.deepEqual(await commands(page),
                     ["StartingPanel", "StopPanel", "InBoltPanel", "OutBoltPanel", "TaraPanel"]);
    assert.equal(await page.evaluate(() => document.activeElement === document.body), true,
                 "a click does not focus a panel");
    assert.deepEqual(page.outsideRequests, []);
    assert.deepEqual(page.errors, []);
  });
});

test("the bar at heights 0 to 4 is drawn as on the desktop", async () => {
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url, { clock: START });
    for (const height of [0, 1, 2, 3, 4]) {
      await page.evaluate((h) => {
        const shape = document.getElementById("CmpntShape");
        shape.style.top = 302 - h + "px";
        shape.style.height = h + "px";
      }, height);
      assertBar(await screenshotPixels(page), height, "set directly");
    }
  });
});

test("a click is a press and a release on the same enabled panel", async () => {
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url, { clock: START });
    const tara = await centreOf(page, "TaraPanel");
    const start = await centreOf(page, "StartingPanel");

    // A double click tares once: the second press belongs to the double click.
    await page.mouse.click(tara.x, tara.y, { count: 2 });
    assert.deepEqual(await commands(page), ["TaraPanel"]);
    // A third press is a new click again, as on the desktop.
    await page.mouse.click(tara.x, tara.y, { count: 3 });
    assert.deepEqual(await commands(page), ["TaraPanel", "TaraPanel", "TaraPanel"]);

    // Pressed on one panel, released on another or beside it: nothing.
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    await page.mouse.move(tara.x, tara.y, { steps: 3 });
    await page.mouse.up();
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    await page.mouse.move(start.x, start.y + 40, { steps: 3 });
    await page.mouse.up();
    // Moving off and back before the release still clicks.
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    await page.mouse.move(start.x + 300, start.y, { steps: 3 });
    await page.mouse.move(start.x, start.y, { steps: 3 });
    await page.mouse.up();
    assert.deepEqual(await commands(page),
                     ["TaraPanel", "TaraPanel", "TaraPanel", "StartingPanel"]);

    // Other buttons do nothing; disabled panels do nothing.
    await page.mouse.click(start.x, start.y, { button: "right" });
    await page.mouse.click(start.x, start.y, { button: "middle" });
    await click(page, "OutBoltPanel");
    await click(page, "StartingPanel");  // disabled while dosing
    assert.deepEqual(await commands(page),
                     ["TaraPanel", "TaraPanel", "TaraPanel", "StartingPanel"]);
    assert.equal(await page.evaluate(() => document.activeElement === document.body), true);
    assert.deepEqual(page.errors, []);
  });
});

const focused = (page) => page.evaluate(() => document.activeElement.id || document.activeElement.tagName);

// A press anywhere on the console, with the mouse or a finger, leaves the
// focus where it was, on a command or on none: on a disabled command, the
// teal background, a label, the readouts, the hopper's picture, the status
// bar, and on another command, which acts without taking the focus.
test("a press anywhere keeps the focus where it was", async () => {
  const targets = [
    ["a disabled command", "StopPanel", []],
    ["the background", "Canvas", []],
    ["a label", "HeadManagementPanel", []],
    ["the readout", "WeightPanel", []],
    ["the dose", "DoseExcPanel", []],
    ["the hopper's picture", "DosatopImage", []],
    ["the status bar", "StatusBar", []],
    ["another command", "TaraPanel", ["TaraPanel"]],
  ];
  await withBrowser(async (browser, url) => {
    for (const pointer of ["mouse", "touch"]) {
      const page = await openPage(browser, url, { clock: START, hasTouch: pointer === "touch" });
      // The background: a teal point beside the controls, checked to be
      // the console's own area.
      const background = { x: 40, y: 300 };
      assert.equal(await page.evaluate(({ x, y }) => document.elementFromPoint(x, y).id,
                                       background), "Canvas");
      for (const before of ["InBoltPanel", null]) {
        for (const [label, id, given] of targets) {
          const name = `${pointer} on ${label}, ${before || "nothing"} focused`;
          await page.evaluate((id) => {
            if (id) document.getElementById(id).focus();
            else document.activeElement.blur();
          }, before);
          const commandsBefore = await commands(page);
          const at = id === "Canvas" ? background : await centreOf(page, id);
          if (pointer === "touch") await page.touchscreen.tap(at.x, at.y);
          else await page.mouse.click(at.x, at.y);
          assert.equal(await focused(page), before || "BODY", name);
          assert.deepEqual(await commands(page), [...commandsBefore, ...given], name);
        }
      }
      assert.deepEqual(page.errors, []);
      await page.close();
    }
  });
});
