// The page's scripts missing or cut short (a partial upload), served and
// from disk: each failure names its very file in Russian and the console
// stays inert. The core's script is named by the page's script, with the
// browser's own reason on a second line; the page's script, which cannot
// name itself, is named by the markup once it has not run within the
// markup's delay, and a slow but healthy load never shows that text. Run
// in the engine DOZATOR_ENGINE (default chromium).
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { test } from "node:test";

import { createServer } from "../../web/serve.mjs";
import { launchEngine } from "./engines.mjs";
import { siteDir } from "./harness.mjs";
import { preludeSource, withPrelude } from "./prelude_server.mjs";

const engineName = process.env.DOZATOR_ENGINE || "chromium";
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const failureText = (file) => `Не удалось загрузить дозатор: «${file}». Обновите страницу; ` +
                              "если не поможет, проверьте, что все файлы сайта на месте.";
// The markup's delay before it names the page's script, from the built
// stylesheet.
const SCRIPT_FAILURE_DELAY_MS = (() => {
  const html = readFileSync(path.join(siteDir, "index.html"), "utf8");
  const found = html.match(/animation:\s*script-failure-shown\s+0s\s+(\d+)ms/);
  if (!found) throw new Error("the page's stylesheet has no delay for its script's failure text");
  return Number(found[1]);
})();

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
// clock, whether the console is bound, the readout and ПУСК.
const pageState = () => {
  const visible = (element) => element !== null && !element.hidden &&
    getComputedStyle(element).display !== "none" &&
    getComputedStyle(element).visibility === "visible";
  const failure = document.getElementById("Failure");
  const script = document.getElementById("ScriptFailure");
  const start = document.getElementById("StartingPanel");
  return {
    now: performance.now(),
    failure: visible(failure) ? failure.querySelector(".failure-text").textContent : null,
    detail: visible(failure) ? failure.querySelector(".failure-detail").textContent : null,
    script: visible(script) ? script.textContent : null,
    scriptRole: script && script.getAttribute("role"),
    bound: document.querySelector(".window.ready") !== null,
    readout: document.querySelector("#WeightPanel .caption").textContent,
    start: [start.classList.contains("raised"), start.disabled],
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

// A click on ПУСК changes nothing.
async function assertInert(page, label) {
  const before = await page.evaluate(pageState);
  const box = await page.evaluate(() => {
    const r = document.getElementById("StartingPanel").getBoundingClientRect();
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
      const { state, seen } = await poll(page, (s) => s.script !== null, "the markup's text",
                                         SCRIPT_FAILURE_DELAY_MS + 10000);
      const early = seen.filter((s) => s.script !== null && s.now < SCRIPT_FAILURE_DELAY_MS);
      assert.deepEqual(early, [], `${label}: not before the markup's delay`);
      assert.equal(state.script, failureText("console.js"), label);
      assert.equal(state.scriptRole, "alert", label);
      assert.equal(state.failure, null, label);
      console.log(`${label}: «${state.script}» at ${Math.round(state.now)} ms`);
    } else {
      const { state } = await poll(page, (s) => s.failure !== null, "the failure", 20000);
      assert.equal(state.failure, failureText(file), label);
      assert.ok(state.detail.length > 0 && !/ASSERTIONS/.test(state.detail),
                `${label}: the reason "${state.detail}"`);
      assert.equal(state.script, null, `${label}: the markup's own text stays away`);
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

// Installed with the page, before its scripts: when the markup's failure
// text is shown (its animation starts once the delay is over).
function failureTextWatchSource() {
  window.__scriptFailureShown = [];
  document.addEventListener("animationstart", (event) => {
    if (event.animationName === "script-failure-shown")
      window.__scriptFailureShown.push(Math.round(performance.now()));
  });
}

test(`${engineName}: a slow load shows the markup's failure text only past its delay`, async () => {
  const engine = await launchEngine(engineName);
  try {
    // The page's script arrives well after the page but before the delay;
    // then only after it, when the text shows until the script has run.
    for (const [holdMs, shown] of [[Math.round(SCRIPT_FAILURE_DELAY_MS * 0.6), false],
                                   [SCRIPT_FAILURE_DELAY_MS + 1500, true]]) {
      const label = `${engineName}, the page's script held back ${holdMs} ms`;
      const server = await serve(siteDir, { holdMs, prelude: preludeSource([[failureTextWatchSource]]) });
      const page = await engine.openUrl(server.url);
      try {
        const { state } = await poll(page, (s) => s.bound, "the binding", 20000);
        assert.equal(state.script, null, `${label}: no failure text once bound`);
        const times = await page.evaluate(() => window.__scriptFailureShown);
        if (shown) {
          assert.equal(times.length, 1, `${label}: the text shown once: ${times}`);
          assert.ok(times[0] >= SCRIPT_FAILURE_DELAY_MS, `${label}: shown at ${times[0]} ms`);
        } else {
          assert.deepEqual(times, [], `${label}: the text never shown`);
        }
      } finally {
        await page.close().catch(() => {});
        await server.close();
      }
    }
  } finally {
    await engine.close();
  }
});
