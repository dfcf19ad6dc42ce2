#!/usr/bin/env node
// Size and speed of the console's page, as figures (no pass or fail):
//   - every byte the page loads, as served, per file and in sum (target:
//     at most 250 KB);
//   - the first complete frame (teal, pictures, captions in the shipped
//     font, the readout "10.0 кГ", the bar at rest) in headless Chromium
//     with a cold cache, in ms from navigation start, as the median of 11
//     loads (target: within 300 ms).
// The frame's time is the latest Element Timing render time of the shown
// pictures and captions: the page reveals them all in one frame, once the
// core, the font and the pictures are ready.
//
// Usage: node web/bench.mjs [SITE_DIR] (default build-web/site);
// needs `npm ci` in web/ and /usr/bin/chromium.

import path from "node:path";
import { fileURLToPath } from "node:url";

import { launchBrowser, serveSite } from "./browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const siteDir = path.resolve(process.argv[2] || path.join(here, "../build-web/site"));

const LOADS = 11;
const KB = 1000;

function recordFrame() {
  window.__timings = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries())
      window.__timings.push({ id: entry.identifier, time: entry.renderTime || entry.loadTime });
  }).observe({ type: "element", buffered: true });
}

async function load(browser, url, sizes) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 604, height: 487 });
  await page.setCacheEnabled(false);
  await page.evaluateOnNewDocument(recordFrame);
  const client = await page.createCDPSession();
  await client.send("Network.enable");
  const urls = new Map();
  client.on("Network.responseReceived", (e) => urls.set(e.requestId, e.response.url));
  client.on("Network.loadingFinished", (e) => {
    if (sizes && urls.has(e.requestId)) sizes.push([urls.get(e.requestId), e.encodedDataLength]);
  });
  await page.goto(url, { waitUntil: "load" });
  await page.waitForSelector(".window.ready");
  await page.waitForFunction(() => {
    const ids = new Set(window.__timings.map((t) => t.id));
    return ["cls_bolt_top", "dosatop", "cls_bolt_bot", "StartingPanel", "WeightPanel"]
        .every((id) => ids.has(id));
  }, { timeout: 10000 });
  const frame = await page.evaluate(() => ({
    time: Math.max(...window.__timings.map((t) => t.time)),
    readout: document.querySelector("#WeightPanel .caption").textContent,
    font: [...document.fonts].some((f) => f.family.includes("Dozator") && f.status === "loaded"),
    bar: document.getElementById("CmpntShape").style.height,
  }));
  if (frame.readout !== "  10.0 кГ" || !frame.font || frame.bar !== "3px")
    throw new Error(`incomplete frame: ${JSON.stringify(frame)}`);
  await context.close();
  return frame.time;
}

const server = await serveSite(siteDir);
const browser = await launchBrowser();
try {
  const sizes = [];
  await load(browser, server.url, sizes);  // also the unmeasured warm-up of the browser
  const times = [];
  for (let i = 0; i < LOADS; ++i) times.push(await load(browser, server.url, null));

  console.log("Bytes loaded, as served (headers included):");
  let total = 0;
  for (const [url, bytes] of sizes.sort((a, b) => b[1] - a[1])) {
    total += bytes;
    console.log(`  ${String(bytes).padStart(7)}  ${url.replace(server.url, "/")}`);
  }
  console.log(`  ${String(total).padStart(7)}  total = ${(total / KB).toFixed(1)} KB ` +
              `(target at most 250 KB: ${total <= 250 * KB ? "met" : "missed"})`);

  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(`First complete frame, cold cache, ${LOADS} loads: median ${median.toFixed(1)} ms ` +
              `(min ${times[0].toFixed(1)}, max ${times[times.length - 1].toFixed(1)}; ` +
              `target within 300 ms: ${median <= 300 ? "met" : "missed"})`);
} finally {
  await browser.close();
  await server.close();
}
