// Cold loads of a page in headless Chromium at 604x487 CSS px, DPR 1, each
// with an empty HTTP cache, no service worker and no stored data: either in
// a new context of a browser already running (as a user opens a tab), or in
// a browser launched for it alone with a profile of its own (a new
// --user-data-dir), whose first navigation also carries the browser's own
// start-up.
//
// What a load gives, in ms from navigation start:
//   - frame: the first complete frame, the latest Element Timing render time
//     over every picture and text the page shows at rest (its elements
//     carry `elementtiming`; hidden ones do not count);
//   - ready: for the console, when `.window.ready` appeared (the core bound:
//     from then on a command acts), seen by a MutationObserver installed
//     before the page's own scripts run;
//   - steps, where the time to the frame goes: `bytes` when the last byte
//     the frame needs is in (the page, and the font, the shown pictures and
//     the scripts that run before the frame), `parsed` when the markup is
//     parsed (domInteractive), `scripted` when the deferred scripts have run
//     (DOMContentLoaded's end), `paint` the browser's first paint.

import { launchBrowser } from "../browser.mjs";

export const WIDTH = 604;
export const HEIGHT = 487;
const READY_MARK = "dozator-bench-ready";
const TIMEOUT_MS = 30000;

// Runs in the page before its scripts: keeps every Element Timing entry
// with its element, and marks the moment the console becomes ready.
function instrumentPage(readyMark) {
  const entries = [];
  Object.defineProperty(window, "__benchElementTimings", { value: entries });
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries())
      entries.push({ element: entry.element, time: entry.renderTime || entry.loadTime });
  }).observe({ type: "element", buffered: true });
  const observer = new MutationObserver((records) => {
    for (const record of records) {
      const list = record.target.classList;
      if (list.contains("window") && list.contains("ready")) {
        performance.mark(readyMark);
        observer.disconnect();
        return;
      }
    }
  });
  observer.observe(document, { subtree: true, attributes: true, attributeFilter: ["class"] });
}

// In the page: null until every shown element with `elementtiming` has been
// painted (and, for the console, until it is bound and its font loaded);
// then the frame's time and what the at-rest screen holds.
function frameState(readyMark, console_) {
  if (console_) {
    if (!document.querySelector(".window.ready")) return null;
    if (document.fonts.status !== "loaded") return null;
  }
  const shown = [...document.querySelectorAll("[elementtiming]")].filter((element) =>
    element.checkVisibility({ visibilityProperty: true, opacityProperty: true }) &&
    (element instanceof HTMLImageElement || element.textContent.trim() !== ""));
  const times = new Map(window.__benchElementTimings.map((entry) => [entry.element, entry.time]));
  const missing = shown.filter((element) => !times.has(element));
  if (shown.length === 0 || missing.length > 0) return null;
  const ready = performance.getEntriesByName(readyMark)[0];
  const frame = Math.max(...shown.map((element) => times.get(element)));
  const navigation = performance.getEntriesByType("navigation")[0];
  const shownSources = new Set(shown.filter((element) => element instanceof HTMLImageElement)
    .map((image) => image.currentSrc));
  const needed = performance.getEntriesByType("resource").filter((entry) =>
    shownSources.has(entry.name) || entry.initiatorType === "css" ||
    /\.woff2$/.test(entry.name) ||
    (entry.initiatorType === "script" && entry.startTime < navigation.domInteractive));
  const paint = performance.getEntriesByName("first-paint")[0];
  return {
    frame,
    steps: {
      bytes: Math.max(navigation.responseEnd, ...needed.map((entry) => entry.responseEnd)),
      parsed: navigation.domInteractive,
      scripted: navigation.domContentLoadedEventEnd,
      paint: paint ? paint.startTime : null,
    },
    ready: ready ? ready.startTime : null,
    shown: shown.map((element) => element.getAttribute("elementtiming")),
    readout: console_ ? document.querySelector("#WeightPanel .caption").textContent.trim() : null,
    font: [...document.fonts].some((face) => face.family.includes("Dozator") &&
                                             face.status === "loaded"),
  };
}

// An at-rest console shows the empty scale's readout in the shipped font.
function checkAtRest(state) {
  if (state.ready === null) throw new Error("the console became ready before it was watched");
  if (state.readout !== "10.0 кГ" || !state.font)
    throw new Error(`the console is not at rest: ${JSON.stringify(state)}`);
}

// One cold load of `url` in a browser launched for it. console_: the page
// is the console (it must bind). width: the viewport's, in CSS px. screenshot: also returns a PNG of the
// viewport at rest, base64. afterLoad: awaited before the browser closes
// (the byte count's end).
export async function coldLoad(url, options = {}) {
  const browser = await launchBrowser({ scale: 1 });
  try {
    const [first] = await browser.pages();
    return await measuredLoad(first || await browser.newPage(), url, options);
  } finally {
    await browser.close();
  }
}

// A browser for loadInContext(), launched as coldLoad launches its own.
export function launchForContexts() {
  return launchBrowser({ scale: 1 });
}

// One cold load of `url` in a new context of `browser`, closed after it.
export async function loadInContext(browser, url, options = {}) {
  const context = await browser.createBrowserContext();
  try {
    return await measuredLoad(await context.newPage(), url, options);
  } finally {
    await context.close();
  }
}

async function measuredLoad(page, url, { console_ = false, screenshot = false,
                                       afterLoad = null, width = WIDTH } = {}) {
  await page.setViewport({ width, height: HEIGHT, deviceScaleFactor: 1 });
  await page.evaluateOnNewDocument(instrumentPage, READY_MARK);
  await page.goto(url, { waitUntil: "load", timeout: TIMEOUT_MS });
  const handle = await page.waitForFunction(frameState, { polling: 100, timeout: TIMEOUT_MS },
                                            READY_MARK, console_)
    .catch(async (error) => {
      const shown = await page.evaluate(() => window.__benchElementTimings.length);
      throw new Error(`${url}: no complete frame (${shown} elements painted): ${error.message}`);
    });
  const state = await handle.jsonValue();
  if (console_) checkAtRest(state);
  let png = null;
  if (screenshot) {
    // Two frames more, so that what was painted is also what is captured.
    await page.evaluate(() => new Promise((resolve) =>
      requestAnimationFrame(() => requestAnimationFrame(resolve))));
    png = await page.screenshot({ type: "png", encoding: "base64" });
  }
  if (afterLoad) await afterLoad(page);
  return { ...state, png, browserVersion: await page.browser().version() };
}

// The floor: the console's at-rest screenshot as the whole page, one image
// in one HTML file with no script, on the console's background colour.
export function floorPage(pngBase64) {
  return `<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<title>floor</title>
<style>body { margin: 0; background: #008080; } img { display: block; }</style>
</head>
<body>
<img elementtiming="floor" alt="" width="${WIDTH}" height="${HEIGHT}"
 src="data:image/png;base64,${pngBase64}">
</body>
</html>
`;
}
