// Chromium and Firefox ESR killed (SIGKILL) in the middle of an exercise on
// trainer.html, then started again on the same profile: the history shows the
// interrupted attempt, its journal up to then, and debriefs it; at most a
// second of simulated time is lost. Real time, at ×1.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";

import { loadPackage, serveSite } from "./harness.mjs";

const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
const VIEW = { width: 988, height: 600, deviceScaleFactor: 1 };
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const firefox = process.env.FIREFOX || "/usr/bin/firefox-esr";

// A browser on a profile that outlives it (the harness's launch makes a
// profile of its own and removes it).
function launchOn(engine, profile) {
  const puppeteer = loadPackage("puppeteer-core");
  if (engine === "firefox") {
    return puppeteer.launch({
      browser: "firefox", protocol: "webDriverBiDi", executablePath: firefox, headless: true,
      userDataDir: profile, defaultViewport: null, protocolTimeout: 60000,
    });
  }
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-default-browser-check"];
  if ((process.getuid && process.getuid() === 0) || process.env.DOZATOR_BROWSER_NO_SANDBOX === "1")
    args.push("--no-sandbox");
  return puppeteer.launch({
    executablePath: chromium, headless: true, args, userDataDir: profile, defaultViewport: null,
    protocolTimeout: 60000,
  });
}

// The trainer's core as the page got it, for the test to read the truth.
function keepModule() {
  document.addEventListener("dozator-trainer-core", (event) => { window.__trainer = event.detail; });
}

async function openTrainer(browser, url) {
  const page = await browser.newPage();
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(error.message));
  await page.setViewport(VIEW);
  await page.evaluateOnNewDocument(keepModule);
  await page.goto(url + "trainer.html", { waitUntil: "load" });
  await page.waitForSelector("#Trainer.ready", { timeout: 20000 });
  return page;
}

for (const engine of ["chromium", "firefox"]) {
  test(`${engine} killed mid-exercise, the attempt is kept to within a second`, async () => {
    const profile = mkdtempSync(path.join(os.tmpdir(), "dozator-trainer-kill-"));
    const server = await serveSite();
    let browser = null;
    try {
      browser = await launchOn(engine, profile);
      let page = await openTrainer(browser, server.url);
      await page.evaluate(() => {
        document.getElementById("TraineeName").value = "Сидоров Илья";
        document.getElementById("ExerciseList").value = "whole-cycle";
        document.getElementById("StartExercise").click();
        document.getElementById("TaraPanel").click();
        document.getElementById("StartingPanel").click();
      });
      await sleep(4300);
      const atKill = await page.evaluate(() => JSON.parse(window.__trainer.ccall("tr_status", "string", [], [])));
      browser.process().kill("SIGKILL");
      await new Promise((resolve) => {
        if (browser.process().exitCode !== null || browser.process().signalCode !== null) resolve();
        else browser.process().once("exit", resolve);
      });
      browser = null;
      assert.ok(atKill.underWay && atKill.seconds >= 3, `under way at ${atKill.seconds} s`);

      browser = await launchOn(engine, profile);
      page = await openTrainer(browser, server.url);
      await page.waitForSelector("#HistoryList li");
      const history = await page.$$eval("#HistoryList li", (items) => items.map((li) => li.textContent));
      assert.equal(history.length, 1, history.join("\n"));
      assert.match(history[0], /Полный цикл дозирования — Сидоров Илья, .*: прервана/);
      await page.click("#HistoryList li button");
      await page.waitForFunction(() => !document.getElementById("TrainerDebrief").hidden);
      const seen = await page.evaluate(() => ({
        verdict: document.getElementById("DebriefVerdict").textContent,
        events: [...document.querySelectorAll("#JournalTable tbody tr")].map((r) => r.cells[3].textContent),
        plotPoints: document.querySelector("#DebriefPlot polyline").getAttribute("points")
          .split(" ").filter(Boolean).length,
        kinds: [...document.querySelectorAll("#DebriefFindings li[data-kind]")].map((li) => li.dataset.kind),
      }));
      assert.match(seen.verdict, /^Попытка прервана\./);
      assert.deepEqual(seen.events, ["Начало упражнения", "ТАРА", "ПУСК"]);
      // One sample a simulated second from 0: the last kept is at most one
      // second before the kill.
      const keptSeconds = seen.plotPoints - 1;
      assert.ok(keptSeconds >= atKill.seconds - 1 && keptSeconds <= atKill.seconds,
                `kept ${keptSeconds} s of ${atKill.seconds} s`);
      // Interrupted before the dose: the rest of the model is missing.
      assert.ok(seen.kinds.includes("omitted"), seen.kinds.join(" "));
      assert.deepEqual(page.errors, []);
      console.log(`${engine} killed at ${atKill.seconds} s of exercise time; ${keptSeconds} s kept`);
    } finally {
      if (browser) await browser.close();
      await server.close();
      rmSync(profile, { recursive: true, force: true });
    }
  });
}
