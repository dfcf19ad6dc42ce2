// The page is the window's client area: every control at the console's
// client coordinates, in the console's tab order, the status bar along the
// bottom with its clock panel from x = 782, scroll bars below the
// controls' extent, the pictures showing the program's own pixels.
import assert from "node:assert/strict";
import { test } from "node:test";

import { decodePng, openPage, pixel, screenshotPixels, siteDir, withBrowser } from "./harness.mjs";
import { readFileSync } from "node:fs";
import path from "node:path";

// Client rectangles after the creation handler (readout top 307, bar top
// 299 + 10 and height 3); the rest as designed. The Timer is the page's
// one-second timer, not an element: these are the other 19 controls.
const DESIGN = {
  StatusBar: [0, 468, 604, 19],
  ManagementPanel: [401, 10, 184, 151],
  HeadManagementPanel: [403, 12, 180, 25],
  StartingPanel: [403, 37, 180, 25],
  StopPanel: [403, 87, 180, 25],
  TaraPanel: [403, 62, 180, 25],
  ManageBoltPanel: [403, 112, 180, 49],
  HeadManageBoltPanel: [405, 114, 176, 20],
  InBoltPanel: [405, 134, 90, 25],
  OutBoltPanel: [495, 134, 90, 25],
  DoseExcPanel: [18, 73, 65, 17],
  WeightPanel: [310, 307, 65, 17],
  BunkPanel: [85, 10, 220, 424],
  ClsBoltTopImage: [87, 12, 219, 60],
  OpnBoltTopImage: [87, 12, 219, 60],
  DosatopImage: [87, 68, 219, 305],
  OpnBoltBotImage: [87, 373, 219, 61],
  ClsBoltBotImage: [87, 373, 219, 61],
  CmpntShape: [103, 309, 183, 3],
};

const TAB_ORDER = [
  "StatusBar", "ManagementPanel", "HeadManagementPanel", "StartingPanel", "StopPanel",
  "TaraPanel", "ManageBoltPanel", "HeadManageBoltPanel", "InBoltPanel", "OutBoltPanel",
  "DoseExcPanel", "WeightPanel", "BunkPanel",
];

test("the page at 604 x 487", async () => {
  await withBrowser(async (browser, url) => {
    // The tests' clock: no tick comes between binding and the checks, however
    // slow the machine.
    const page = await openPage(browser, url, { clock: Date.UTC(2024, 2, 5, 9, 7, 3) });

    const rects = await page.evaluate((ids) => {
      const result = {};
      for (const id of ids) {
        const element = document.getElementById(id);
        const hidden = element.hidden;
        element.hidden = false;  // a hidden picture still has its place
        const r = element.getBoundingClientRect();
        element.hidden = hidden;
        result[id] = [r.left, r.top, r.width, r.height];
      }
      return result;
    }, Object.keys(DESIGN));
    assert.deepEqual(rects, DESIGN);

    // The markup already holds what the creation handler shows under the
    // default settings: the readout moved up beside the 3-row bar, and its
    // text; binding changes only what the locale changes.
    const html = readFileSync(path.join(siteDir, "index.html"), "utf8");
    assert.match(html, /id="WeightPanel"[^>]*style="left:310px;top:307px;width:65px;height:17px"/);
    assert.match(html, /id="WeightPanel"[^>]*>.*<span class="caption"[^>]*>  10\.0 кГ<\/span>/);
    assert.match(html, /id="CmpntShape"[^>]*style="left:18px;top:299px;width:183px;height:3px"/);
    assert.match(html, /<span class="status-text">   00:00:00<\/span>/);

    const order = await page.evaluate((ids) => {
      const all = [...document.querySelectorAll("[id]")].map((e) => e.id);
      return all.filter((id) => ids.includes(id));
    }, TAB_ORDER);
    assert.deepEqual(order, TAB_ORDER);

    const state = await page.evaluate(() => ({
      title: document.title,
      rawTitle: document.querySelector("title").textContent,
      icon: document.querySelector('link[rel="icon"]').href,
      visible: ["ClsBoltTopImage", "OpnBoltTopImage", "DosatopImage", "OpnBoltBotImage",
                "ClsBoltBotImage"].map((id) => !document.getElementById(id).hidden),
      enabled: ["StartingPanel", "StopPanel", "TaraPanel", "InBoltPanel", "OutBoltPanel"]
                   .map((id) => !document.getElementById(id).disabled),
      raised: ["StartingPanel", "StopPanel", "TaraPanel", "InBoltPanel", "OutBoltPanel"]
                  .map((id) => document.getElementById(id).classList.contains("raised")),
      fontLoaded: [...document.fonts].some((f) => f.family.includes("Dozator Console Sans") &&
                                                  f.status === "loaded"),
      captionFont: getComputedStyle(document.querySelector("#StartingPanel .caption")).fontFamily,
      readout: document.querySelector("#WeightPanel .caption").textContent,
      clock: document.querySelector("#StatusPanel1").textContent,
      scroll: (() => {
        const c = document.getElementById("Client");
        return [c.scrollWidth, c.scrollHeight, c.clientWidth, c.clientHeight];
      })(),
      hidden: ["ManagementPanel", "ManageBoltPanel", "BunkPanel"].map((id) =>
          document.getElementById(id).innerText.includes(id)),
      tooltips: document.querySelectorAll("[title]").length,
    }));
    // The page's title is the word: the desktop caption's blanks and
    // spaced letters belong to a title bar, which the page has not.
    assert.equal(state.title, "Дозатор");
    assert.equal(state.rawTitle, "Дозатор");
    assert.equal(state.icon, url + "pictures/dozator.png");
    assert.deepEqual(state.visible, [true, false, true, false, true]);
    assert.deepEqual(state.enabled, [true, false, true, true, false]);
    assert.deepEqual(state.raised, [true, false, true, true, false]);
    assert.ok(state.fontLoaded, "the shipped font is loaded");
    assert.match(state.captionFont, /^"Dozator Console Sans"/);
    assert.equal(state.readout, "  10.0 кГ");
    assert.equal(state.clock, "   00:00:00");
    assert.deepEqual(state.scroll, [604, 468, 604, 468], "no scroll bars at the designed size");
    assert.deepEqual(state.hidden, [false, false, false], "container captions are never shown");
    assert.equal(state.tooltips, 0, "no hints shown as tool tips");

    // The pictures on screen are the exported PNGs pixel for pixel.
    const shot = await screenshotPixels(page);
    for (const [id, file, rows] of [["ClsBoltTopImage", "cls_bolt_top.png", 56],
                                    ["DosatopImage", "dosatop.png", 305],
                                    ["ClsBoltBotImage", "cls_bolt_bot.png", 60]]) {
      const png = await decodePng(page, readFileSync(path.join(siteDir, "pictures", file))
                                            .toString("base64"));
      const [left, top] = DESIGN[id];
      const [barLeft, barTop, barWidth, barHeight] = DESIGN.CmpntShape;
      const underBar = (x, y) => x >= barLeft && x < barLeft + barWidth &&
                                 y >= barTop && y < barTop + barHeight;
      let differing = 0;
      for (let y = 0; y < rows; ++y) {
        for (let x = 0; x < 217; ++x) {
          if (underBar(left + x, top + y)) continue;
          if (pixel(shot, left + x, top + y) !== pixel(png, x, y)) ++differing;
        }
      }
      assert.equal(differing, 0, `${id}: pixels differ from ${file}`);
    }
    assert.deepEqual(page.outsideRequests, []);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

test("scroll bars below the controls' extent; the clock seen beyond 780", async () => {
  await withBrowser(async (browser, url) => {
    const small = await openPage(browser, url, { width: 400, height: 300 });
    const scroll = await small.evaluate(() => {
      const c = document.getElementById("Client");
      const bar = document.getElementById("StatusBar").getBoundingClientRect();
      return { overflow: [c.scrollWidth, c.scrollHeight, c.clientWidth < 400, c.clientHeight < 281],
               bar: [bar.left, bar.top, bar.width, bar.height] };
    });
    assert.deepEqual(scroll.overflow, [585, 434, true, true]);
    assert.deepEqual(scroll.bar, [0, 281, 400, 19]);
    await small.close();

    const wide = await openPage(browser, url, { width: 1000, height: 600 });
    const panel = await wide.evaluate(() => {
      const r = document.getElementById("StatusPanel1").getBoundingClientRect();
      return [r.left, r.top, r.right, r.bottom];
    });
    assert.deepEqual(panel, [782, 583, 1000, 600]);
    const shot = await screenshotPixels(wide);
    // The panel's sunken ring: shadow at its top-left, highlight at its
    // bottom-right; the first panel's right edge is highlight at x = 779.
    assert.equal(pixel(shot, 782, 583), "#808080");
    assert.equal(pixel(shot, 779, 590), "#ffffff");
    assert.equal(pixel(shot, 781, 590), "#d4d0c8");
    // Clock text drawn inside the clock panel (some dark pixels).
    let dark = 0;
    for (let x = 785; x < 900; ++x) for (let y = 586; y < 598; ++y)
      if (pixel(shot, x, y) < "#404040") ++dark;
    assert.ok(dark > 20, "the clock text is seen");
    await wide.close();
  });
});
