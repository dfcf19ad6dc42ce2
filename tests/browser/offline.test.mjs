// Installing the console as an app and using it with no network: the web
// app manifest and its icons (the scale drawn at each size, not the 32 x 32
// icon enlarged),
// Chromium's installability check, the service worker that keeps the whole
// site after one visit so that the console loads and ticks offline, a new
// build shown on its first load and kept from then on, and no worker at
// all for the page opened from disk. The worker asks the network first and
// falls back on its kept copy. trainer.html, in Chromium and Firefox: after
// one visit its files are kept in a cache of their own, and the trainer
// loads and works offline.
import assert from "node:assert/strict";
import { appendFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync }
  from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { test } from "node:test";

import { serveSite as serveDir } from "../../web/browser.mjs";
import { launchEngine } from "./engines.mjs";
import {
  decodePng, launchBrowser, openPage, serveSite, siteDir, withoutCrossOriginRefusals,
} from "./harness.mjs";

const MANIFEST = {
  name: "Дозатор",
  short_name: "Дозатор",
  lang: "ru",
  theme_color: "#008080",
  background_color: "#008080",
  display: "standalone",
  start_url: "./",
  scope: "./",
};
const ICONS = [
  { src: "pictures/icon-192.png", sizes: "192x192", type: "image/png" },
  { src: "pictures/icon-512.png", sizes: "512x512", type: "image/png" },
];

// Installed before the page's scripts: the service worker registrations
// the page asks for.
function registrationRecorderSource() {
  window.__registered = [];
  if (!window.ServiceWorkerContainer) return;
  const register = ServiceWorkerContainer.prototype.register;
  ServiceWorkerContainer.prototype.register = function (url, ...rest) {
    window.__registered.push(String(url));
    return register.call(this, url, ...rest);
  };
}

// openPage with the recorder on its page (openPage asks only newPage of
// what it is given).
function openRecorded(browser, url) {
  const recording = {
    async newPage() {
      const page = await browser.newPage();
      await page.evaluateOnNewDocument(registrationRecorderSource);
      return page;
    },
  };
  return openPage(recording, url);
}

// The worker active and controlling the page.
function waitForWorker(page) {
  return page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return Boolean(registration && registration.active && registration.active.state === "activated" &&
                   !registration.installing && !registration.waiting &&
                   navigator.serviceWorker.controller);
  }, { timeout: 15000, polling: 100 });
}

const cacheState = (page) => page.evaluate(async () => {
  const names = await caches.keys();
  const kept = {};
  for (const name of names) {
    const cache = await caches.open(name);
    kept[name] = (await cache.keys()).map((request) => request.url);
  }
  return kept;
});

function siteFiles(dir, under = "") {
  const files = [];
  for (const entry of readdirSync(path.join(dir, under), { withFileTypes: true })) {
    const name = under ? `${under}/${entry.name}` : entry.name;
    if (entry.isDirectory()) files.push(...siteFiles(dir, name));
    else files.push(name);
  }
  return files;
}

// The page and its script as changed for the new build.
const newBuildSeen = (page, mark) => page.evaluate(async (mark) => ({
  page: [...document.body.childNodes].some((n) => n.nodeType === Node.COMMENT_NODE &&
                                                  n.data.trim() === mark),
  script: (await (await fetch("console.js")).text()).includes(`// ${mark}`),
}), mark);

async function waitForClockToChange(page) {
  const first = await page.evaluate(() =>
    document.querySelector("#StatusPanel1 .status-text").textContent);
  await page.waitForFunction((first) =>
    document.querySelector("#StatusPanel1 .status-text").textContent !== first,
    { timeout: 3000, polling: 100 }, first);
}

test("the manifest, its icons and the installability check", async () => {
  const server = await serveSite();
  const browser = await launchBrowser();
  try {
    const page = await openPage(browser, server.url);
    const href = await page.evaluate(() => document.querySelector('link[rel="manifest"]')?.href);
    assert.equal(href, server.url + "manifest.webmanifest");
    const manifest = JSON.parse(readFileSync(path.join(siteDir, "manifest.webmanifest"), "utf8"));
    const { icons, ...fields } = manifest;
    for (const [key, value] of Object.entries(MANIFEST)) assert.equal(fields[key], value, key);
    // Chromium titles an installed app's window "name - page title" unless
    // the page title starts with the app's name («ДОЗАТОР - Дозатор» once):
    // the page's title alone, with the name in it once.
    const title = await page.title();
    assert.ok(title.startsWith(fields.name), `the title "${title}" starts with "${fields.name}"`);
    assert.equal(title.split(fields.name).length - 1, 1, `"${fields.name}" once in "${title}"`);
    assert.deepEqual(icons.map(({ src, sizes, type }) => ({ src, sizes, type })), ICONS);

    const session = await page.createCDPSession();
    const parsed = await session.send("Page.getAppManifest");
    assert.deepEqual(parsed.errors, [], "Chromium reads the manifest without errors");

    // Each icon drawn at its size: opaque, on the white square, the beam's
    // row dark across between the hooks, and not the 32 x 32 icon's pixels
    // enlarged (more than 1 % of its pixels differ from the enlargement).
    const decode = (file) => decodePng(page, readFileSync(path.join(siteDir, file)).toString("base64"));
    const small = await decode("pictures/dozator.png");
    assert.deepEqual([small.width, small.height], [32, 32]);
    for (const { src, sizes } of ICONS) {
      const size = Number(sizes.split("x")[0]);
      const big = await decode(src);
      assert.deepEqual([big.width, big.height], [size, size], src);
      const pixel = (x, y) => big.data.readUInt32BE((y * size + x) * 4);
      assert.equal(pixel(0, 0), 0xffffffff, `${src}: the corner is not opaque white`);
      const factor = size / 32;
      let differing = 0;
      for (let y = 0; y < size; ++y) {
        for (let x = 0; x < size; ++x) {
          assert.equal(pixel(x, y) & 0xff, 0xff, `${src}: a pixel that is not opaque`);
          const s = (Math.floor(y / factor) * 32 + Math.floor(x / factor)) * 4;
          if (pixel(x, y) !== small.data.readUInt32BE(s)) ++differing;
        }
      }
      assert.ok(differing > size * size / 100, `${src}: the 32 x 32 icon enlarged (${differing} pixels differ)`);
      const dark = (x, y) => {
        const value = pixel(x, y);
        return ((value >>> 24) + ((value >>> 16) & 0xff) + ((value >>> 8) & 0xff)) / 3 < 100;
      };
      const beamRow = Math.floor(7.5 * factor);
      for (let x = Math.ceil(4.6 * factor); x < size - Math.ceil(4.6 * factor); ++x)
        assert.ok(dark(x, beamRow), `${src}: the beam's row is not dark at ${x}`);
    }

    await waitForWorker(page);
    const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    await server.close();
  }
});

test("after one visit the console loads and ticks with no network", async () => {
  const server = await serveSite();
  const browser = await launchBrowser();
  let serving = true;
  try {
    const page = await openRecorded(browser, server.url);
    await waitForWorker(page);
    const registered = await page.evaluate(() => window.__registered);
    assert.equal(registered.length, 1, `registrations: ${registered}`);
    assert.equal(new URL(registered[0], server.url).href, server.url + "service-worker.js");

    // One cache, holding every file of the site but the core for pages
    // from disk, the served build's version, which is asked for anew, and
    // the trainer's page and files, which the console never fetches.
    const kept = await cacheState(page);
    assert.equal(Object.keys(kept).length, 1, `caches: ${Object.keys(kept)}`);
    const urls = new Set(Object.values(kept)[0]);
    const trainerFile = (f) => f === "trainer.html" || f.startsWith("trainer/");
    const missing = siteFiles(siteDir)
      .filter((f) => !["service-worker.js", "version.json", "core/dozator_core_embedded.js"].includes(f))
      .filter((f) => !trainerFile(f))
      .filter((f) => !urls.has(server.url + f));
    assert.deepEqual(missing, [], "site files not kept");
    assert.ok(!urls.has(server.url + "core/dozator_core_embedded.js"), "the core for pages from disk is not kept");
    assert.deepEqual(siteFiles(siteDir).filter(trainerFile).filter((f) => urls.has(server.url + f)), [],
                     "the trainer's files are not kept");

    await page.setOfflineMode(true);
    await server.close();
    serving = false;
    await page.reload({ waitUntil: "load" });
    await page.waitForSelector(".window.ready", { timeout: 20000 });
    assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null),
              "the page is the service worker's");
    await waitForClockToChange(page);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    if (serving) await server.close();
  }
});

test("a new build shows on its first load and is the copy kept", async () => {
  const dir = mkdtempSync(path.join(os.tmpdir(), "dozator-site-"));
  cpSync(siteDir, dir, { recursive: true });
  const server = await serveDir(dir);
  let serving = true;
  const browser = await launchBrowser();
  try {
    const page = await openPage(browser, server.url);
    await waitForWorker(page);
    const [oldCache] = Object.keys(await cacheState(page));

    // A build with a changed script and page: the worker's version
    // changes with the content.
    const MARK = "build 2";
    appendFileSync(path.join(dir, "console.js"), `\n// ${MARK}\n`);
    const html = readFileSync(path.join(dir, "index.html"), "utf8");
    writeFileSync(path.join(dir, "index.html"), html.replace("</body>", `<!-- ${MARK} --></body>`));
    const worker = readFileSync(path.join(dir, "service-worker.js"), "utf8");
    const version = worker.match(/"([0-9a-f]{16})"/);
    assert.ok(version, "the worker's version, 16 hex digits, in service-worker.js");
    const other = [...version[1]].map((d) => (15 - parseInt(d, 16)).toString(16)).join("");
    writeFileSync(path.join(dir, "service-worker.js"), worker.replace(version[1], other));

    // The next load, from the network first, shows the new build and
    // installs the new worker, which takes over and drops the old copy.
    await page.reload({ waitUntil: "load" });
    await page.waitForSelector(".window.ready", { timeout: 20000 });
    assert.deepEqual(await newBuildSeen(page, MARK), { page: true, script: true }, "the first load after it");
    await page.waitForFunction(async (oldCache) => {
      const names = await caches.keys();
      return names.length === 1 && names[0] !== oldCache;
    }, { timeout: 15000, polling: 100 }, oldCache);
    await waitForWorker(page);

    // The copy kept is the new build: with the server gone, the load after
    // shows it.
    await server.close();
    serving = false;
    await page.reload({ waitUntil: "load" });
    await page.waitForSelector(".window.ready", { timeout: 20000 });
    assert.deepEqual(await newBuildSeen(page, MARK), { page: true, script: true }, "kept");
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    if (serving) await server.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

test("from disk no service worker is registered", async () => {
  const browser = await launchBrowser();
  try {
    const page = await openRecorded(browser, pathToFileURL(path.join(siteDir, "index.html")).href);
    const state = await page.evaluate(async () => ({
      registered: window.__registered,
      registrations: await (navigator.serviceWorker
        ? navigator.serviceWorker.getRegistrations().then((r) => r.length, () => "unavailable")
        : "unavailable"),
    }));
    assert.deepEqual(state.registered, []);
    assert.ok(state.registrations === 0 || state.registrations === "unavailable",
              `registrations: ${state.registrations}`);
    assert.deepEqual(withoutCrossOriginRefusals(page.errors), []);
  } finally {
    await browser.close();
  }
});

// Polls `fn` in an engine's page until `accept` takes what it gives.
async function untilInPage(page, fn, accept, what, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    last = await page.evaluate(fn).catch((error) => ({ error: error.message }));
    if (last && !last.error && accept(last)) return last;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`${what} not within ${timeoutMs} ms: ${JSON.stringify(last)}`);
}

// The trainer bound, the worker controlling the page, and what each cache
// holds (the files by their path in the site).
const trainerKept = async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  const trainer = document.getElementById("Trainer");
  if (!trainer.classList.contains("ready") || !document.querySelector(".window.ready") ||
      !registration || !registration.active || registration.installing || registration.waiting ||
      !navigator.serviceWorker.controller) return null;
  const scope = registration.scope;
  const kept = {};
  for (const name of await caches.keys())
    kept[name] = (await (await caches.open(name)).keys()).map((r) => r.url.slice(scope.length)).sort();
  return kept;
};

for (const engineName of ["chromium", "firefox"]) {
  test(`${engineName}: after one visit trainer.html loads and works with no network`, async () => {
    const dir = mkdtempSync(path.join(os.tmpdir(), "dozator-trainer-offline-"));
    cpSync(siteDir, dir, { recursive: true });
    let server = await serveDir(dir);
    const url = server.url + "trainer.html";
    const served = [];
    server.server.on("request", (request) => served.push(request.url.slice(1)));
    const engine = await launchEngine(engineName);
    try {
      // A first visit: the worker's install keeps the console's files, and
      // the trainer's page asks it to keep its own, apart.
      // The console beside the panel (24rem), as the trainer's tests see it.
      const page = await engine.openUrl(url, { width: 604 + 384, height: 487 });
      const trainerFiles = siteFiles(dir).filter((f) => f === "trainer.html" || f.startsWith("trainer/"))
        .filter((f) => f !== "trainer/dozator_trainer_core_embedded.js").sort();
      const trainerCacheOf = (state) => Object.keys(state).find((n) => n.startsWith("dozator-trainer-"));
      const kept = await untilInPage(page, trainerKept, (state) =>
        trainerCacheOf(state) && state[trainerCacheOf(state)].length === trainerFiles.length,
        `${engineName}: the trainer's files kept`);
      const names = Object.keys(kept).sort();
      assert.equal(names.length, 2, `caches: ${names}`);
      const [consoleCache, trainerCache] = names;
      assert.equal(trainerCache, consoleCache.replace("dozator-", "dozator-trainer-"),
                   "the trainer's cache is named after the same build");
      assert.deepEqual(kept[trainerCache], trainerFiles);
      assert.deepEqual(kept[consoleCache].filter((f) => trainerFiles.includes(f)), [],
                       "the console's cache holds no trainer file");
      // Each fetched by the page and once more by the worker, not again.
      for (const file of trainerFiles) {
        const times = served.filter((f) => f === file).length;
        assert.ok(times >= 1 && times <= 2, `${engineName}: ${file} served ${times} times`);
      }

      // Offline: the server gone, the page, its core and its panel come
      // from the kept copies, and a command reaches the journal.
      await server.close();
      server = null;
      await page.goto("about:blank");
      await page.goto(url);
      await untilInPage(page, trainerKept, () => true, `${engineName}: the trainer bound offline`);
      const tare = await page.evaluate(() => {
        document.getElementById("TraineeName").value = "Иванов Пётр";
        document.getElementById("ExerciseList").value = "whole-cycle";
        document.getElementById("StartExercise").click();
        const r = document.getElementById("TaraPanel").getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2,
                 exercises: document.querySelectorAll("#ExerciseList option").length };
      });
      assert.ok(tare.exercises >= 8, `${engineName}: the built-in exercises listed offline (${tare.exercises})`);
      await page.click(tare.x, tare.y);
      const rows = await untilInPage(page, () => [...document.querySelectorAll("#JournalTable tbody tr")]
        .map((row) => row.cells[3].textContent), (events) => events.some((e) => e.includes("ТАРА")),
        `${engineName}: ТАРА in the journal offline`);
      assert.equal(rows[0], "Начало упражнения", `${engineName}: the journal: ${rows}`);
      assert.deepEqual(page.errors(), []);
    } finally {
      await engine.close();
      if (server) await server.close();
      rmSync(dir, { recursive: true, force: true });
    }
  });
}
