#!/usr/bin/env node
// The trainer's first frame against the console's: index.html at 604x487 and
// trainer.html at 988x487 (the same console and the trainer's panel beside
// it), alternated over 11 cold loads each in new contexts of one running
// Chromium, as web/bench.mjs loads the site. The frame is the latest
// Element Timing render time over what the page shows at rest (the
// console's pictures and texts, and on trainer.html the panel's heading),
// once the console is bound. Target: trainer.html's median at most 1.5 x
// index.html's. Exits 1 when the target is missed.
//
// Usage: node web/bench/trainer_frame.mjs [SITE_DIR] (default build-web/site)
import path from "node:path";
import { fileURLToPath } from "node:url";
import { loadavg } from "node:os";

import { serveSite } from "../browser.mjs";
import { launchForContexts, loadInContext, WIDTH } from "./loads.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const siteDir = path.resolve(process.argv[2] || path.join(here, "../../build-web/site"));
const LOADS = 11;
const PANEL_WIDTH = 384;
const TARGET = 1.5;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const server = await serveSite(siteDir);
const browser = await launchForContexts();
const frames = { index: [], trainer: [] };
const steps = { index: [], trainer: [] };
try {
  // One load of each first, not counted: the browser's own warm-up.
  await loadInContext(browser, server.url, { console_: true });
  for (let i = 0; i < LOADS; ++i) {
    const index = await loadInContext(browser, server.url, { console_: true });
    frames.index.push(index.frame);
    steps.index.push(index.steps);
    const trainer = await loadInContext(browser, server.url + "trainer.html",
                                        { console_: true, width: WIDTH + PANEL_WIDTH });
    if (!trainer.shown.includes("trainer-heading")) throw new Error("the trainer's panel is not shown");
    frames.trainer.push(trainer.frame);
    steps.trainer.push(trainer.steps);
  }
} finally {
  await browser.close();
  await server.close();
}
const index = median(frames.index), trainer = median(frames.trainer);
const ratio = trainer / index;
console.log(`load average ${loadavg().map((v) => v.toFixed(2)).join(" ")}`);
console.log(`first frame, median of ${LOADS}: index.html ${index.toFixed(1)} ms, ` +
            `trainer.html ${trainer.toFixed(1)} ms: ${ratio.toFixed(2)} x (target at most ${TARGET} x)`);
console.log(`index.html: ${frames.index.map((v) => v.toFixed(0)).join(" ")}`);
console.log(`trainer.html: ${frames.trainer.map((v) => v.toFixed(0)).join(" ")}`);
// Where the time to the frame goes (loads.mjs names the steps), medians.
for (const page of ["index", "trainer"]) {
  const named = Object.keys(steps[page][0]).map((step) => {
    const values = steps[page].map((s) => s[step]).filter((v) => v !== null);
    return `${step} ${values.length ? median(values).toFixed(0) : "-"}`;
  });
  console.log(`${page}.html steps, medians in ms: ${named.join(", ")}`);
}
process.exit(ratio <= TARGET ? 0 : 1);
