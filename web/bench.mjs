#!/usr/bin/env node
// Start-up, size and audit figures of the console's page, each with its
// target; exits 1 when a target is missed (2 when it cannot measure).
//
//   - First complete frame against a floor: the site at rest is captured
//     (604x487, DPR 1) and a one-file page holding only that picture (an
//     inlined PNG, no script, the same background) is the floor. Site and
//     floor alternate over 11 cold loads each, every load in a new context
//     of one browser already running (as a user opens a tab: an empty
//     cache, but no browser start-up). The frame's time is the latest
//     Element Timing render time over the pictures and texts shown, from
//     navigation start. Target: the site's median at most 1.5 x the
//     floor's. Where the site's time goes is printed beside it (the last
//     byte the frame needs, the markup parsed, the deferred script run,
//     the first paint), and, with no target, the same alternation with
//     every load in a newly launched browser with a fresh profile, whose
//     first navigation also carries the browser's start-up.
//   - Time until a command acts (the core bound, `.window.ready`), median of
//     the same loads of the site; no target.
//   - Bytes: everything the server sends for a first visit, headers
//     included, until it has been asked for nothing for 1.5 s (a service
//     worker's precaching counts). Target: at most 250 KB.
//   - Lighthouse (version pinned in web/bench/package.json), mobile preset, median
//     of 3 runs a category. Targets: SEO 1, performance at least 0.98;
//     best practices failing no audit but "font-size" (the design's 8-point
//     captions); accessibility failing no audit but "target-size" (the
//     preset is a phone, where the console is fitted to the screen and the
//     design's 25-pixel panels come out about 18 pixels tall, a known miss
//     the README names; at the designed size they pass) and
//     "label-content-name-mismatch" (the letter-spaced captions "П У С К" and
//     "С Т О П" are named by their words, "ПУСК" and "СТОП", so that a
//     screen reader says the word instead of spelling the letters).
// The machine's load average is printed with the timings: on a busy machine
// they, and Lighthouse's performance score, come out worse.
//
// Usage: node web/bench.mjs [--start-up] [SITE_DIR] (default build-web/site);
// --start-up measures the bytes and the start-up only, without Lighthouse;
// needs `npm ci` in web/ (or DOZATOR_NODE_PREFIX) and in web/bench/ (Lighthouse;
// or DOZATOR_LIGHTHOUSE_PREFIX), and /usr/bin/chromium.

import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { coldLoad, floorPage, HEIGHT, launchForContexts, loadInContext, WIDTH }
  from "./bench/loads.mjs";
import { CATEGORIES, loadLighthouse, runLighthouse } from "./bench/lighthouse.mjs";
import { serveCounted } from "./bench/server.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const startUpOnly = process.argv.includes("--start-up");
const siteDir = path.resolve(process.argv.slice(2).find((a) => a !== "--start-up") ||
                             path.join(here, "../build-web/site"));

const LOADS = 11;
const LIGHTHOUSE_RUNS = 3;
const KB = 1000;
const FLOOR_PATH = "/bench-floor.html";
const TARGETS = {
  frameRatio: 1.5,
  bytes: 250 * KB,
  seo: 1,
  performance: 0.98,
  // Judged by what fails, in every run, not by the score.
  mayFail: {
    "best-practices": ["font-size"],
    accessibility: ["target-size", "label-content-name-mismatch"],
  },
};

const verdicts = [];  // [name, met]

function verdict(name, met) {
  verdicts.push([name, met]);
  return met ? "met" : "MISSED";
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function loadAverage() {
  try {
    return readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ");
  } catch {
    return "unknown";
  }
}

const ms = (value) => `${value.toFixed(1)} ms`;

function spread(values) {
  return `median ${ms(median(values))} (min ${ms(Math.min(...values))}, ` +
         `max ${ms(Math.max(...values))})`;
}

function printBytes(sent, serverUrl) {
  const perPath = new Map();
  for (const [url, bytes] of sent) {
    const key = url.replace(/^https?:\/\/[^/]+/, "");
    const old = perPath.get(key) || { bytes: 0, requests: 0 };
    perPath.set(key, { bytes: old.bytes + bytes, requests: old.requests + 1 });
  }
  console.log(`Bytes of a first visit, as served (headers included; ${serverUrl}):`);
  let total = 0;
  for (const [url, { bytes, requests }] of [...perPath].sort((a, b) => b[1].bytes - a[1].bytes)) {
    total += bytes;
    const times = requests > 1 ? ` (${requests} requests)` : "";
    console.log(`  ${String(bytes).padStart(7)}  ${url}${times}`);
  }
  const met = verdict("bytes", total <= TARGETS.bytes);
  console.log(`  ${String(total).padStart(7)}  total = ${(total / KB).toFixed(1)} KB ` +
              `(target at most ${TARGETS.bytes / KB} KB: ${met})`);
}

async function measureStartUp(server) {
  // The at-rest screenshot, from the same load that counts the bytes; it
  // also warms the disk cache for the browser's own files.
  server.startCounting();
  let sent = null;
  const rest = await coldLoad(server.url, {
    console_: true,
    screenshot: true,
    afterLoad: async () => { sent = await server.stopCounting(); },
  });
  printBytes(sent, server.url);
  server.pages.set(FLOOR_PATH, floorPage(rest.png));
  const floorUrl = new URL(FLOOR_PATH.slice(1), server.url).href;

  console.log(`\nStart-up in ${rest.browserVersion}, ${WIDTH}x${HEIGHT} DPR 1, ` +
              `${LOADS} cold loads each of the site and the floor, alternating, each in a new ` +
              `context of one running browser (after one untimed load of each); ` +
              `load average before: ${loadAverage()}`);
  console.log(`  shown and timed: ${rest.shown.join(" ")}`);
  const site = { frame: [], ready: [], steps: [] };
  const floor = [];
  const browser = await launchForContexts();
  try {
    await loadInContext(browser, server.url, { console_: true });
    await loadInContext(browser, floorUrl);
    for (let i = 0; i < LOADS; ++i) {
      const load = await loadInContext(browser, server.url, { console_: true });
      site.frame.push(load.frame);
      site.ready.push(load.ready);
      site.steps.push(load.steps);
      floor.push((await loadInContext(browser, floorUrl)).frame);
    }
  } finally {
    await browser.close();
  }
  const ratio = median(site.frame) / median(floor);
  console.log(`  first complete frame, site:  ${spread(site.frame)}`);
  console.log(`  first complete frame, floor: ${spread(floor)}`);
  console.log(`  ratio of the medians: ${ratio.toFixed(2)} ` +
              `(target at most ${TARGETS.frameRatio}: ` +
              `${verdict("first frame / floor", ratio <= TARGETS.frameRatio)})`);
  console.log("  the site's way to its frame, from navigation start:");
  const STEPS = [["bytes", "last byte the frame needs in"], ["parsed", "markup parsed"],
                 ["scripted", "deferred script run (DOMContentLoaded)"], ["paint", "first paint"]];
  for (const [key, what] of STEPS)
    console.log(`    ${what}: ${spread(site.steps.map((steps) => steps[key]))}`);
  console.log(`  time until a command acts (.window.ready): ${spread(site.ready)} (no target)`);
  console.log(`  load average after: ${loadAverage()}`);

  console.log(`\nThe same in a newly launched browser for every load (fresh --user-data-dir), ` +
              `which adds the browser's start-up to its first navigation (no target):`);
  const launched = { site: [], floor: [] };
  for (let i = 0; i < LOADS; ++i) {
    launched.site.push((await coldLoad(server.url, { console_: true })).frame);
    launched.floor.push((await coldLoad(floorUrl)).frame);
  }
  console.log(`  first complete frame, site:  ${spread(launched.site)}`);
  console.log(`  first complete frame, floor: ${spread(launched.floor)}`);
  console.log(`  ratio of the medians: ${(median(launched.site) / median(launched.floor)).toFixed(2)}`);
  console.log(`  load average after: ${loadAverage()}`);
}

function printLighthouse({ version, results }) {
  console.log(`\nLighthouse ${version}, mobile preset (simulated throttling), ` +
              `${results.length} runs; load average after: ${loadAverage()}`);
  console.log(`  CPU benchmark index: ${results.map((r) => r.benchmarkIndex).join(", ")}`);
  for (const metric of Object.keys(results[0].metrics)) {
    const values = results.map((r) => r.metrics[metric]);
    const shown = values.map((v) => metric === "cumulative-layout-shift" ? v.toFixed(3)
                                                                         : `${Math.round(v)}`);
    console.log(`  ${metric}: ${shown.join(", ")}`);
  }
  const warnings = [...new Set(results.flatMap((r) => r.warnings))];
  for (const warning of warnings) console.log(`  warning: ${warning.replace(/\s+/g, " ")}`);

  const targets = {
    performance: [(s) => s >= TARGETS.performance, `at least ${TARGETS.performance}`],
    seo: [(s) => s >= TARGETS.seo, `${TARGETS.seo}`],
  };
  for (const category of CATEGORIES) {
    const scores = results.map((r) => r.scores[category]);
    const failing = [...new Set(results.flatMap((r) => r.failing[category]))];
    let line = `  ${category}: ${scores.map((s) => s.toFixed(2)).join(", ")}, ` +
               `median ${median(scores).toFixed(2)}`;
    if (targets[category]) {
      const [meets, text] = targets[category];
      line += ` (target ${text}: ${verdict(category, meets(median(scores)))})`;
    } else {
      const allowed = TARGETS.mayFail[category];
      const unexpected = failing.filter((id) => !allowed.includes(id));
      line += ` (target: no failing audit but ${allowed.join(", ")}: ` +
              `${verdict(category, unexpected.length === 0)})`;
    }
    console.log(line);
    console.log(`    failing audits: ${failing.length ? failing.join(", ") : "none"}`);
  }
}

async function main() {
  if (!existsSync(path.join(siteDir, "index.html")))
    throw new Error(`${siteDir}/index.html is missing: build the site with web/build-site.sh`);
  // Before any figure, when it is missing.
  const lighthouse = startUpOnly ? null : await loadLighthouse();
  const server = await serveCounted(siteDir);
  try {
    await measureStartUp(server);
    if (lighthouse) printLighthouse(await runLighthouse(lighthouse, server.url, LIGHTHOUSE_RUNS));
  } finally {
    await server.close();
  }
  const missed = verdicts.filter(([, met]) => !met).map(([name]) => name);
  console.log(`\nTargets: ${verdicts.length - missed.length} of ${verdicts.length} met` +
              (missed.length ? `; missed: ${missed.join(", ")}` : ""));
  return missed.length ? 1 : 0;
}

main().then((status) => { process.exitCode = status; }, (error) => {
  console.error(`bench.mjs: ${error.stack || error.message}`);
  process.exitCode = 2;
});
