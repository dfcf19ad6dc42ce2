// The site opened straight from disk (file://), as from a USB stick with no
// server: the core with its WebAssembly embedded, the font and the pictures
// all load from the site folder, and the console works.
import assert from "node:assert/strict";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { test } from "node:test";

import {
  advance, centreOf, commands, launchBrowser, openPage, records, siteDir,
  withoutCrossOriginRefusals,
} from "./harness.mjs";

test("index.html opened from disk", async () => {
  const browser = await launchBrowser();
  try {
    const url = pathToFileURL(path.join(siteDir, "index.html")).href;
    const page = await openPage(browser, url, { clock: Date.UTC(2024, 2, 5, 6, 7, 8) });
    const state = await page.evaluate(() => ({
      core: [...document.scripts].map((s) => s.src).filter((s) => s.includes("/core/")),
      font: [...document.fonts].some((f) => f.family.includes("Dozator Console Sans") &&
                                            f.status === "loaded"),
      pictures: [...document.querySelectorAll(".picture img")].map((img) => img.naturalWidth),
    }));
    // Only the copy with the WebAssembly embedded runs (the script the
    // markup preloads would fetch the .wasm, which a page from disk may not).
    assert.deepEqual(state.core.map((src) => src.replace(/^.*\/core\//, "")),
                     ["dozator_core_embedded.js"]);
    assert.ok(state.font, "the shipped font loaded from disk");
    assert.deepEqual(state.pictures, [217, 217, 217, 217, 217]);

    assert.equal((await records(page)).caption, "  10.0 кГ");
    const start = await centreOf(page, "StartingPanel");
    await page.mouse.click(start.x, start.y);
    await advance(page, 1000);
    assert.equal((await records(page)).caption, "  60.0 кГ");
    assert.deepEqual(await commands(page), ["StartingPanel"]);
    assert.deepEqual(page.outsideRequests, []);
    assert.deepEqual(withoutCrossOriginRefusals(page.errors), []);
  } finally {
    await browser.close();
  }
});
