// The one-second tick in a hidden tab: a user's browser throttles the
// timers of a tab in the background, yet the console keeps its clock and
// its process going, once a second, served and opened from disk; back in
// front it carries on without making up the ticks it missed.
//
// Chromium runs with windows (throttling is a matter of visible and hidden
// tabs) on an Xvfb display of its own, without the switches with which
// puppeteer keeps background tabs at full speed.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { test } from "node:test";

import { coreCallRecorderSource, launchBrowser, serveSite, siteDir } from "./harness.mjs";

const HIDDEN_MS = 150000;
const POLL_MS = 5000;

// Starts Xvfb on a display number it picks itself (-displayfd), as the
// end-to-end scripts do; resolves to { display, stop }.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                       { stdio: ["ignore", "ignore", "pipe", "pipe"] });
    let log = "";
    let number = "";
    xvfb.stderr.on("data", (chunk) => { log += chunk; });
    xvfb.on("error", (error) => {
      reject(error.code === "ENOENT" ? new Error("Xvfb is missing (Debian package xvfb)") : error);
    });
    xvfb.on("exit", (code) => reject(new Error(`Xvfb ended (${code}) before it chose a display: ${log}`)));
    xvfb.stdio[3].on("data", (chunk) => {
      number += chunk;
      if (!number.includes("\n")) return;
      const stop = () => new Promise((done) => {
        if (xvfb.exitCode !== null) return done();
        xvfb.once("exit", done);
        xvfb.kill();
      });
      resolve({ display: `:${number.trim()}`, stop });
    });
  });
}

// Installed before the page's scripts: every change of the page's
// visibility, with the page's time.
function visibilityRecorderSource() {
  window.__visibility = [];
  document.addEventListener("visibilitychange", () => {
    window.__visibility.push([performance.now(), document.visibilityState]);
  });
}

// Every call of the core's dz_tick, at the page's time.
const TICKS_RECORDED = { dz_tick: { into: "__ticks", time: true } };

async function openConsole(browser, url) {
  const page = await browser.newPage();
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(error.message));
  await page.evaluateOnNewDocument(visibilityRecorderSource);
  await page.evaluateOnNewDocument(coreCallRecorderSource, TICKS_RECORDED);
  await page.goto(url, { waitUntil: "load" });
  await page.waitForSelector(".window.ready", { timeout: 20000 });
  return page;
}

const state = (page) => page.evaluate(() => ({
  now: performance.now(), visibility: document.visibilityState,
  ticks: window.__ticks.length, changes: window.__visibility.slice(),
}));

async function waitForVisibility(page, wanted) {
  await page.waitForFunction((wanted) => document.visibilityState === wanted,
                             { timeout: 10000, polling: 100 }, wanted);
}

// Back in front: ticks in the 3 s from the moment the page became visible.
async function ticksAfterReturn(page) {
  await page.bringToFront();
  await waitForVisibility(page, "visible");
  await new Promise((resolve) => setTimeout(resolve, 3500));
  return page.evaluate(() => {
    const shown = window.__visibility.filter(([, s]) => s === "visible").pop()[0];
    return window.__ticks.filter((t) => t >= shown && t < shown + 3000).length;
  });
}

test("the tick goes on in a hidden tab, served and from disk", { timeout: 380000 }, async () => {
  const xvfb = await startXvfb();
  const display = process.env.DISPLAY;
  process.env.DISPLAY = xvfb.display;
  const wayland = process.env.WAYLAND_DISPLAY;
  delete process.env.WAYLAND_DISPLAY;
  const server = await serveSite();
  let browser = null;
  try {
    browser = await launchBrowser({ headful: true });
    const consoles = {
      served: await openConsole(browser, server.url),
      "file://": await openConsole(browser, pathToFileURL(path.join(siteDir, "index.html")).href),
    };
    const front = await browser.newPage();
    await front.bringToFront();
    for (const page of Object.values(consoles)) await waitForVisibility(page, "hidden");

    const before = {};
    for (const [name, page] of Object.entries(consoles)) before[name] = await state(page);
    const polls = [];
    for (let waited = 0; waited < HIDDEN_MS; waited += POLL_MS) {
      await new Promise((resolve) => setTimeout(resolve, POLL_MS));
      for (const [name, page] of Object.entries(consoles)) {
        const seen = (await state(page)).visibility;
        if (seen !== "hidden") polls.push(`${name} ${seen} after ${waited + POLL_MS} ms`);
      }
    }
    const counts = {};
    for (const [name, page] of Object.entries(consoles)) {
      const after = await state(page);
      counts[name] = after.ticks - before[name].ticks;
      console.log(`hidden for ${Math.round(after.now - before[name].now)} ms: ` +
                  `${counts[name]} ticks (${name})`);
      assert.deepEqual(after.changes.slice(before[name].changes.length), [],
                       `${name}: the tab stayed hidden`);
    }
    assert.deepEqual(polls, [], "the console tabs stayed hidden");
    for (const [name, count] of Object.entries(counts))
      assert.ok(count >= 140, `${name}: ${count} ticks in ${HIDDEN_MS} ms hidden`);

    for (const [name, page] of Object.entries(consoles)) {
      const ticks = await ticksAfterReturn(page);
      console.log(`back in front: ${ticks} ticks in 3 s (${name})`);
      assert.ok(ticks >= 2 && ticks <= 4, `${name}: ${ticks} ticks in the 3 s after the return`);
      assert.deepEqual(page.errors, [], name);
    }
  } finally {
    if (browser) await browser.close();
    await server.close();
    await xvfb.stop();
    if (display === undefined) delete process.env.DISPLAY;
    else process.env.DISPLAY = display;
    if (wayland !== undefined) process.env.WAYLAND_DISPLAY = wayland;
  }
});
