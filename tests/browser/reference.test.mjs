// The page equals its reference screenshots pixel for pixel at device pixel
// ratios 1, 1.25, 1.5 and 2: once bound to the core (under the default
// language, so binding changes nothing seen), and at 1 also with scripts
// off, where the HTML and CSS alone draw the console.
//
// After a deliberate change of the console's look, DOZATOR_REMAKE_REFERENCE=1
// writes the screenshots anew instead of comparing (then the test fails, so
// that a remade reference is never taken for a pass).
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

import { decodePng, openPage, pixel, screenshotPixels, withBrowser } from "./harness.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const MOMENT = Date.UTC(2024, 2, 5, 9, 7, 3);

async function differingPixels(page, ratio) {
  await page.evaluate(() => document.fonts.ready);
  const file = path.join(here, "reference", `console-dpr${ratio}.png`);
  if (process.env.DOZATOR_REMAKE_REFERENCE === "1") {
    writeFileSync(file, await page.screenshot({ type: "png" }));
    assert.fail(`${file} remade`);
  }
  const shot = await screenshotPixels(page);
  const reference = await decodePng(
      page, readFileSync(file).toString("base64"));
  assert.deepEqual([shot.width, shot.height], [reference.width, reference.height]);
  const differing = [];
  for (let y = 0; y < shot.height; ++y)
    for (let x = 0; x < shot.width; ++x)
      if (pixel(shot, x, y) !== pixel(reference, x, y)) differing.push([x, y]);
  return differing;
}

for (const ratio of [1, 1.25, 1.5, 2]) {
  test(`the page at device pixel ratio ${ratio} equals its reference`, async () => {
    await withBrowser(async (browser, url) => {
      const page = await openPage(browser, url, { deviceScaleFactor: null, clock: MOMENT,
                                                  language: "en-US" });
      const differing = await differingPixels(page, ratio);
      assert.equal(differing.length, 0, `first differing pixels: ${JSON.stringify(differing.slice(0, 5))}`);
      assert.deepEqual(page.errors, []);
      await page.close();

      if (ratio === 1) {
        const bare = await openPage(browser, url, { deviceScaleFactor: null, scripts: false });
        assert.deepEqual(await differingPixels(bare, ratio), [], "drawn with no script");
        await bare.close();
      }
    }, { scale: ratio });
  });
}
