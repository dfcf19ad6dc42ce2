// Crisp at device pixel ratios 1.25, 1.5 and 2: bevel rings, the bar and
// the status bar keep their exact colours (no blended edge pixels), and the
// pictures show only their own colours, at 2 as exact 2 x 2 blocks.
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";

import { decodePng, openPage, pixel, screenshotPixels, siteDir, withBrowser } from "./harness.mjs";

const CLASSIC = new Set(["#ffffff", "#808080", "#d4d0c8", "#008080"]);
// Ring bands of the command panels and their groups, away from captions:
// [left, top, width, height] in client pixels.
const RING_BANDS = [
  [401, 10, 8, 151], [577, 10, 8, 151],   // ManagementPanel's sides and its children's
  [401, 10, 184, 4], [401, 157, 184, 4],  // top and bottom rows
  [403, 37, 180, 5], [403, 57, 180, 5],   // StartingPanel's top and bottom rings
  [0, 468, 604, 3], [592, 475, 12, 12],   // the status bar's top and its size grip
];

const png = {};
for (const ratio of [1.25, 1.5, 2]) {
test(`crisp at device pixel ratio ${ratio}`, async () => {
  await withBrowser(async (browser, url) => {
    {
      const page = await openPage(browser, url, { deviceScaleFactor: null });
      const shot = await screenshotPixels(page);
      assert.deepEqual([shot.width, shot.height], [Math.round(604 * ratio), Math.round(487 * ratio)]);
      if (ratio === 2) {
        writeFileSync(path.join(os.tmpdir(), "dozator-page-dpr2.png"),
                      await page.screenshot({ type: "png" }));
      }
      const device = (v) => Math.round(v * ratio);
      for (const [left, top, width, height] of RING_BANDS) {
        const foreign = new Set();
        for (let y = device(top); y < device(top + height); ++y)
          for (let x = device(left); x < device(left + width); ++x) {
            const colour = pixel(shot, x, y);
            if (!CLASSIC.has(colour)) foreign.add(colour);
          }
        assert.deepEqual([...foreign], [], `ratio ${ratio}: band ${[left, top, width, height]}`);
      }
      // The bar at rest: its three rows black, yellow, black, nothing between.
      const bar = new Set();
      for (let y = device(309); y < device(312); ++y)
        for (let x = device(103); x < device(286); ++x) bar.add(pixel(shot, x, y));
      assert.deepEqual([...bar].sort(), ["#000000", "#ffff00"], `ratio ${ratio}: bar`);

      // The body picture: no colour that is not in the picture.
      if (!png.body) {
        png.body = await decodePng(page, readFileSync(path.join(siteDir, "pictures/dosatop.png"))
                                             .toString("base64"));
        png.colours = new Set();
        for (let y = 0; y < 305; ++y) for (let x = 0; x < 217; ++x) png.colours.add(pixel(png.body, x, y));
      }
      let foreign = 0;
      for (let y = device(68); y < device(68 + 230); ++y)
        for (let x = device(87); x < device(87 + 217); ++x)
          if (!png.colours.has(pixel(shot, x, y))) ++foreign;
      assert.equal(foreign, 0, `ratio ${ratio}: picture pixels not from the picture`);
      if (ratio === 2) {
        let differing = 0;
        for (let y = 0; y < 230; ++y)
          for (let x = 0; x < 217; ++x)
            for (const [dx, dy] of [[0, 0], [1, 0], [0, 1], [1, 1]])
              if (pixel(shot, 2 * (87 + x) + dx, 2 * (68 + y) + dy) !== pixel(png.body, x, y)) ++differing;
        assert.equal(differing, 0, "ratio 2: each picture pixel a 2 x 2 block");
      }
      assert.deepEqual(page.errors, []);
      await page.close();
    }
  }, { scale: ratio });
});
}
