// The clock text and the readout follow the browser's language and time
// zone: the same moment under ru-RU in Moscow and en-US in New York, and
// the real one-second timer.
import assert from "node:assert/strict";
import { test } from "node:test";

import { advance, openPage, records, withBrowser } from "./harness.mjs";

// 5 March 2024, 06:07:08.5 UTC; the first tick comes a second later.
const MOMENT = Date.UTC(2024, 2, 5, 6, 7, 8, 500);

const CASES = [
  { language: "ru-RU", timezone: "Europe/Moscow",
    clock: "  Сегодня : 05.03.2024  Время :09:07:09", readout: "  10,0 кГ" },
  { language: "en-US", timezone: "America/New_York",
    clock: "  Сегодня : 3/5/24  Время :1:07:09 AM", readout: "  10.0 кГ" },
];

test("the clock under the browser's language and time zone", async () => {
  await withBrowser(async (browser, url) => {
    for (const c of CASES) {
      const page = await openPage(browser, url, {
        clock: MOMENT, language: c.language, timezone: c.timezone,
      });
      let r = await records(page);
      assert.deepEqual([r.clock, r.caption], ["   00:00:00", c.readout], c.language);
      await advance(page, 1000);
      r = await records(page);
      assert.deepEqual([r.clock, r.caption], [c.clock, c.readout], c.language);
      assert.deepEqual(page.errors, []);
      await page.close();
    }
  });
});

test("the real timer ticks once a second and makes up no missed tick", async () => {
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url, { language: "ru-RU", timezone: "Europe/Moscow" });
    await page.evaluate(() => {
      window.__texts = [];
      new MutationObserver((changes) => changes.forEach(() => window.__texts.push(performance.now())))
        .observe(document.querySelector("#StatusPanel1 .status-text"),
                 { childList: true, characterData: true, subtree: true });
    });
    await new Promise((resolve) => setTimeout(resolve, 3300));
    const times = await page.evaluate(() => window.__texts);
    assert.ok(times.length >= 2 && times.length <= 4, `clock changes in 3.3 s: ${times.length}`);
    const clock = (await records(page)).clock;
    assert.match(clock, /^ {2}Сегодня : \d\d\.\d\d\.\d{4} {2}Время :\d\d:\d\d:\d\d$/);

    // A page held up for 3.5 s gets one late tick afterwards, not a burst
    // of the three it missed.
    await page.evaluate(() => {
      window.__texts = [];
      const end = performance.now() + 3500;
      while (performance.now() < end) { /* busy, as a stalled tab */ }
    });
    await new Promise((resolve) => setTimeout(resolve, 600));
    const late = await page.evaluate(() => window.__texts);
    assert.ok(late.length >= 1 && late.length <= 2, `ticks after the stall: ${late.length}`);
    for (let i = 1; i < late.length; ++i)
      assert.ok(late[i] - late[i - 1] > 100, `ticks ${late[i] - late[i - 1]} ms apart`);
  });
});

// An Egyptian Arabic date carries right-to-left marks around its
// separators; the status bar still lays its text out strictly left to
// right: day, month and year in the pattern's order, then the time.
test("the clock under ar-EG reads left to right", async () => {
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url, { clock: MOMENT, language: "ar-EG",
                                                timezone: "Africa/Cairo", width: 1000 });
    await advance(page, 1000);
    const order = await page.evaluate(() => {
      const node = document.querySelector("#StatusPanel1 .status-text").firstChild;
      const text = node.textContent;
      const after = text.indexOf("Сегодня : ") + "Сегодня : ".length;
      const left = (from, length) => {
        const range = document.createRange();
        range.setStart(node, from);
        range.setEnd(node, from + length);
        return range.getBoundingClientRect().left;
      };
      const day = text.indexOf("5", after);
      const month = text.indexOf("3", day + 1);
      const year = text.indexOf("2024", month + 1);
      const time = text.indexOf("Время :");
      return { text, lefts: [left(day, 1), left(month, 1), left(year, 4), left(time, 5)] };
    });
    assert.match(order.text, /Сегодня : 5\u200f?\/3\u200f?\/2024 {2}Время :/, order.text);
    const sorted = [...order.lefts].sort((a, b) => a - b);
    assert.deepEqual(order.lefts, sorted, `day, month, year, time left to right: ${order.lefts}`);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
