// The page and its scripts missing or cut short (a partial upload), served
// and from disk: each failure names its very file in Russian and the
// console stays inert. The core's script is named by the page's script,
// with the browser's own reason on a second line; the page's script, which
// cannot name itself, is named by the markup once the script's element
// reports that it failed, and a slow but healthy load never shows that
// text; a page cut short is named by its script, with no error on an
// element that is not there. Run in the engine DOZATOR_ENGINE (default
// chromium); at 50 kbit/s in Chromium only (its network emulation).
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { test } from "node:test";

import { createServer } from "../../web/serve.mjs";
import { launchEngine } from "./engines.mjs";
import { launchBrowser, siteDir, withoutCrossOriginRefusals } from "./harness.mjs";
import { servePlain } from "./plain_server.mjs";
import { preludeSource, withPrelude } from "./prelude_server.mjs";

const engineName = process.env.DOZATOR_ENGINE || "chromium";
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const failureText = (file) => `Не удалось загрузить дозатор: «${file}». Обновите страницу; ` +
                              "если не поможет, проверьте, что все файлы сайта на месте.";

const cutShort = (file) => (dir) => {
  const full = path.join(dir, file);
  writeFileSync(full, readFileSync(full).subarray(0, 5000));
};
const missing = (file) => (dir) => rmSync(path.join(dir, file));

// [file, how, damage, served, from disk]: the core's script runs only
// served, its copy with the WebAssembly embedded only from disk. WebKitGTK
// (2.50) refuses the font to a page from disk ("A network error
// occurred."), so there the console fails on the font first, whatever its
// core does: only the markup's own text is checked from disk.
const fromDiskCore = engineName !== "webkit";
const CASES = [
  ["console.js", "missing", missing("console.js"), true, true],
  ["console.js", "cut short", cutShort("console.js"), true, true],
  ["core/dozator_core.js", "missing", missing("core/dozator_core.js"), true, false],
  ["core/dozator_core.js", "cut short", cutShort("core/dozator_core.js"), true, false],
  ["core/dozator_core_embedded.js", "missing", missing("core/dozator_core_embedded.js"),
   false, fromDiskCore],
  ["core/dozator_core_embedded.js", "cut short", cutShort("core/dozator_core_embedded.js"),
   false, fromDiskCore],
];

// The site served by the project's server, `console.js` held back
// `holdMs` when asked for, and with a prelude (prelude_server.mjs) the
// page sent with it, uncached.
async function serve(dir, { holdMs = 0, prelude = null } = {}) {
  const files = createServer(dir).listeners("request")[0];
  const server = http.createServer((request, response) => {
    const { pathname } = new URL(request.url, "http://localhost");
    if (prelude && (pathname === "/" || pathname === "/index.html")) {
      const html = withPrelude(readFileSync(path.join(dir, "index.html"), "utf8"), prelude);
      response.writeHead(200, { "Content-Type": "text/html; charset=utf-8",
                                "Cache-Control": "no-store" });
      return response.end(html);
    }
    if (holdMs && pathname === "/console.js") setTimeout(() => files(request, response), holdMs);
    else files(request, response);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    }),
  };
}

// What the page shows: the failure texts that are visible, the page's
// clock, whether the console is bound, the readout and ПУСК (where the
// page has them), and every alert shown.
const pageState = () => {
  const visible = (element) => element !== null && !element.hidden &&
    getComputedStyle(element).display !== "none" &&
    getComputedStyle(element).visibility === "visible";
  const failure = document.getElementById("Failure");
  const script = document.getElementById("ScriptFailure");
  const start = document.getElementById("StartingPanel");
  const readout = document.querySelector("#WeightPanel .caption");
  return {
    now: performance.now(),
    failure: visible(failure) ? failure.querySelector(".failure-text").textContent : null,
    detail: visible(failure) ? failure.querySelector(".failure-detail").textContent : null,
    script: visible(script) ? script.textContent : null,
    scriptRole: script && script.getAttribute("role"),
    alerts: [...document.querySelectorAll("[role=alert]")].filter(visible)
      .map((alert) => [alert.textContent, alert.getBoundingClientRect().width > 0]),
    loading: visible(document.getElementById("Loading")),
    bound: document.querySelector(".window.ready") !== null,
    readout: readout && readout.textContent,
    start: start && [start.classList.contains("raised"), start.disabled],
  };
};

async function poll(page, until, what, timeoutMs) {
  const end = Date.now() + timeoutMs;
  const seen = [];
  while (Date.now() < end) {
    const state = await page.evaluate(pageState).catch(() => null);
    if (state) {
      seen.push(state);
      if (until(state)) return { state, seen };
    }
    await sleep(100);
  }
  throw new Error(`${engineName}: ${what} not within ${timeoutMs} ms: ` +
                  JSON.stringify(seen[seen.length - 1]));
}

// A click on ПУСК (or where it would be) changes nothing.
async function assertInert(page, label) {
  const before = await page.evaluate(pageState);
  const box = await page.evaluate(() => {
    const start = document.getElementById("StartingPanel");
    if (!start) return { x: 300, y: 100 };
    const r = start.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  await page.click(box.x, box.y);
  await sleep(1500);
  const after = await page.evaluate(pageState);
  assert.deepEqual([after.bound, after.readout, after.start], [false, before.readout, before.start],
                   `${label}: the console stays inert`);
}

async function checkCase(engine, [file, how, damage], where) {
  const label = `${engineName}, ${where}: ${file} ${how}`;
  const dir = mkdtempSync(path.join(os.tmpdir(), "dozator-scripts-"));
  let server = null;
  let page = null;
  try {
    cpSync(siteDir, dir, { recursive: true });
    damage(dir);
    let url;
    if (where === "served") {
      server = await serve(dir);
      url = server.url;
    } else {
      url = pathToFileURL(path.join(dir, "index.html")).href;
    }
    page = await engine.openUrl(url);
    if (file === "console.js") {
      const { state } = await poll(page, (s) => s.script !== null, "the markup's text", 10000);
      assert.equal(state.script, failureText("console.js"), label);
      assert.equal(state.scriptRole, "alert", label);
      assert.equal(state.failure, null, label);
      assert.equal(state.loading, false, `${label}: no sign of loading`);
      console.log(`${label}: «${state.script}» at ${Math.round(state.now)} ms`);
    } else {
      const { state } = await poll(page, (s) => s.failure !== null, "the failure", 20000);
      assert.equal(state.failure, failureText(file), label);
      assert.ok(state.detail.length > 0 && !/ASSERTIONS/.test(state.detail),
                `${label}: the reason "${state.detail}"`);
      assert.equal(state.script, null, `${label}: the markup's own text stays away`);
      assert.equal(state.loading, false, `${label}: no sign of loading`);
      console.log(`${label}: «${state.failure}» / ${state.detail}`);
    }
    await assertInert(page, label);
  } finally {
    if (page) await page.close().catch(() => {});
    if (server) await server.close();
    rmSync(dir, { recursive: true, force: true });
  }
}

test(`${engineName}: each script missing or cut short is named, the console inert`, async () => {
  const engine = await launchEngine(engineName);
  try {
    for (const entry of CASES) {
      const [, , , served, fromDisk] = entry;
      if (served) await checkCase(engine, entry, "served");
      if (fromDisk) await checkCase(engine, entry, "from disk");
    }
  } finally {
    await engine.close();
  }
});

// Installed with the page, before its scripts: the times at which the
// markup's text naming the page's script is on screen, checked every frame
// whatever shows it.
function failureTextWatchSource() {
  window.__scriptFailureShown = [];
  const watch = () => {
    const text = document.getElementById("ScriptFailure");
    if (text && text.getClientRects().length > 0 && getComputedStyle(text).visibility === "visible")
      window.__scriptFailureShown.push(Math.round(performance.now()));
    requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
}

// A page's script held back past the 10 s the markup once waited before it
// named the script; what the watch saw and the state once bound.
test(`${engineName}: a slow load never shows the markup's failure text`, async () => {
  const engine = await launchEngine(engineName);
  try {
    for (const holdMs of [3000, 12000]) {
      const label = `${engineName}, the page's script held back ${holdMs} ms`;
      const server = await serve(siteDir, { holdMs, prelude: preludeSource([[failureTextWatchSource]]) });
      const page = await engine.openUrl(server.url);
      try {
        const { state, seen } = await poll(page, (s) => s.bound, "the binding", holdMs + 20000);
        assert.equal(state.script, null, `${label}: no failure text once bound`);
        const times = await page.evaluate(() => window.__scriptFailureShown);
        assert.deepEqual(times, [], `${label}: the text never shown`);
        assert.ok(seen.some((s) => s.loading && !s.bound), `${label}: the sign of loading shown`);
        assert.equal(state.loading, false, `${label}: no sign of loading once bound`);
      } finally {
        await page.close().catch(() => {});
        await server.close();
      }
    }
  } finally {
    await engine.close();
  }
});

// index.html cut short (a partial upload) inside its stylesheet, inside
// the console, and just before its last element.
const PAGE_CUTS = [
  ["in the stylesheet", (html) => html.indexOf("@font-face") + 200],
  ["in the console", (html) => html.indexOf('id="InBoltPanel"')],
  ["before its end", (html) => html.indexOf('id="PageEnd"') - 10],
];

test(`${engineName}: index.html cut short is named, the console inert`, async () => {
  const engine = await launchEngine(engineName);
  const whole = readFileSync(path.join(siteDir, "index.html"));
  try {
    for (const [where, cut] of PAGE_CUTS) {
      const at = cut(whole.toString("latin1"));
      assert.ok(at > 0, `${where}: a place to cut`);
      for (const served of [true, false]) {
        const label = `${engineName}, ${served ? "served" : "from disk"}: index.html cut ${where}`;
        const dir = mkdtempSync(path.join(os.tmpdir(), "dozator-page-cut-"));
        let server = null;
        let page = null;
        try {
          cpSync(siteDir, dir, { recursive: true });
          writeFileSync(path.join(dir, "index.html"), whole.subarray(0, at));
          if (served) server = await serve(dir);
          page = await engine.openUrl(served ? server.url + "index.html"
                                             : pathToFileURL(path.join(dir, "index.html")).href);
          const { state } = await poll(page, (s) => s.alerts.length > 0, "an alert", 15000);
          await sleep(1000);  // and nothing after it
          const later = await page.evaluate(pageState);
          assert.deepEqual(later.alerts, [[failureText("index.html"), true]], label);
          assert.equal(state.bound, false, label);
          // (WebKit's pages from openUrl report no errors.)
          if (page.errors) {
            assert.deepEqual(withoutCrossOriginRefusals(await page.errors()), [],
                             `${label}: no error`);
          }
          await assertInert(page, label);
          console.log(`${label} at byte ${at}: «${later.alerts[0][0]}»`);
        } finally {
          if (page) await page.close().catch(() => {});
          if (server) await server.close();
          rmSync(dir, { recursive: true, force: true });
        }
      }
    }
  } finally {
    await engine.close();
  }
});

// A very slow link, as a training room's may be: 50 kbit/s with 1.5 s of
// latency and the processor slowed 4 times, the site on Python's server
// (no compression). The page's script arrives well after the 10 s the
// markup once waited.
const SLOW_LINK = { offline: false, latency: 1500, downloadThroughput: 50000 / 8,
                    uploadThroughput: 50000 / 8 };

async function openOnSlowLink(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 604, height: 487, deviceScaleFactor: 1 });
  const session = await page.createCDPSession();
  await session.send("Network.enable");
  await session.send("Network.emulateNetworkConditions", SLOW_LINK);
  await session.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  await page.evaluateOnNewDocument(failureTextWatchSource);
  await page.goto(url, { waitUntil: "domcontentloaded", timeout: 120000 });
  return { page, close: () => context.close() };
}

test("chromium: at 50 kbit/s a healthy load never shows the markup's failure text, a failure does",
     { skip: engineName !== "chromium" && "Chromium's network emulation only" }, async () => {
  const browser = await launchBrowser();
  const dir = mkdtempSync(path.join(os.tmpdir(), "dozator-slow-"));
  const broken = path.join(dir, "broken");
  cpSync(siteDir, path.join(dir, "whole"), { recursive: true });
  cpSync(siteDir, broken, { recursive: true });
  rmSync(path.join(broken, "console.js"));
  const server = await servePlain(dir);
  try {
    const healthy = await openOnSlowLink(browser, server.url + "whole/");
    try {
      const { page } = healthy;
      const ready = await page.waitForFunction(() => document.querySelector(".window.ready") &&
                                                     performance.now(),
                                               { timeout: 150000, polling: 200 });
      const boundAt = Math.round(await ready.jsonValue());
      const times = await page.evaluate(() => window.__scriptFailureShown);
      assert.deepEqual(times, [], "the text never shown on the healthy load");
      assert.ok(boundAt > 10000, `bound at ${boundAt} ms: a load slower than the markup once waited`);
      console.log(`chromium at 50 kbit/s: bound at ${boundAt} ms, the failure text never shown`);
    } finally {
      await healthy.close();
    }
    const failing = await openOnSlowLink(browser, server.url + "broken/");
    try {
      const { page } = failing;
      await page.waitForFunction(() => window.__scriptFailureShown.length > 0,
                                 { timeout: 150000, polling: 200 });
      const state = await page.evaluate(pageState);
      assert.equal(state.script, failureText("console.js"));
      console.log(`chromium at 50 kbit/s, console.js missing: named at ` +
                  `${(await page.evaluate(() => window.__scriptFailureShown[0]))} ms`);
    } finally {
      await failing.close();
    }
  } finally {
    await browser.close();
    await server.close();
    rmSync(dir, { recursive: true, force: true });
  }
});
