// The site on a plain static server, as a training room deploys it: Python's
// http.server sends Last-Modified from the files' times and no
// Cache-Control, so the browser may reuse a file for a tenth of its age
// without asking. Build 1, its files two hours old, is visited once; build
// 2, an hour old (copied over it with its times kept), is deployed; the next
// visit must show build 2, and the copy kept offline must be build 2 too,
// with the server gone. Run in the engine DOZATOR_ENGINE (default chromium).
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import {
  appendFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, utimesSync, writeFileSync,
} from "node:fs";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";

import { launchEngine } from "./engines.mjs";
import { siteDir } from "./harness.mjs";

const engineName = process.env.DOZATOR_ENGINE || "chromium";
const PYTHON = "/usr/bin/python3";
const HOUR_MS = 3600 * 1000;
const MARK = "build 2";
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// `python3 -m http.server` on a free port of 127.0.0.1, serving `dir`.
async function servePlain(dir) {
  const child = spawn(PYTHON, ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                               "--directory", dir], { stdio: ["ignore", "pipe", "pipe"] });
  let output = "";
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`http.server did not start: ${output}`)), 10000);
    child.on("error", (error) => {
      clearTimeout(timer);
      reject(error.code === "ENOENT" ? new Error(`${PYTHON} is missing (Debian package python3)`)
                                     : error);
    });
    child.on("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`http.server exited with ${code}: ${output}`));
    });
    child.stdout.on("data", (chunk) => {
      output += chunk;
      const port = output.match(/port (\d+)/);
      if (port) {
        clearTimeout(timer);
        resolve(`http://127.0.0.1:${port[1]}/`);
      }
    });
    child.stderr.on("data", () => {});  // the request log
  });
  child.removeAllListeners("exit");
  return {
    url,
    async close() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      const gone = new Promise((resolve) => child.once("exit", resolve));
      child.kill("SIGTERM");
      await gone;
    },
  };
}

// Every file under `dir` dated `ms` before now.
function dateBack(dir, ms) {
  const time = new Date(Date.now() - ms);
  for (const entry of readdirSync(dir, { withFileTypes: true, recursive: true })) {
    if (entry.isFile()) utimesSync(path.join(entry.parentPath ?? entry.path, entry.name), time, time);
  }
}

// Build 2: a page, a script and a file the page never loads itself (so it
// reaches the kept copy only through the worker's install) all changed,
// and the worker's version with them.
function deployBuild2(dir) {
  const html = readFileSync(path.join(dir, "index.html"), "utf8");
  writeFileSync(path.join(dir, "index.html"), html.replace("</body>", `<!-- ${MARK} --></body>`));
  appendFileSync(path.join(dir, "console.js"),
                 `\n// ${MARK}\ndocument.documentElement.dataset.build = "2";\n`);
  appendFileSync(path.join(dir, "fonts/LICENSE.txt"), `\n${MARK}\n`);
  const worker = readFileSync(path.join(dir, "service-worker.js"), "utf8");
  const version = worker.match(/"([0-9a-f]{16})"/);
  assert.ok(version, "the worker's version, 16 hex digits, in service-worker.js");
  const other = [...version[1]].map((d) => (15 - parseInt(d, 16)).toString(16)).join("");
  writeFileSync(path.join(dir, "service-worker.js"), worker.replace(version[1], other));
  dateBack(dir, HOUR_MS);
}

// Polls `fn` in the page until it gives a truthy value.
async function waitInPage(page, fn, what, arg = null, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    last = await page.evaluate(fn, arg).catch((error) => ({ error: error.message }));
    if (last && !last.error) return last;
    await sleep(100);
  }
  throw new Error(`${engineName}: ${what} not within ${timeoutMs} ms: ${JSON.stringify(last)}`);
}

const bound = () => document.querySelector(".window.ready") !== null;

// The worker active, controlling the page, nothing waiting; its cache's name.
const workerState = async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  if (!registration || !registration.active || registration.installing || registration.waiting ||
      !navigator.serviceWorker.controller) return null;
  const names = await caches.keys();
  return names.length === 1 ? { cache: names[0] } : null;
};

// What the page on screen came from: its markup and the script that ran.
const shownBuild = (mark) => ({
  page: [...document.body.childNodes].some((n) => n.nodeType === Node.COMMENT_NODE &&
                                                  n.data.trim() === mark),
  script: document.documentElement.dataset.build === "2",
});

// Which of the kept files are build 2's.
const keptBuild = async (mark) => {
  const [name] = await caches.keys();
  const cache = await caches.open(name);
  const kept = {};
  for (const file of ["./", "console.js", "fonts/LICENSE.txt"]) {
    const response = await cache.match(file);
    kept[file] = response ? (await response.text()).includes(mark) : "missing";
  }
  return kept;
};

// A navigation as a user's: from another page, not a reload.
async function visit(page, url) {
  await page.goto("about:blank");
  await page.goto(url);
}

test(`${engineName}: a new build on a plain static server shows at once and is the copy kept`,
     async () => {
  const dir = mkdtempSync(path.join(os.tmpdir(), "dozator-static-"));
  cpSync(siteDir, dir, { recursive: true });
  dateBack(dir, 2 * HOUR_MS);
  let server = await servePlain(dir);
  const { url } = server;
  const engine = await launchEngine(engineName);
  try {
    const page = await engine.openUrl(url);
    await waitInPage(page, bound, "build 1 bound");
    const { cache: oldCache } = await waitInPage(page, workerState, "build 1's worker");
    assert.deepEqual(await page.evaluate(shownBuild, MARK), { page: false, script: false });

    deployBuild2(dir);
    await visit(page, url);
    await waitInPage(page, bound, "build 2 bound");
    assert.deepEqual(await page.evaluate(shownBuild, MARK), { page: true, script: true },
                     `${engineName}: the first load after the deployment shows build 2`);
    const { cache: newCache } = await waitInPage(
      page, async (old) => {
        const registration = await navigator.serviceWorker.getRegistration();
        const names = await caches.keys();
        return registration && registration.active && !registration.installing &&
               !registration.waiting && names.length === 1 && names[0] !== old
          ? { cache: names[0] } : null;
      }, "build 2's worker and its cache", oldCache);
    assert.notEqual(newCache, oldCache);
    assert.deepEqual(await page.evaluate(keptBuild, MARK),
                     { "./": true, "console.js": true, "fonts/LICENSE.txt": true },
                     `${engineName}: the copy kept under build 2's name is build 2`);

    // Offline: the server gone, the kept copy is what loads.
    await server.close();
    server = null;
    await visit(page, url);
    await waitInPage(page, bound, "the kept build bound offline");
    assert.deepEqual(await page.evaluate(shownBuild, MARK), { page: true, script: true },
                     `${engineName}: offline, the kept copy is build 2`);
  } finally {
    await engine.close();
    if (server) await server.close();
    rmSync(dir, { recursive: true, force: true });
  }
});
