#!/usr/bin/env node
// A journal of 10,000 entries on trainer.html in headless Chromium: free
// work, 200 ТАРА given through the core every 0.3 s (the panel polling in
// between, as it does while the trainee works). Prints the WebAssembly
// memory, the JavaScript heap (after a collection) and the document's nodes
// before and after, and then, over 20 polls that each add one row, the
// page's task, script, layout and style time a poll (the console's ticks
// included). Targets: at most 5 MiB added, an update under 16 ms.
//
// Usage: node web/bench/trainer_journal.mjs [SITE_DIR] (default build-web/site)
import path from "node:path";
import { fileURLToPath } from "node:url";

import { launchBrowser, serveSite } from "../browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const siteDir = path.resolve(process.argv[2] || path.join(here, "../../build-web/site"));
const MiB = 1024 * 1024;
const POLLS = 20;

const server = await serveSite(siteDir);
const browser = await launchBrowser();
let ok = false;
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 988, height: 600 });
  await page.evaluateOnNewDocument(() => document.addEventListener("dozator-trainer-core",
    (event) => { Object.defineProperty(window, "__trainer", { value: event.detail }); }));
  await page.goto(server.url + "trainer.html", { waitUntil: "load" });
  await page.waitForSelector("#Trainer.ready");
  const cdp = await page.createCDPSession();
  const measure = async () => {
    await cdp.send("HeapProfiler.collectGarbage");
    return { wasm: await page.evaluate(() => window.__trainer.HEAPU8.length),
             heap: (await cdp.send("Runtime.getHeapUsage")).usedSize,
             nodes: (await page.metrics()).Nodes };
  };
  await page.evaluate(() => {
    document.getElementById("TraineeName").value = "Замер";
    document.getElementById("ExerciseList").value = "free-work";
    document.getElementById("StartExercise").click();
  });
  const before = await measure();
  const entries = await page.evaluate(async () => {
    const tare = () => window.__trainer.ccall("dz_command", null, ["string"], ["TaraPanel"]);
    for (let batch = 0; batch < 50; ++batch) {
      for (let i = 0; i < 200; ++i) tare();
      await new Promise((resolve) => setTimeout(resolve, 300));
    }
    return JSON.parse(window.__trainer.ccall("tr_status", "string", [], [])).entries;
  });
  const after = await measure();
  const m0 = await page.metrics();
  await page.evaluate(async (polls) => {
    for (let k = 0; k < polls; ++k) {
      window.__trainer.ccall("dz_command", null, ["string"], ["TaraPanel"]);
      await new Promise((resolve) => setTimeout(resolve, 260));
    }
  }, POLLS);
  const m1 = await page.metrics();
  const perPoll = (key) => ((m1[key] - m0[key]) / POLLS * 1000).toFixed(2);
  const added = (after.wasm + after.heap - before.wasm - before.heap) / MiB;
  console.log(`journal: ${entries} entries`);
  console.log(`WebAssembly memory ${(before.wasm / MiB).toFixed(2)} -> ${(after.wasm / MiB).toFixed(2)} MiB, ` +
              `JavaScript heap ${(before.heap / MiB).toFixed(2)} -> ${(after.heap / MiB).toFixed(2)} MiB, ` +
              `nodes ${before.nodes} -> ${after.nodes}: ${added.toFixed(2)} MiB added (target at most 5)`);
  console.log(`a poll adding one row, ms: task ${perPoll("TaskDuration")}, script ${perPoll("ScriptDuration")}, ` +
              `layout ${perPoll("LayoutDuration")}, style ${perPoll("RecalcStyleDuration")} (target under 16)`);
  ok = added <= 5 && Number(perPoll("TaskDuration")) < 16;
} finally {
  await browser.close();
  await server.close();
}
process.exit(ok ? 0 : 1);
