// Touch screens: where the primary pointer is coarse the console is zoomed
// to fill the screen above the unscaled status bar (refitted when the
// phone is turned), every command is in reach and acts on a tap, a double
// tap is one command, the browser's own double-tap zoom stays off the
// commands, and the zoomed rings and bar keep whole-device-pixel edges in
// their design colours. A fine pointer keeps the console at 1x.
//
// The pixel ratio is the whole browser's (--force-device-scale-factor, see
// launchBrowser); the phone or tablet is emulated over it: a mobile
// viewport (Emulation.setDeviceMetricsOverride, mobile) and touch input
// (Emulation.setTouchEmulationEnabled, which also makes "(pointer: coarse)"
// match in this Chromium).
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";

import {
  advance, centreOf, commands, decodePng, launchBrowser, openPage, pixel, records,
  screenshotPixels, serveSite, siteDir,
} from "./harness.mjs";

const START = Date.UTC(2024, 2, 5, 6, 7, 8, 500);
const CANVAS = [585, 434];
const STATUS_BAR = 19;
const COMMANDS = ["StartingPanel", "StopPanel", "TaraPanel", "InBoltPanel", "OutBoltPanel"];

// Taps in an order in which each enables the next, with the readout one
// second later.
const TAPS = [
  ["TaraPanel", "   0.0 кГ"],
  ["StartingPanel", "  50.0 кГ"],
  ["InBoltPanel", "  35.0 кГ"],
  ["OutBoltPanel", "  85.0 кГ"],
  ["StopPanel", "  85.0 кГ"],
];

const CLASSIC = new Set(["#ffffff", "#808080", "#d4d0c8", "#008080"]);
// Ring bands of the command panels and their groups, away from captions,
// in the console's own coordinates (as scale.test.mjs has them at 1x):
// [left, top, width, height].
const RING_BANDS = [
  [401, 10, 8, 151], [577, 10, 8, 151],
  [401, 10, 184, 4], [401, 157, 184, 4],
  [403, 37, 180, 5], [403, 57, 180, 5],
];
const BAR = [103, 309, 183, 3];
const BODY_PICTURE = [87, 68, 217, 230];  // above the bar

async function withTouchBrowser(ratio, body) {
  const server = await serveSite();
  const browser = await launchBrowser({ scale: ratio });
  try {
    await body(browser, server.url);
  } finally {
    await browser.close();
    await server.close();
  }
}

// A phone or tablet of this size at the browser's pixel ratio.
async function emulateTouchScreen(page, width, height) {
  const session = await page.createCDPSession();
  await session.send("Emulation.setDeviceMetricsOverride",
                     { width, height, deviceScaleFactor: 0, mobile: true });
  await session.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
}

// The page loaded on a touch screen (with the harness's clock and its
// record of commands).
async function openOnTouchScreen(browser, url, width, height) {
  const page = await openPage(browser, url, { width, height, deviceScaleFactor: null, clock: START });
  await emulateTouchScreen(page, width, height);
  await page.reload({ waitUntil: "load" });
  await page.waitForSelector(".window.ready", { timeout: 20000 });
  return page;
}

function geometry(page) {
  return page.evaluate((ids) => {
    const rect = (element) => {
      const r = element.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    const client = document.getElementById("Client");
    const commands = {};
    for (const id of ids) commands[id] = rect(document.getElementById(id));
    const readout = document.querySelector("#WeightPanel .caption").getBoundingClientRect();
    const weight = document.getElementById("WeightPanel").getBoundingClientRect();
    return {
      // The readout's text (its blanks included) centred in its panel.
      readoutOffset: readout.left + readout.width / 2 - (weight.left + weight.width / 2),
      coarse: matchMedia("(pointer: coarse)").matches,
      touchPoints: navigator.maxTouchPoints,
      viewport: [innerWidth, innerHeight, visualViewport.scale],
      canvas: rect(document.getElementById("Canvas")),
      statusBar: rect(document.getElementById("StatusBar")),
      commands,
      scroll: [client.scrollWidth <= client.clientWidth, client.scrollHeight <= client.clientHeight,
               document.scrollingElement.scrollWidth <= innerWidth,
               document.scrollingElement.scrollHeight <= innerHeight],
    };
  }, COMMANDS);
}

const expectedZoom = (width, height) =>
  Math.min(width / CANVAS[0], (height - STATUS_BAR) / CANVAS[1]);

function assertFitted(g, width, height, label) {
  assert.equal(g.coarse, true, `${label}: (pointer: coarse) matches`);
  assert.ok(g.touchPoints > 0, `${label}: touch points`);
  assert.deepEqual(g.viewport, [width, height, 1], `${label}: the viewport is the screen, not zoomed out`);
  const zoom = expectedZoom(width, height);
  const near = (a, b) => Math.abs(a - b) <= 2;
  assert.ok(near(g.canvas.width, CANVAS[0] * zoom) && near(g.canvas.height, CANVAS[1] * zoom),
            `${label}: console ${g.canvas.width} x ${g.canvas.height}, zoom ${zoom}`);
  assert.ok(near(g.canvas.width, width) || near(g.canvas.height, height - STATUS_BAR),
            `${label}: the console fills the width or the height`);
  const inside = (r) => r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height - STATUS_BAR;
  assert.ok(inside(g.canvas), `${label}: console ${JSON.stringify(g.canvas)} inside the screen`);
  for (const [id, r] of Object.entries(g.commands))
    assert.ok(inside(r) && r.width > 0, `${label}: ${id} ${JSON.stringify(r)} inside the screen`);
  assert.deepEqual([g.statusBar.left, g.statusBar.top, g.statusBar.width, g.statusBar.height],
                   [0, height - STATUS_BAR, width, STATUS_BAR], `${label}: the status bar unscaled`);
  assert.deepEqual(g.scroll, [true, true, true, true], `${label}: nothing to scroll`);
  assertReadoutCentred(g, label);
}

// As at 1x, where the whole-pixel rounding leaves the text at most a pixel
// off the centre, in zoomed pixels.
function assertReadoutCentred(g, label) {
  const zoom = g.canvas.width / CANVAS[0];
  assert.ok(Math.abs(g.readoutOffset) <= 1.5 * zoom,
            `${label}: the readout ${g.readoutOffset.toFixed(1)} px off its panel's centre (zoom ${zoom})`);
}

// Colours in the zoomed rings, the bar and the body picture that are not
// theirs: a blended edge shows as a colour of neither side.
async function foreignColours(page, g, ratio, width, height) {
  const shot = await screenshotPixels(page);
  assert.deepEqual([shot.width, shot.height], [Math.round(width * ratio), Math.round(height * ratio)]);
  const zoom = g.canvas.width / CANVAS[0];
  const dx = (x) => Math.round((g.canvas.left + x * zoom) * ratio);
  const dy = (y) => Math.round((g.canvas.top + y * zoom) * ratio);
  const coloursIn = (x0, y0, x1, y1) => {
    const seen = new Set();
    for (let y = y0; y < y1; ++y) for (let x = x0; x < x1; ++x) seen.add(pixel(shot, x, y));
    return seen;
  };
  const body = await decodePng(page, readFileSync(path.join(siteDir, "pictures/dosatop.png"))
                                         .toString("base64"));
  const pictureColours = new Set();
  for (let y = 0; y < body.height; ++y) for (let x = 0; x < body.width; ++x)
    pictureColours.add(pixel(body, x, y));

  const faults = [];
  const check = (what, seen, allowed) => {
    const foreign = [...seen].filter((c) => !allowed.has(c));
    if (foreign.length) faults.push(`${what}: ${foreign.slice(0, 8).join(" ")}`);
  };
  for (const [left, top, w, h] of RING_BANDS)
    check(`ring band ${[left, top, w, h]}`, coloursIn(dx(left), dy(top), dx(left + w), dy(top + h)), CLASSIC);
  // The status bar is not zoomed: its top rows and its size grip.
  const device = (v) => Math.round(v * ratio);
  check("status bar", coloursIn(0, device(height - STATUS_BAR), device(width), device(height - STATUS_BAR + 3)),
        CLASSIC);
  check("size grip", coloursIn(device(width - 12), device(height - 12), device(width), device(height)), CLASSIC);

  // The bar: black and yellow inside; around it, one device pixel out,
  // only the picture it lies on.
  const [bl, bt, bw, bh] = BAR;
  const inner = coloursIn(dx(bl) + 1, dy(bt) + 1, dx(bl + bw) - 1, dy(bt + bh) - 1);
  check("bar", inner, new Set(["#000000", "#ffff00"]));
  if (!inner.has("#ffff00") || !inner.has("#000000")) faults.push(`bar: ${[...inner]}`);
  check("around the bar", coloursIn(dx(bl) - 1, dy(bt) - 1, dx(bl + bw) + 1, dy(bt + bh) + 1),
        new Set(["#000000", "#ffff00", ...pictureColours]));
  const [pl, pt, pw, ph] = BODY_PICTURE;
  check("body picture", coloursIn(dx(pl), dy(pt), dx(pl + pw), dy(pt + ph)), pictureColours);
  return faults;
}

// Beside the built site, for a look by eye.
async function saveScreenshot(page, width, height) {
  const file = path.join(path.dirname(siteDir), `touch-${width}x${height}.png`);
  writeFileSync(file, await page.screenshot({ type: "png" }));
  console.log(`screenshot: ${file}`);
}

async function tapAll(page, label) {
  const seen = [];
  for (const [id, readout] of TAPS) {
    const at = await centreOf(page, id);
    await page.touchscreen.tap(at.x, at.y);
    await advance(page, 1000);
    seen.push(id);
    assert.deepEqual(await commands(page), seen, `${label}: a tap on ${id}`);
    assert.equal((await records(page)).caption, readout, `${label}: after ${id}`);
    assertReadoutCentred(await geometry(page), `${label}: after ${id}`);
  }
}

// Turned: the console is refitted to the new shape.
async function turn(page, width, height) {
  await emulateTouchScreen(page, height, width);
  await page.waitForFunction((w) => Math.abs(document.getElementById("Canvas")
                                               .getBoundingClientRect().width - w) <= 2,
                             { timeout: 5000 }, CANVAS[0] * expectedZoom(height, width))
            .catch(() => {});
}

// Who fits the console: the canvas's inline zoom (the script's), and
// whether the page's stylesheet has a zoom in its coarse-pointer rules.
function fitState(page) {
  return page.evaluate(() => {
    const coarse = [...document.styleSheets].flatMap((sheet) => [...sheet.cssRules])
      .filter((rule) => rule.media && rule.media.mediaText === "(pointer: coarse)");
    return { inline: document.getElementById("Canvas").style.zoom,
             ruleZoom: coarse.flatMap((rule) => [...rule.cssRules]).some((rule) => rule.style.zoom !== "") };
  });
}

// The page as Firefox (ESR 153) and WebKitGTK (2.50) take it: they cannot
// divide lengths in calc() and drop the stylesheet's fit.
function withoutStylesheetFit(html) {
  let removed = 0;
  const page = html.replace(/@media \(pointer: coarse\)\s*\{(?:[^{}]*\{[^{}]*\})*[^{}]*\}/g,
                            (block) => block.replace(/\bzoom\s*:[^;}]*;?/g, () => { ++removed; return ""; }));
  assert.equal(removed, 1, "the stylesheet's fit cut out of the page");
  return page;
}

function denyLengthDivision() {
  const supports = CSS.supports.bind(CSS);
  CSS.supports = (...args) =>
    args.length === 2 && args[0] === "zoom" && /\/\s*[\d.]*px/.test(args[1]) ? false : supports(...args);
}

// A browser whose pages get this markup for the site's index.html and deny
// the length division. openPage asks it only for a new page; the handler
// here comes before openPage's own, which lets the site's requests through.
function servingWithoutLengthDivision(browser, html) {
  return {
    async newPage() {
      const page = await browser.newPage();
      // The site's service worker would fetch the page past the interception.
      await page.setBypassServiceWorker(true);
      await page.evaluateOnNewDocument(denyLengthDivision);
      page.on("request", (request) => {
        if (request.isNavigationRequest() && /^\/(index\.html)?$/.test(new URL(request.url()).pathname))
          request.respond({ status: 200, contentType: "text/html; charset=utf-8", body: html });
      });
      return page;
    },
  };
}

test("a phone, upright and turned, at pixel ratio 3", async () => {
  await withTouchBrowser(3, async (browser, url) => {
    for (const [width, height] of [[360, 740], [740, 360]]) {
      const label = `${width} x ${height}`;
      const page = await openOnTouchScreen(browser, url, width, height);
      if (width === 360) await saveScreenshot(page, width, height);
      const g = await geometry(page);
      assertFitted(g, width, height, label);
      assert.deepEqual(await foreignColours(page, g, 3, width, height), [], label);
      if (width === 360) {
        const actions = await page.evaluate(() =>
          [...document.querySelectorAll(".panel")].map((e) => [e.id, e.classList.contains("command"),
                                                               getComputedStyle(e).touchAction]));
        for (const [id, command, action] of actions) {
          if (command) assert.equal(action, "manipulation", `${id}: touch-action`);
          else assert.notEqual(action, "none", `${id}: touch-action`);
        }
      }
      await tapAll(page, label);
      await turn(page, width, height);
      assertFitted(await geometry(page), height, width, `${label} turned`);
      assert.deepEqual(await fitState(page), { inline: "", ruleZoom: true },
                       `${label}: fitted by the stylesheet, not the script`);
      assert.deepEqual(page.errors, [], label);
      await page.close();
    }
  });
});

test("where the stylesheet cannot fit the console the script fits it the same", async () => {
  const html = withoutStylesheetFit(readFileSync(path.join(siteDir, "index.html"), "utf8"));
  await withTouchBrowser(3, async (browser, url) => {
    for (const [width, height] of [[360, 740], [740, 360]]) {
      const label = `${width} x ${height} by the script`;
      const page = await openOnTouchScreen(servingWithoutLengthDivision(browser, html), url, width, height);
      assert.equal(await page.evaluate(() => CSS.supports("zoom", "calc(100vw / 1px)")), false, label);
      const state = await fitState(page);
      assert.equal(state.ruleZoom, false, `${label}: the stylesheet's fit is gone`);
      assert.notEqual(state.inline, "", `${label}: the canvas's inline zoom`);
      assertFitted(await geometry(page), width, height, label);
      await tapAll(page, label);
      await turn(page, width, height);
      assertFitted(await geometry(page), height, width, `${label}, turned`);
      assert.deepEqual(page.errors, [], label);
      await page.close();
    }
  });
});

test("a double tap on a command is one command", async () => {
  await withTouchBrowser(3, async (browser, url) => {
    const page = await openOnTouchScreen(browser, url, 360, 740);
    const tara = await centreOf(page, "TaraPanel");  // tare stays enabled
    await page.touchscreen.tap(tara.x, tara.y);
    await new Promise((resolve) => setTimeout(resolve, 150));  // a finger's double tap
    await page.touchscreen.tap(tara.x, tara.y);
    assert.deepEqual(await commands(page), ["TaraPanel"]);
    await new Promise((resolve) => setTimeout(resolve, 800));  // past the double-tap time
    await page.touchscreen.tap(tara.x, tara.y);
    assert.deepEqual(await commands(page), ["TaraPanel", "TaraPanel"]);
    assert.equal(await page.evaluate(() => visualViewport.scale), 1, "no double-tap zoom");
    assert.deepEqual(page.errors, []);
  });
});

test("a tablet at 1024 x 768, pixel ratio 2: the console fills the screen", async () => {
  await withTouchBrowser(2, async (browser, url) => {
    const page = await openOnTouchScreen(browser, url, 1024, 768);
    await saveScreenshot(page, 1024, 768);
    const g = await geometry(page);
    assertFitted(g, 1024, 768, "1024 x 768");
    assert.ok(Math.abs(g.canvas.height - (768 - STATUS_BAR)) <= 2, `height ${g.canvas.height}`);
    assert.deepEqual(await foreignColours(page, g, 2, 1024, 768), []);
    await tapAll(page, "1024 x 768");
    assert.deepEqual(page.errors, []);
  });
});

test("a fine pointer keeps the console at 1x", async () => {
  await withTouchBrowser(1, async (browser, url) => {
    const page = await openPage(browser, url, { width: 604, height: 487, clock: START });
    const state = await page.evaluate(() => {
      const canvas = document.getElementById("Canvas");
      const r = canvas.getBoundingClientRect();
      return { coarse: matchMedia("(pointer: coarse)").matches, zoom: getComputedStyle(canvas).zoom,
               size: [r.width, r.height] };
    });
    assert.deepEqual(state, { coarse: false, zoom: "1", size: CANVAS });
    assertReadoutCentred(await geometry(page), "1x");
  });
});
