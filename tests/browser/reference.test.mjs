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

// `except`: a rectangle of the screenshot left out of the comparison.
async function differingPixels(page, ratio, except = null) {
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
      if (pixel(shot, x, y) !== pixel(reference, x, y) && !inside(except, x, y))
        differing.push([x, y]);
  return differing;
}

function inside(box, x, y) {
  return box !== null && x >= box.x && x < box.x + box.width && y >= box.y &&
         y < box.y + box.height;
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
        // With scripts off the console is drawn all the same, and the note
        // that it needs JavaScript lies over its top-left corner.
        const bare = await openPage(browser, url, { deviceScaleFactor: null, scripts: false });
        const note = await (await bare.$(".no-script")).boundingBox();
        assert.ok(note && note.width > 0 && note.height > 0, "the note is shown");
        const box = { x: Math.floor(note.x), y: Math.floor(note.y),
                      width: Math.ceil(note.x + note.width) - Math.floor(note.x),
                      height: Math.ceil(note.y + note.height) - Math.floor(note.y) };
        assert.deepEqual(await differingPixels(bare, ratio, box), [], "drawn with no script");
        await bare.close();
      }
    }, { scale: ratio });
  });
}
