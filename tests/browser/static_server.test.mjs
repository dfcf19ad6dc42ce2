// The site on a plain static server, as a training room deploys it: Python's
// http.server sends Last-Modified from the files' times and no
// Cache-Control, so the browser may reuse a file for a tenth of its age
// without asking. Build 1, its files two hours old, is visited once; build
// 2, an hour old (copied over it with its times kept), is deployed; the next
// visit must show build 2, and the copy kept offline must be build 2 too,
// with the server gone. Then build 1 is copied back over it with `cp -a`,
// its files older than the browser's: the next visit must show build 1, and
// the copy kept must be build 1 again. Run in the engine DOZATOR_ENGINE
// (default chromium).
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { appendFileSync, cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync }
  from "node:fs";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";

import { launchEngine } from "./engines.mjs";
import { repo, siteDir } from "./harness.mjs";
import { dateBack, servePlain } from "./plain_server.mjs";

const engineName = process.env.DOZATOR_ENGINE || "chromium";
const HOUR_MS = 3600 * 1000;
const MARK = "build 2";
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Build 2: a page, a script and a file the page never loads itself (so it
// reaches the kept copy only through the worker's install) all changed,
// and the site stamped anew with its version, as its build stamps it.
function makeBuild2(dir) {
  const html = readFileSync(path.join(dir, "index.html"), "utf8");
  writeFileSync(path.join(dir, "index.html"), html.replace("</body>", `<!-- ${MARK} --></body>`));
  appendFileSync(path.join(dir, "console.js"),
                 `\n// ${MARK}\ndocument.documentElement.dataset.build = "2";\n`);
  appendFileSync(path.join(dir, "fonts/LICENSE.txt"), `\n${MARK}\n`);
  execFileSync("/usr/bin/python3", [path.join(repo, "web/stamp-site.py"), dir,
                                    path.join(repo, "web/service-worker.js")]);
  const version = (file) => readFileSync(path.join(file, "version.json"), "utf8");
  assert.notEqual(version(dir), version(siteDir), "build 2 has a version of its own");
}

function deployBuild2(dir) {
  makeBuild2(dir);
  dateBack(dir, HOUR_MS);
}

// A build deployed as an administrator copies it, file times kept.
function deploy(build, served) {
  execFileSync("cp", ["-a", `${build}/.`, served]);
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

// The worker settled (workerState) with a cache that `accept` takes. The
// browser's own update check installs a worker in the background, which a
// loaded machine (two roots' suites side by side) has taken over 20 s for.
async function waitForCache(page, what, accept, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    last = await page.evaluate(workerState).catch((error) => ({ error: error.message }));
    if (last && !last.error && accept(last.cache)) return last.cache;
    await sleep(100);
  }
  throw new Error(`${engineName}: ${what} not within ${timeoutMs} ms: ${JSON.stringify(last)}`);
}

// Builds 1, 2 and 1 again copied into one folder with `cp -a`: build 1's
// files keep their older times, and a plain server answers the browser's
// revalidation of build 2's with 304.
test(`${engineName}: a build rolled back on a plain static server shows at once and is the ` +
     "copy kept", async () => {
  const dir = mkdtempSync(path.join(os.tmpdir(), "dozator-rollback-"));
  const build1 = path.join(dir, "build-1"), build2 = path.join(dir, "build-2");
  const served = path.join(dir, "served");
  cpSync(siteDir, build1, { recursive: true });
  dateBack(build1, 2 * HOUR_MS);
  cpSync(siteDir, build2, { recursive: true });
  deployBuild2(build2);
  mkdirSync(served);
  deploy(build1, served);
  let server = await servePlain(served);
  const { url } = server;
  const engine = await launchEngine(engineName);
  try {
    const page = await engine.openUrl(url);
    await waitInPage(page, bound, "build 1 bound");
    const cache1 = await waitForCache(page, "build 1's worker", () => true);

    deploy(build2, served);
    await visit(page, url);
    await waitInPage(page, bound, "build 2 bound");
    assert.deepEqual(await page.evaluate(shownBuild, MARK), { page: true, script: true },
                     `${engineName}: build 2 shown`);
    await waitForCache(page, "build 2's worker", (name) => name !== cache1);

    deploy(build1, served);
    await visit(page, url);
    await waitInPage(page, bound, "build 1 bound again");
    assert.deepEqual(await page.evaluate(shownBuild, MARK), { page: false, script: false },
                     `${engineName}: the first load after the rollback shows build 1`);
    await waitForCache(page, "build 1's worker back", (name) => name === cache1);
    assert.deepEqual(await page.evaluate(keptBuild, MARK),
                     { "./": false, "console.js": false, "fonts/LICENSE.txt": false },
                     `${engineName}: the copy kept is build 1`);

    await server.close();
    server = null;
    await visit(page, url);
    await waitInPage(page, bound, "the kept build bound offline");
    assert.deepEqual(await page.evaluate(shownBuild, MARK), { page: false, script: false },
                     `${engineName}: offline, the kept copy is build 1`);
  } finally {
    await engine.close();
    if (server) await server.close();
    rmSync(dir, { recursive: true, force: true });
  }
});
