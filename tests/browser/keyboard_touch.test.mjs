// The keyboard: nothing focused at first, Tab and Shift+Tab through the
// enabled command panels in their order with wrap-round, Space and Enter as
// a click, one command per press, the focus handed on when a command
// disables the focused panel, the dotted cue only for keyboard users.
// Touch: a tap is a click, a release off the panel is not.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  advance, centreOf, commands, openPage, pixel, records, screenshotPixels, withBrowser,
} from "./harness.mjs";

const START = Date.UTC(2024, 2, 5, 6, 7, 8, 500);

const focused = (page) => page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
const focusVisible = (page) => page.evaluate(() => document.activeElement.matches(":focus-visible"));

async function tabs(page, count, shift = false) {
  const seen = [];
  for (let i = 0; i < count; ++i) {
    if (shift) await page.keyboard.down("Shift");
    await page.keyboard.press("Tab");
    if (shift) await page.keyboard.up("Shift");
    seen.push(await focused(page));
  }
  return seen;
}

test("the keyboard cycle", async () => {
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url, { clock: START });
    assert.equal(await focused(page), "BODY", "nothing focused at first");

    // At rest only start, tare and open are enabled.
    assert.deepEqual(await tabs(page, 4),
                     ["StartingPanel", "TaraPanel", "InBoltPanel", "StartingPanel"]);
    assert.deepEqual(await tabs(page, 3, true), ["InBoltPanel", "TaraPanel", "StartingPanel"]);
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
    assert.deepEqual(await tabs(page, 3), ["InBoltPanel", "StopPanel", "InBoltPanel"]);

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
    // 960 kg is on the scale (emptying ended on the first tick, filling
    // went on), so tare is off and the next enabled panel is open.
    assert.equal(await focused(page), "InBoltPanel");

    // A click with the mouse does not take or show the focus.
    const start = await centreOf(page, "StartingPanel");
    await page.mouse.click(start.x, start.y);
    assert.deepEqual(await commands(page),
                     ["StartingPanel", "InBoltPanel", "StopPanel", "StartingPanel"]);
    assert.notEqual(await focused(page), "StartingPanel");
    assert.deepEqual(page.errors, []);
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
