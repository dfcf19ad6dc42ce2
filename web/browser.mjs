// Headless Chromium driven by puppeteer-core, and a built site served on a
// free localhost port by web/serve.mjs: what the page's benchmark
// (web/bench.mjs) and the browser tests (tests/browser/harness.mjs) both
// run the page with.
//
// Environment: DOZATOR_NODE_PREFIX (the folder whose node_modules holds
// puppeteer-core and the tests' axe-core; default web/), CHROMIUM (default
// /usr/bin/chromium).

import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { createServer } from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const nodePrefix = path.resolve(process.env.DOZATOR_NODE_PREFIX || here);
const requireModule = createRequire(path.join(nodePrefix, "package.json"));

export function loadPackage(name) {
  try {
    return requireModule(name);
  } catch (error) {
    throw new Error(`the npm package ${name} is missing under ${nodePrefix}/node_modules ` +
                    `(run npm ci there): ${error.message}`);
  }
}

export function packageFile(name, file) {
  const main = (() => {
    try {
      return requireModule.resolve(`${name}/package.json`);
    } catch {
      throw new Error(`the npm package ${name} is missing under ${nodePrefix}/node_modules`);
    }
  })();
  return readFileSync(path.join(path.dirname(main), file), "utf8");
}

const chromium = process.env.CHROMIUM || "/usr/bin/chromium";

// Puppeteer's defaults that keep background tabs running at full speed;
// a user's browser has none of them.
const NO_BACKGROUND_THROTTLING = [
  "--disable-background-timer-throttling", "--disable-backgrounding-occluded-windows",
  "--disable-renderer-backgrounding",
];

// scale: a device pixel ratio for the whole browser, as a screen of that
// density gives it (--force-device-scale-factor). Emulating the ratio per
// page instead makes headless Chromium resample its output, which blurs
// edges the page draws sharp.
// headful: windows on $DISPLAY, and hidden tabs throttled as in a user's
// browser.
export async function launchBrowser({ extraArgs = [], scale = null, headful = false } = {}) {
  if (!existsSync(chromium))
    throw new Error(`chromium is missing: ${chromium} (Debian package chromium)`);
  const puppeteer = loadPackage("puppeteer-core");
  const profile = mkdtempSync(path.join(os.tmpdir(), "dozator-chromium-"));
  const args = [
    ...(headful ? [] : ["--headless"]), "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-default-browser-check", `--user-data-dir=${profile}`,
    ...extraArgs,
  ];
  if (scale !== null) args.push(`--force-device-scale-factor=${scale}`);
  // Chromium's sandbox cannot be made for root, nor inside a chroot (no user
  // namespaces there), where the checks on minimal roots set the variable.
  if ((process.getuid && process.getuid() === 0) || process.env.DOZATOR_BROWSER_NO_SANDBOX === "1")
    args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    defaultViewport: null,
    executablePath: chromium,
    headless: !headful,
    args,
    ignoreDefaultArgs: ["--hide-scrollbars", ...(headful ? NO_BACKGROUND_THROTTLING : [])],
    userDataDir: profile,
    protocolTimeout: 60000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// The site in `siteDir` on a free port of 127.0.0.1: its URL (with a
// trailing slash) and a close() that stops the server.
export async function serveSite(siteDir) {
  const server = createServer(siteDir);
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return { url, server, close: () => new Promise((resolve) => server.close(resolve)) };
}
