// The page in three browser engines behind one small interface, so that a
// check is written once and run in each:
//   chromium  headless Chromium through the harness (puppeteer-core, CDP)
//   firefox   headless Firefox ESR through puppeteer-core over WebDriver BiDi
//   webkit    WebKitGTK's MiniBrowser driven by WebKitWebDriver (classic
//             WebDriver, tests/browser/webdriver.mjs) in an Xvfb of its own
//
// launchEngine(name) gives { name, version, open(options), close() };
// open({ clock, language, timezone, width, height, path }) loads the bound
// page (path: another page of the site, such as "trainer.html")
// (the harness's fake clock, language and command counter run before the
// page's own scripts) and gives a page with
//   evaluate(fn, ...args)  the function run in the page, its JSON result
//   click(x, y)            a left click at a client point
//   press(key, {shift})    Tab, Enter or Space pressed and released
//   keyDown(key), keyUp(key)
//   screenshot()           the viewport as { width, height, data: RGBA }
//   errors()               the page's uncaught errors
//   close()
// Pages work with the harness's advance(), commands() and records().
// openUrl(url, { width, height }) opens any address as a user would, in a
// context of its own (Chromium, Firefox: a viewport of that size, default
// 604 x 487) or a browser of its own (WebKit), with nothing run before the
// page's scripts and no wait for the binding; its page also has
//   goto(url)              a navigation, awaited until the page has loaded
//
// Environment: FIREFOX (default /usr/bin/firefox-esr), WEBKIT_WEBDRIVER
// (default WebKitWebDriver on PATH), MINIBROWSER (default the one of
// libwebkit2gtk-4.1-0), DOZATOR_BROWSER_NO_SANDBOX=1
// (in minimal roots: no sandbox for the web content).

import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

import {
  COMMANDS_RECORDED, coreCallRecorderSource, fakeClockSource, languageSource, launchBrowser, loadPackage, openPage,
  serveSite, siteDir,
} from "./harness.mjs";
import { preludeSource, servePreluded } from "./prelude_server.mjs";
import { KEYS, WebDriverSession, startDriver } from "./webdriver.mjs";

export const ENGINES = ["chromium", "firefox", "webkit"];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// `firefoxPrefs`: preferences Firefox starts with (puppeteer's
// extraPrefsFirefox); the other engines take none.
export async function launchEngine(name, { firefoxPrefs = {} } = {}) {
  switch (name) {
    case "chromium": return launchChromium();
    case "firefox": return launchFirefox(firefoxPrefs);
    case "webkit": return launchWebKit();
    default: throw new Error(`unknown engine ${name}: one of ${ENGINES.join(", ")}`);
  }
}

// --- Pages through puppeteer (Chromium and Firefox) -----------------------------

const PUPPETEER_KEYS = { Tab: "Tab", Enter: "Enter", Shift: "Shift", Space: " " };

function puppeteerPage(page, errors) {
  return {
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    click: (x, y) => page.mouse.click(x, y),
    async press(key, { shift = false } = {}) {
      if (shift) await page.keyboard.down("Shift");
      await page.keyboard.press(PUPPETEER_KEYS[key]);
      if (shift) await page.keyboard.up("Shift");
    },
    keyDown: (key) => page.keyboard.down(PUPPETEER_KEYS[key]),
    keyUp: (key) => page.keyboard.up(PUPPETEER_KEYS[key]),
    screenshot: async () => decodePng(Buffer.from(await page.screenshot({ type: "png" }))),
    errors: () => errors.slice(),
    close: () => page.close(),
  };
}

// A page of a new context of a running puppeteer browser, as a user opens
// it: no interception (which would turn Chromium's HTTP cache off), no
// script before the page's own.
async function openInContext(browser, url, { width = 604, height = 487 } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  await page.setViewport({ width, height, deviceScaleFactor: 1 });
  const goto = (target) => page.goto(target, { waitUntil: "load" });
  await goto(url);
  return { ...puppeteerPage(page, errors), goto, close: () => context.close() };
}

async function launchChromium() {
  const browser = await launchBrowser();
  const server = await serveSite();
  return {
    name: "chromium",
    version: await browser.version(),
    openUrl: (url, size) => openInContext(browser, url, size),
    async open({ clock = null, language = null, timezone = null, width = 604, height = 487,
                 path = "" } = {}) {
      const page = await openPage(browser, server.url + path,
                                  { clock, language, timezone, width, height });
      return puppeteerPage(page, page.errors);
    },
    async close() {
      await browser.close();
      await server.close();
    },
  };
}

const firefox = process.env.FIREFOX || "/usr/bin/firefox-esr";

async function launchFirefox(prefs) {
  if (!existsSync(firefox))
    throw new Error(`firefox-esr is missing: ${firefox} (Debian package firefox-esr)`);
  const puppeteer = loadPackage("puppeteer-core");
  const browser = await puppeteer.launch({
    browser: "firefox",
    protocol: "webDriverBiDi",
    executablePath: firefox,
    headless: true,
    defaultViewport: null,
    protocolTimeout: 60000,
    extraPrefsFirefox: prefs,
  });
  const server = await serveSite();
  return {
    name: "firefox",
    version: await browser.version(),
    openUrl: (url, size) => openInContext(browser, url, size),
    async open({ clock = null, language = null, timezone = null, width = 604, height = 487,
                 path = "" } = {}) {
      const page = await browser.newPage();
      const errors = [];
      page.on("pageerror", (error) => errors.push(error.message));
      page.on("console", (message) => {
        if (message.type() === "error") errors.push(message.text());
      });
      await page.setViewport({ width, height, deviceScaleFactor: 1 });
      if (timezone) await page.emulateTimezone(timezone);
      if (language) await page.evaluateOnNewDocument(languageSource, language);
      if (clock !== null) await page.evaluateOnNewDocument(fakeClockSource, clock);
      await page.evaluateOnNewDocument(coreCallRecorderSource, COMMANDS_RECORDED);
      await page.goto(server.url + path, { waitUntil: "load" });
      await page.waitForSelector(".window.ready", { timeout: 20000 });
      await page.bringToFront();  // a page without the focus paints no focus cue
      return puppeteerPage(page, errors);
    },
    async close() {
      await browser.close();
      await server.close();
    },
  };
}

// --- WebKitGTK: MiniBrowser under WebKitWebDriver and Xvfb ----------------------

function onPath(program) {
  if (program.includes("/")) return existsSync(program) ? program : null;
  for (const dir of (process.env.PATH || "").split(":")) {
    const candidate = path.join(dir || ".", program);
    if (existsSync(candidate)) return candidate;
  }
  return null;
}

// MiniBrowser is not on PATH: Debian ships it in the library's own folder,
// /usr/lib/<triplet>/webkit2gtk-4.1/ (libwebkit2gtk-4.1-0, which the
// driver's package depends on).
function findMiniBrowser() {
  if (process.env.MINIBROWSER) return process.env.MINIBROWSER;
  let triplets = [];
  try {
    triplets = readdirSync("/usr/lib").filter((entry) => /-linux-gnu/.test(entry));
  } catch {
    // no /usr/lib to look in
  }
  const found = triplets
    .map((triplet) => path.join("/usr/lib", triplet, "webkit2gtk-4.1", "MiniBrowser"))
    .find((candidate) => existsSync(candidate));
  return found || "/usr/lib/<triplet>/webkit2gtk-4.1/MiniBrowser";
}

// Xvfb on a display number it picks itself (-displayfd), as the
// end-to-end tests start it: { display, stop() }.
async function startXvfb() {
  const args = ["-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"];
  const child = spawn("Xvfb", args, { stdio: ["ignore", "ignore", "pipe", "pipe"] });
  let log = "";
  child.stderr.on("data", (chunk) => { log += chunk; });
  const display = await new Promise((resolve, reject) => {
    let text = "";
    const timer = setTimeout(() => reject(new Error(`Xvfb did not start in 10 s: ${log}`)), 10000);
    child.on("error", (error) => {
      clearTimeout(timer);
      reject(error.code === "ENOENT" ? new Error("Xvfb is missing (Debian package xvfb)") : error);
    });
    child.on("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`Xvfb exited with ${code}: ${log}`));
    });
    child.stdio[3].on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) {
        clearTimeout(timer);
        resolve(`:${text.trim()}`);
      }
    });
  });
  child.removeAllListeners("exit");
  return {
    display,
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      const gone = new Promise((resolve) => child.once("exit", () => resolve(true)));
      child.kill("SIGTERM");
      if (!(await Promise.race([gone, sleep(3000)]))) child.kill("SIGKILL");
    },
  };
}

// Collects the page's uncaught errors where no protocol reports them.
function errorCollectorSource() {
  window.__errors = [];
  window.addEventListener("error", (event) => window.__errors.push(String(event.message)));
  window.addEventListener("unhandledrejection",
                          (event) => window.__errors.push(String(event.reason)));
}

async function launchWebKit() {
  const driver = onPath(process.env.WEBKIT_WEBDRIVER || "WebKitWebDriver");
  if (!driver) {
    throw new Error("WebKitWebDriver is missing (Debian package webkitgtk-webdriver, " +
                    "on Debian 12 webkit2gtk-driver)");
  }
  const miniBrowser = findMiniBrowser();
  if (!existsSync(miniBrowser))
    throw new Error(`MiniBrowser is missing: ${miniBrowser} (Debian package libwebkit2gtk-4.1-0)`);
  const home = mkdtempSync(path.join(os.tmpdir(), "dozator-webkit-"));
  const xvfb = await startXvfb();
  const env = {
    ...process.env,
    DISPLAY: xvfb.display, GDK_BACKEND: "x11", HOME: home,
    XDG_CONFIG_HOME: path.join(home, "config"), XDG_CACHE_HOME: path.join(home, "cache"),
    XDG_DATA_HOME: path.join(home, "data"),
    // The C locale as build machines have it, set so that the clock check
    // meets it wherever it runs: WebKitGTK then reports the language "C".
    LANG: "C.UTF-8", LANGUAGE: "", LC_ALL: "", LC_MESSAGES: "",
    NO_AT_BRIDGE: "1",
  };
  delete env.WAYLAND_DISPLAY;
  // WebKit's sandbox of its web processes (bubblewrap) cannot be made in
  // a chroot; the checks on minimal roots say so with this variable, as
  // they do for Chromium's --no-sandbox.
  if (process.env.DOZATOR_BROWSER_NO_SANDBOX === "1")
    env.WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS = "1";
  const log = [];
  let webDriver;
  let server;
  try {
    webDriver = await startDriver(driver, { env, log });
    server = await servePreluded(siteDir);
  } catch (error) {
    if (webDriver) await webDriver.stop();
    await xvfb.stop();
    rmSync(home, { recursive: true, force: true });
    throw error;
  }
  const sessions = new Set();

  const engine = {
    name: "webkit",
    version: null,
    // Each page is a browser of its own: the time zone is MiniBrowser's
    // command-line option, and the prelude comes with the page.
    async open({ clock = null, language = null, timezone = null, width = 604, height = 487 } = {}) {
      const calls = [[errorCollectorSource]];
      if (language) calls.push([languageSource, language]);
      if (clock !== null) calls.push([fakeClockSource, clock]);
      calls.push([coreCallRecorderSource, COMMANDS_RECORDED]);
      server.setPrelude(preludeSource(calls));
      const session = new WebDriverSession(webDriver.url);
      const args = ["--automation"];
      if (timezone) args.push(`--time-zone=${timezone}`);
      try {
        const capabilities = await session.start({
          "webkitgtk:browserOptions": { binary: miniBrowser, args },
        });
        engine.version = capabilities.browserVersion;
      } catch (error) {
        throw new Error(`${error.message}\n${log.join("").trim()}`);
      }
      sessions.add(session);
      await fitViewport(session, width, height);
      await session.navigate(server.url);
      await waitForReady(session);
      return webKitPage(session, () => sessions.delete(session));
    },
    async openUrl(url) {
      const session = new WebDriverSession(webDriver.url);
      try {
        const capabilities = await session.start({
          "webkitgtk:browserOptions": { binary: miniBrowser, args: ["--automation"] },
        });
        engine.version = capabilities.browserVersion;
      } catch (error) {
        throw new Error(`${error.message}\n${log.join("").trim()}`);
      }
      sessions.add(session);
      await fitViewport(session, 604, 487);
      await session.navigate(url);
      // No collector of errors ran before the page's scripts: no errors().
      const { errors: _none, ...page } = webKitPage(session, () => sessions.delete(session));
      return { ...page, goto: (target) => session.navigate(target) };
    },
    async close() {
      for (const session of sessions) await session.end().catch(() => {});
      await server.close();
      await webDriver.stop();
      await xvfb.stop();
      // The web processes may still be writing their caches as they end.
      rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    },
  };
  return engine;
}

// The window sized so that its web view is width x height (the window's
// own bars take what the first measure shows), and placed over the middle
// of the screen: with no window manager the keyboard focus follows the
// pointer, which Xvfb starts there, and a window without the focus shows
// no focus cue (document.hasFocus() is false).
async function fitViewport(session, width, height) {
  const [screenWidth, screenHeight] = await session.evaluate(() => [screen.width, screen.height]);
  for (let attempt = 0; attempt < 3; ++attempt) {
    const outer = await session.windowRect();
    const inner = await session.evaluate(() => [innerWidth, innerHeight]);
    const fitted = inner[0] === width && inner[1] === height;
    const centred = outer.x < screenWidth / 2 && outer.x + outer.width > screenWidth / 2 &&
                    outer.y < screenHeight / 2 && outer.y + outer.height > screenHeight / 2;
    if (fitted && centred) break;
    const w = outer.width + width - inner[0], h = outer.height + height - inner[1];
    await session.setWindowRect({ x: Math.round((screenWidth - w) / 2),
                                  y: Math.round((screenHeight - h) / 2), width: w, height: h });
    await sleep(100);
  }
  let state;
  for (let i = 0; i < 20; ++i) {
    state = await session.evaluate(() => [innerWidth, innerHeight, document.hasFocus()]);
    if (state[2]) break;
    await sleep(50);
  }
  if (state[0] !== width || state[1] !== height || !state[2]) {
    throw new Error(`MiniBrowser's view is ${state[0]} x ${state[1]}, ` +
                    `focused: ${state[2]}; wanted ${width} x ${height}, focused`);
  }
}

async function waitForReady(session) {
  const end = Date.now() + 20000;
  while (Date.now() < end) {
    const state = await session.evaluate(() => ({
      ready: !!document.querySelector(".window.ready"),
      failure: (() => {
        const failure = document.getElementById("Failure");
        return failure && !failure.hidden ? failure.textContent : null;
      })(),
    }));
    if (state.ready) return;
    if (state.failure) throw new Error(`the page did not bind: ${state.failure}`);
    await sleep(50);
  }
  throw new Error("the page was not bound within 20 s");
}

function webKitPage(session, forget) {
  const key = (type, name) => ({ type, value: KEYS[name] });
  return {
    evaluate: (fn, ...args) => session.evaluate(fn, ...args),
    async click(x, y) {
      await session.perform("pointer", [
        { type: "pointerMove", x: Math.round(x), y: Math.round(y), origin: "viewport",
          duration: 0 },
        { type: "pointerDown", button: 0 },
        { type: "pointerUp", button: 0 },
      ]);
    },
    async press(name, { shift = false } = {}) {
      const actions = [key("keyDown", name), key("keyUp", name)];
      if (shift) actions.unshift(key("keyDown", "Shift")), actions.push(key("keyUp", "Shift"));
      await session.perform("key", actions);
    },
    keyDown: (name) => session.perform("key", [key("keyDown", name)]),
    keyUp: (name) => session.perform("key", [key("keyUp", name)]),
    screenshot: async () => decodePng(await session.screenshot()),
    errors: () => session.evaluate(() => window.__errors.slice()),
    async close() {
      forget();
      await session.end();
    },
  };
}

// --- Pixels ------------------------------------------------------------------------

// A PNG as RGBA pixels: 8-bit grey, RGB, grey+alpha or RGBA, not
// interlaced (what the engines' screenshots are).
export function decodePng(png) {
  const signature = "89504e470d0a1a0a";
  if (png.subarray(0, 8).toString("hex") !== signature) throw new Error("not a PNG");
  let offset = 8;
  let header = null;
  const chunks = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString("latin1", offset + 4, offset + 8);
    const data = png.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      header = { width: data.readUInt32BE(0), height: data.readUInt32BE(4), depth: data[8],
                 colour: data[9], interlace: data[12] };
    } else if (type === "IDAT") {
      chunks.push(data);
    } else if (type === "IEND") {
      break;
    }
    offset += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[header.colour];
  if (!channels || header.depth !== 8 || header.interlace !== 0)
    throw new Error(`PNG of colour type ${header.colour}, depth ${header.depth} not supported`);
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const { width, height } = header;
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[i - channels] : 0;
      const b = up[i];
      const c = i >= channels ? up[i - channels] : 0;
      let predicted;
      switch (filter) {
        case 0: predicted = 0; break;
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) >> 1; break;
        case 4: {
          const p = a + b - c;
          const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: throw new Error(`PNG filter ${filter}`);
      }
      out[i] = (line[i] + predicted) & 0xff;
    }
  }
  const data = Buffer.alloc(width * height * 4);
  for (let p = 0; p < width * height; ++p) {
    const s = p * channels;
    const grey = channels <= 2;
    data[p * 4] = rows[s];
    data[p * 4 + 1] = grey ? rows[s] : rows[s + 1];
    data[p * 4 + 2] = grey ? rows[s] : rows[s + 2];
    data[p * 4 + 3] = channels === 2 ? rows[s + 1] : channels === 4 ? rows[s + 3] : 255;
  }
  return { width, height, data };
}
