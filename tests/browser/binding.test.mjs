// Nothing acts before the core is bound: with the core's script held back,
// clicks, taps and keys on the drawn console change nothing and reach no
// command; once the core arrives the console shows the creation handler's
// records and the commands work.
import assert from "node:assert/strict";
import { test } from "node:test";

import { centreOf, commands, openPage, records, withBrowser } from "./harness.mjs";

test("input before the core is bound does nothing", async () => {
  await withBrowser(async (browser, url) => {
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    const page = await openPage(browser, url, { holdCore: held, hasTouch: true });
    const before = await records(page);

    // The mouse, a tap, and the keyboard: Tab to a command, Space and Enter.
    const start = await centreOf(page, "StartingPanel");
    await page.mouse.click(start.x, start.y);
    const open = await centreOf(page, "InBoltPanel");
    await page.touchscreen.tap(open.x, open.y);
    await page.keyboard.press("Tab");
    await page.keyboard.press("Space");
    await page.keyboard.press("Enter");

    assert.deepEqual(await records(page), before, "the console is as drawn");
    assert.equal(await page.evaluate(() => document.activeElement.tagName), "BODY",
                 "no command took the focus");
    assert.equal(await page.evaluate(() => document.querySelector(".window.ready")), null);

    release();
    await page.waitForSelector(".window.ready", { timeout: 20000 });
    assert.deepEqual(await commands(page), [], "no command was queued for the core");
    const bound = await records(page);
    assert.deepEqual(bound, before, "binding under the default settings changes nothing seen");
    assert.equal(bound.caption, "  10.0 кГ");

    // And now the same click acts.
    await page.mouse.click(start.x, start.y);
    assert.equal((await records(page)).start.raised, false);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
