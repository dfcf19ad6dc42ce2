// Shared set-up of the browser tests: the site served on a free localhost
// port by the project's own server, headless Chromium driven by
// puppeteer-core (both from web/browser.mjs, which the page's benchmark
// uses too), a clock the test moves by hand, and checks on the pixels.
//
// Environment: DOZATOR_SITE (the built site, required), DOZATOR_NODE_PREFIX
// (the folder whose node_modules holds puppeteer-core and axe-core; default
// web/), CHROMIUM (default /usr/bin/chromium).

import { existsSync } from "node:fs";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

import { launchBrowser, loadPackage, packageFile, serveSite as serveDir }
  from "../../web/browser.mjs";

export { launchBrowser, loadPackage, packageFile };

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, "../..");

export const siteDir = (() => {
  const dir = process.env.DOZATOR_SITE;
  if (!dir) throw new Error("DOZATOR_SITE is not set: the built site (web/build-site.sh OUTDIR)");
  if (!existsSync(path.join(dir, "index.html")))
    throw new Error(`${dir}/index.html is missing: build the site with web/build-site.sh`);
  return path.resolve(dir);
})();

export function serveSite() {
  return serveDir(siteDir);
}

// Installed before any of the page's scripts: Date, performance.now and
// the timeouts follow a clock that moves only when the test says so.
function fakeClockSource(startEpochMs) {
  const RealDate = Date;
  let wall = startEpochMs;
  let monotonic = 0;
  let nextId = 1;
  const timers = new Map();
  class FakeDate extends RealDate {
    constructor(...args) {
      if (args.length === 0) super(wall);
      else super(...args);
    }
    static now() { return wall; }
  }
  window.Date = FakeDate;
  performance.now = () => monotonic;
  // The page's tick worker runs on real time; without workers the page
  // ticks on the timeouts below.
  window.Worker = undefined;
  window.setTimeout = (callback, delay = 0, ...args) => {
    const id = nextId++;
    timers.set(id, { at: monotonic + Math.max(0, Number(delay) || 0), callback, args });
    return id;
  };
  window.clearTimeout = (id) => { timers.delete(id); };
  window.__testClock = {
    advance(ms) {
      const end = monotonic + ms;
      for (;;) {
        let due = null;
        for (const [id, timer] of timers) {
          if (timer.at <= end && (!due || timer.at < due.timer.at)) due = { id, timer };
        }
        if (!due) break;
        timers.delete(due.id);
        wall += due.timer.at - monotonic;
        monotonic = due.timer.at;
        due.timer.callback(...due.timer.args);
      }
      wall += end - monotonic;
      monotonic = end;
    },
    pending() { return timers.size; },
  };
}

// Records the page's calls of the core's functions, by wrapping the module
// the page's own code receives: for each function named in `recorded`, the
// window array that gets one entry a call, its first argument or, with
// `time`, the page's clock at the call.
function coreCallRecorderSource(recorded) {
  for (const { into } of Object.values(recorded)) window[into] = [];
  let factory;
  Object.defineProperty(window, "createDozatorCore", {
    configurable: true,
    set(value) { factory = value; },
    get() {
      if (!factory) return undefined;
      return (...args) => factory(...args).then((module) => {
        const cwrap = module.cwrap;
        module.cwrap = (name, ...rest) => {
          const fn = cwrap.call(module, name, ...rest);
          const record = recorded[name];
          if (!record) return fn;
          return (...callArgs) => {
            window[record.into].push(record.time ? performance.now() : callArgs[0]);
            return fn(...callArgs);
          };
        };
        return module;
      });
    },
  });
}

// The commands the page gives the core, by their panels' names.
export const COMMANDS_RECORDED = { dz_command: { into: "__commands" } };

function languageSource(language) {
  Object.defineProperty(Navigator.prototype, "language", { get: () => language });
  Object.defineProperty(Navigator.prototype, "languages", { get: () => [language] });
}

// Opens the page. Every request must stay inside the page's own origin
// (or, from disk, inside the site folder); any other is refused and
// recorded in page.outsideRequests. With scripts off, or with holdCore (a
// promise that releases the core's script when it settles), the page is
// returned without waiting for the core to be bound (the console's core,
// or on trainer.html the trainer's).
export async function openPage(browser, url, {
  width = 604, height = 487, deviceScaleFactor = 1, hasTouch = false,
  clock = null, language = null, timezone = null, countCommands = true, scripts = true,
  holdCore = null,
} = {}) {
  const page = await browser.newPage();
  if (!scripts) await page.setJavaScriptEnabled(false);
  page.outsideRequests = [];
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") page.errors.push(message.text());
  });
  const origin = new URL(url).protocol === "file:" ? pathToFileURL(siteDir).href + "/"
                                                    : new URL(url).origin + "/";
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    if (request.isInterceptResolutionHandled()) return;
    const target = request.url();
    if (holdCore && /\/(core\/dozator_core|trainer\/dozator_trainer_core)(_embedded)?\.js$/.test(target))
      return holdCore.then(() => request.continue());
    if (target.startsWith(origin) || target.startsWith("data:")) return request.continue();
    page.outsideRequests.push(target);
    return request.abort("blockedbyclient");
  });
  if (deviceScaleFactor === null) {
    // The browser's own ratio (see launchBrowser), only the size set.
    const session = await page.createCDPSession();
    await session.send("Emulation.setDeviceMetricsOverride",
                       { width, height, deviceScaleFactor: 0, mobile: false });
  } else {
    await page.setViewport({ width, height, deviceScaleFactor, hasTouch });
  }
  if (timezone) await page.emulateTimezone(timezone);
  if (language) {
    const session = await page.createCDPSession();
    await session.send("Emulation.setLocaleOverride", { locale: language });
    await page.setExtraHTTPHeaders({ "Accept-Language": language });
    await page.evaluateOnNewDocument(languageSource, language);
  }
  if (clock !== null) await page.evaluateOnNewDocument(fakeClockSource, clock);
  if (countCommands) await page.evaluateOnNewDocument(coreCallRecorderSource, COMMANDS_RECORDED);
  if (holdCore) {
    // The core's script holds the page's scripts, and so the document's
    // loaded events, back: wait only until the markup is parsed.
    page.navigation = page.goto(url, { waitUntil: "load" });
    await page.waitForSelector("#PictureFailure");
  } else {
    await page.goto(url, { waitUntil: "load" });
  }
  // Bound to the core (unless scripts are off or the core is held back).
  if (scripts && !holdCore) await page.waitForSelector(".window.ready", { timeout: 20000 });
  await page.bringToFront();  // a page without the focus paints no focus cue
  return page;
}

export async function advance(page, ms) {
  await page.evaluate((ms) => window.__testClock.advance(ms), ms);
}

export async function commands(page) {
  return page.evaluate(() => window.__commands.slice());
}

export async function records(page) {
  return page.evaluate(() => {
    const text = (selector) => document.querySelector(selector).textContent;
    const panel = (id) => {
      const b = document.getElementById(id);
      return { raised: b.classList.contains("raised"), enabled: !b.disabled };
    };
    const shape = document.getElementById("CmpntShape");
    return {
      caption: text("#WeightPanel .caption"),
      weightTop: parseInt(document.getElementById("WeightPanel").style.top, 10),
      barTop: parseInt(shape.style.top, 10),
      barHeight: parseInt(shape.style.height, 10),
      clock: text("#StatusPanel1 .status-text"),
      start: panel("StartingPanel"), stop: panel("StopPanel"), tara: panel("TaraPanel"),
      open: panel("InBoltPanel"), close: panel("OutBoltPanel"),
      topOpen: !document.getElementById("OpnBoltTopImage").hidden,
      topClosed: !document.getElementById("ClsBoltTopImage").hidden,
      bottomOpen: !document.getElementById("OpnBoltBotImage").hidden,
      bottomClosed: !document.getElementById("ClsBoltBotImage").hidden,
    };
  });
}

// The centre of a control in client coordinates, for the mouse.
export async function centreOf(page, id) {
  const box = await (await page.$(`#${id}`)).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// A screenshot as RGBA pixels, decoded by the browser itself.
export async function screenshotPixels(page, options = {}) {
  const png = await page.screenshot({ encoding: "base64", ...options });
  return decodePng(page, png);
}

export async function decodePng(page, base64) {
  const result = await page.evaluate(async (base64) => {
    const image = new Image();
    image.src = "data:image/png;base64," + base64;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.naturalWidth;
    canvas.height = image.naturalHeight;
    const context = canvas.getContext("2d", { colorSpace: "srgb" });
    context.drawImage(image, 0, 0);
    const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = "";
    for (let i = 0; i < data.length; i += 0x8000)
      binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, data: btoa(binary) };
  }, base64);
  return { width: result.width, height: result.height, data: Buffer.from(result.data, "base64") };
}

export function pixel(image, x, y) {
  const i = (y * image.width + x) * 4;
  const d = image.data;
  return "#" + [d[i], d[i + 1], d[i + 2]].map((v) => v.toString(16).padStart(2, "0")).join("");
}

// A page from disk has an opaque origin, and Chromium (156) fetches the
// font's preload and the web app manifest as cross-origin requests, which
// it refuses there; each refusal logs the reason and "Failed to load
// resource". The page needs neither from disk: the stylesheet loads the font
// itself, and an app is installed from a served site. Any other error stays.
const CROSS_ORIGIN_REFUSALS = [
  /^Access to (font|manifest) at 'file:.*' from origin 'null' has been blocked by CORS policy/,
  /^Failed to load resource: net::ERR_FAILED$/,
];
export function withoutCrossOriginRefusals(errors) {
  const refused = errors.filter((e) => CROSS_ORIGIN_REFUSALS[0].test(e)).length;
  let failedLoads = 0;
  return errors.filter((e) => {
    if (CROSS_ORIGIN_REFUSALS[0].test(e)) return false;
    // One "Failed to load resource" for each refusal, no more.
    if (CROSS_ORIGIN_REFUSALS[1].test(e) && failedLoads < refused) return (++failedLoads, false);
    return true;
  });
}

// Runs a test body with a browser and the served site, closing both.
export async function withBrowser(body, launchOptions = {}) {
  const server = await serveSite();
  const browser = await launchBrowser(launchOptions);
  try {
    await body(browser, server.url);
  } finally {
    await browser.close();
    await server.close();
  }
}

// --- For the tests in Firefox and WebKit (engines.mjs): the same scripts,
// run there before the page's own by other means.
export { coreCallRecorderSource, fakeClockSource, languageSource };
