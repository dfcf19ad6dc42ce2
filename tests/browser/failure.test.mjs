// What the operator reads when the console cannot work, in Russian: with
// scripts off, the notice over the console; with a file of the core or the
// font missing or damaged, an alert naming the file and the reason, and
// commands that stay inert; with a picture missing, an alert naming it
// once while the console works on. Each damaged site is a copy of the
// built one, opened in a fresh browser context (nothing cached).
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { test } from "node:test";

import { serveSite as serveDir } from "../../web/browser.mjs";
import {
  advance, centreOf, commands, launchBrowser, openPage, records, serveSite, siteDir,
} from "./harness.mjs";

const START = Date.UTC(2024, 2, 5, 6, 7, 8, 500);
const NO_SCRIPT = "Для работы дозатора нужен JavaScript. Включите его в настройках браузера " +
                  "и обновите страницу.";
const coreFailure = (file) => `Не удалось загрузить дозатор: «${file}». Обновите страницу; ` +
                              "если не поможет, проверьте, что все файлы сайта на месте.";
const pictureFailure = (file) => `Не удалось загрузить рисунок «${file}». Дозатор работает и без ` +
                                 "него; обновите страницу, а если не поможет, проверьте, что все " +
                                 "файлы сайта на месте.";

const remove = (file) => (dir) => rmSync(path.join(dir, file));
const CORE_CASES = [
  ["the core's script missing", "core/dozator_core.js", remove("core/dozator_core.js")],
  ["the core's WebAssembly missing", "core/dozator_core.wasm", remove("core/dozator_core.wasm")],
  ["the core's WebAssembly cut short", "core/dozator_core.wasm", (dir) => {
    const file = path.join(dir, "core/dozator_core.wasm");
    writeFileSync(file, readFileSync(file).subarray(0, 100));
  }],
  ["the font missing", "fonts/dozator-console-sans-bold.woff2",
   remove("fonts/dozator-console-sans-bold.woff2")],
];
const PICTURES = ["cls_bolt_top", "opn_bolt_top", "dosatop", "opn_bolt_bot", "cls_bolt_bot"];

// A copy of the site with `damage` done to it, served, for one body.
async function withDamagedSite(damage, body) {
  const dir = mkdtempSync(path.join(os.tmpdir(), "dozator-damaged-"));
  try {
    cpSync(siteDir, dir, { recursive: true });
    damage(dir);
    await body(dir);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

async function withServed(dir, body) {
  const server = await serveDir(dir);
  try {
    await body(server.url);
  } finally {
    await server.close();
  }
}

const occurrences = (text, part) => text.split(part).length - 1;

// The core failed to load: the alert's two lines, over the console, and
// a console that never binds and takes no command.
async function assertCoreFailure(page, file, label) {
  await page.waitForSelector("#Failure", { visible: true, timeout: 20000 });
  await new Promise((resolve) => setTimeout(resolve, 1000));  // no late binding either
  const state = await page.evaluate(() => {
    const failure = document.getElementById("Failure");
    const text = failure.querySelector(".failure-text");
    const detail = failure.querySelector(".failure-detail");
    const box = text.getBoundingClientRect();
    const onTop = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return {
      role: failure.getAttribute("role"),
      text: text.textContent,
      detail: detail.textContent.trim(),
      secondLine: detail.getBoundingClientRect().top >= box.bottom - 0.5,
      onTop: Boolean(onTop && onTop.closest("#Failure")),
      ready: document.querySelector(".window.ready") !== null,
    };
  });
  assert.equal(state.role, "alert", label);
  assert.equal(state.text, coreFailure(file), label);
  assert.ok(state.detail.length > 0 && state.detail !== state.text, `${label}: detail "${state.detail}"`);
  // The browser's or the core's own words, not the compiler's advice.
  assert.doesNotMatch(state.detail, /ASSERTIONS|Build with/, `${label}: detail "${state.detail}"`);
  assert.ok(state.secondLine, `${label}: the detail on a line of its own`);
  assert.ok(state.onTop, `${label}: the alert is over the console`);
  assert.equal(state.ready, false, `${label}: not bound`);
  console.log(`${label}: ${state.detail}`);

  // A click with the mouse, and one from assistive technology: nothing.
  const before = await records(page);
  const start = await centreOf(page, "StartingPanel");
  await page.mouse.click(start.x, start.y);
  await page.$eval("#StartingPanel", (button) => button.click());
  await new Promise((resolve) => setTimeout(resolve, 1500));
  const after = await records(page);
  assert.deepEqual([after.caption, after.start, after.stop], [before.caption, before.start, before.stop],
                   `${label}: the console did not start`);
}

test("with scripts off, the notice over the console", async () => {
  const server = await serveSite();
  const browser = await launchBrowser();
  try {
    const page = await openPage(browser, server.url, { scripts: false });
    const state = await page.evaluate(() => {
      const notice = document.querySelector(".no-script");
      if (!notice) return null;
      const r = notice.getBoundingClientRect();
      const onTop = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      return { text: notice.textContent, size: r.width > 0 && r.height > 0,
               onTop: Boolean(onTop && onTop.closest(".no-script")) };
    });
    assert.deepEqual(state, { text: NO_SCRIPT, size: true, onTop: true });
  } finally {
    await browser.close();
    await server.close();
  }
});

test("a file of the core or the font missing or damaged", async () => {
  const browser = await launchBrowser();
  try {
    for (const [label, file, damage] of CORE_CASES) {
      await withDamagedSite(damage, (dir) => withServed(dir, async (url) => {
        const context = await browser.createBrowserContext();
        try {
          // Not waiting for the binding that does not come.
          const page = await openPage(context, url, { holdCore: Promise.resolve() });
          await assertCoreFailure(page, file, label);
          assert.deepEqual(await commands(page), [], `${label}: no command`);
          assert.deepEqual(page.outsideRequests, [], label);
        } finally {
          await context.close();
        }
      }));
    }
  } finally {
    await browser.close();
  }
});

test("from disk, the core with its WebAssembly embedded missing", async () => {
  const browser = await launchBrowser();
  try {
    await withDamagedSite(remove("core/dozator_core_embedded.js"), async (dir) => {
      // The harness keeps a page from disk inside the built site; this
      // copy lies elsewhere, so the page is opened without it.
      const page = await browser.newPage();
      await page.setViewport({ width: 604, height: 487 });
      await page.goto(pathToFileURL(path.join(dir, "index.html")).href, { waitUntil: "load" });
      await assertCoreFailure(page, "core/dozator_core_embedded.js", "from disk");
    });
  } finally {
    await browser.close();
  }
});

test("a picture missing", async () => {
  const browser = await launchBrowser();
  try {
    for (const name of PICTURES) {
      const file = `pictures/${name}.png`;
      await withDamagedSite(remove(file), (dir) => withServed(dir, async (url) => {
        const context = await browser.createBrowserContext();
        try {
          const page = await openPage(context, url, { clock: START });
          await page.waitForSelector("#PictureFailure", { visible: true, timeout: 10000 });
          const alert = () => page.evaluate(() => {
            const element = document.getElementById("PictureFailure");
            return { role: element.getAttribute("role"), text: element.textContent };
          });
          const first = await alert();
          assert.equal(first.role, "alert", name);
          assert.equal(first.text.trim(), pictureFailure(file), name);

          // The console works: start fills, open shows the other gate
          // pictures; the picture is still named once.
          const start = await centreOf(page, "StartingPanel");
          await page.mouse.click(start.x, start.y);
          await advance(page, 1000);
          assert.equal((await records(page)).caption, "  60.0 кГ", name);
          const open = await centreOf(page, "InBoltPanel");
          await page.mouse.click(open.x, open.y);
          await advance(page, 3000);
          assert.deepEqual(await commands(page), ["StartingPanel", "InBoltPanel"], name);
          const later = await alert();
          assert.equal(occurrences(later.text, pictureFailure(file)), 1, `${name}: named once`);
          assert.equal(later.text.trim(), pictureFailure(file), `${name}: no other picture named`);
        } finally {
          await context.close();
        }
      }));
    }
  } finally {
    await browser.close();
  }
});
