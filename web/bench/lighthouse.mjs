// Lighthouse (pinned in web/bench/package.json) against the served site: its
// default configuration, the mobile preset with simulated throttling, each
// run in a browser launched for it alone by web/browser.mjs, which
// Lighthouse drives through the browser's debugging port.

import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

import { launchBrowser } from "../browser.mjs";

export const CATEGORIES = ["performance", "accessibility", "best-practices", "seo"];
const METRICS = ["first-contentful-paint", "largest-contentful-paint", "speed-index",
                 "total-blocking-time", "cumulative-layout-shift"];

const here = path.dirname(fileURLToPath(import.meta.url));
// Lighthouse has a package file of its own (web/bench/package.json), apart
// from the tests' packages in web/: only the benchmark needs it.
const nodePrefix = path.resolve(process.env.DOZATOR_LIGHTHOUSE_PREFIX || here);

// Lighthouse is an ES module only, which require() (browser.mjs's
// loadPackage) cannot load: it is found where require would find it and
// imported.
export async function loadLighthouse() {
  let file;
  try {
    file = createRequire(path.join(nodePrefix, "package.json")).resolve("lighthouse");
  } catch (error) {
    throw new Error(`the npm package lighthouse is missing under ${nodePrefix}/node_modules ` +
                    `(run npm ci there): ${error.message}`);
  }
  const version = createRequire(file)("../package.json").version;
  return { lighthouse: (await import(pathToFileURL(file).href)).default, version };
}

// The audits of a category that did not pass: scored below 1, or that
// could not run.
function failingAudits(lhr, category) {
  return lhr.categories[category].auditRefs
    .map((ref) => lhr.audits[ref.id])
    .filter((audit) => audit.scoreDisplayMode === "error" ||
                       (audit.score !== null && audit.score < 1 &&
                        audit.scoreDisplayMode !== "informative" &&
                        audit.scoreDisplayMode !== "manual" &&
                        audit.scoreDisplayMode !== "notApplicable"))
    .map((audit) => audit.scoreDisplayMode === "error" ? `${audit.id} (error)` : audit.id);
}

// One result per run: each category's score and failing audits, the
// metrics' values, Lighthouse's warnings and its CPU benchmark index.
export async function runLighthouse({ lighthouse, version }, url, runs) {
  const results = [];
  for (let i = 0; i < runs; ++i) {
    const browser = await launchBrowser();
    try {
      const port = Number(new URL(browser.wsEndpoint()).port);
      const result = await lighthouse(url, { port, logLevel: "error", output: "json",
                                             onlyCategories: CATEGORIES });
      const lhr = result.lhr;
      if (lhr.runtimeError) throw new Error(`Lighthouse: ${lhr.runtimeError.message}`);
      results.push({
        scores: Object.fromEntries(CATEGORIES.map((c) => [c, lhr.categories[c].score])),
        failing: Object.fromEntries(CATEGORIES.map((c) => [c, failingAudits(lhr, c)])),
        metrics: Object.fromEntries(METRICS.map((m) => [m, lhr.audits[m].numericValue])),
        warnings: lhr.runWarnings,
        benchmarkIndex: lhr.environment.benchmarkIndex,
      });
    } finally {
      await browser.close();
    }
  }
  return { version, results };
}
