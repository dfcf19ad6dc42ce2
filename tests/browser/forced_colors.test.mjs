// Under forced colours (a high-contrast theme) the console keeps its own
// colours, as the desktop window does under any theme: every pixel of the
// page at rest, the bevels' strips and the level bar among them, is the
// one it is without. In Chromium the forced colours are emulated (light
// and dark palettes); in Firefox they are its document-colours preference
// (browser.display.document_color_use = 2, the user's colours always), with
// light and dark colours of its own. Run in the engine DOZATOR_ENGINE
// (chromium or firefox).
import assert from "node:assert/strict";
import { test } from "node:test";

import { launchEngine } from "./engines.mjs";
import { openPage, screenshotPixels, withBrowser } from "./harness.mjs";

const engineName = process.env.DOZATOR_ENGINE || "chromium";
const MOMENT = Date.UTC(2024, 2, 5, 9, 7, 3);

const PALETTES = {
  light: { chromium: [{ name: "prefers-color-scheme", value: "light" }],
           firefox: { "browser.display.background_color": "#FFFFFF",
                      "browser.display.foreground_color": "#000000" } },
  dark: { chromium: [{ name: "prefers-color-scheme", value: "dark" }],
          firefox: { "browser.display.background_color": "#000000",
                     "browser.display.foreground_color": "#FFFFFF" } },
};

// Where the page's pixels differ, by the control they lie in.
async function differences(page, shot, rest) {
  const boxes = await page.evaluate(() =>
    [...document.querySelectorAll(".panel, .shape, .status-panel")].map((element) => {
      const r = element.getBoundingClientRect();
      return { id: element.id, left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    }));
  const found = new Map();
  for (let y = 0; y < shot.height; ++y) {
    for (let x = 0; x < shot.width; ++x) {
      const i = (y * shot.width + x) * 4;
      if (shot.data.readUInt32BE(i) === rest.data.readUInt32BE(i)) continue;
      const inside = boxes.filter((b) => x >= b.left && x < b.right && y >= b.top && y < b.bottom);
      const id = inside.length ? inside[inside.length - 1].id : "(the window)";
      found.set(id, (found.get(id) || 0) + 1);
    }
  }
  return Object.fromEntries(found);
}

const forced = () => matchMedia("(forced-colors: active)").matches;

// The fonts in and two frames drawn since the last change.
const settled = (page) => page.evaluate(() => document.fonts.ready.then(() =>
  new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))));

async function atRest(engine) {
  const page = await engine.open({ clock: MOMENT, language: "en-US" });
  await settled(page);
  return page;
}

test(`${engineName}: under forced colours every pixel of the console as without`, async () => {
  if (engineName === "chromium") {
    await withBrowser(async (browser, url) => {
      const page = await openPage(browser, url, { clock: MOMENT, language: "en-US" });
      await settled(page);
      const rest = await screenshotPixels(page);
      const session = await page.createCDPSession();
      for (const [palette, { chromium: features }] of Object.entries(PALETTES)) {
        await session.send("Emulation.setEmulatedMedia",
                           { features: [{ name: "forced-colors", value: "active" }, ...features] });
        await settled(page);
        assert.equal(await page.evaluate(forced), true, `${palette}: forced colours on`);
        const shot = await screenshotPixels(page);
        assert.deepEqual(await differences(page, shot, rest), {}, `${palette}: pixels that differ`);
      }
      assert.deepEqual(page.errors, []);
    });
    return;
  }
  const plain = await launchEngine("firefox");
  let rest;
  try {
    const page = await atRest(plain);
    assert.equal(await page.evaluate(forced), false);
    rest = await page.screenshot();
    await page.close();
  } finally {
    await plain.close();
  }
  for (const [palette, { firefox: colours }] of Object.entries(PALETTES)) {
    const engine = await launchEngine("firefox", {
      firefoxPrefs: { "browser.display.document_color_use": 2,
                      "browser.display.use_system_colors": false, ...colours },
    });
    try {
      const page = await atRest(engine);
      assert.equal(await page.evaluate(forced), true, `${palette}: forced colours on`);
      const shot = await page.screenshot();
      assert.deepEqual(await differences(page, shot, rest), {}, `${palette}: pixels that differ`);
      await page.close();
    } finally {
      await engine.close();
    }
  }
});
