// While the core is not ready, the status bar's first part says that the
// console is still loading; once it works, the part is empty again, as at
// rest. The core's script is held back by the server until the test lets
// it go. Run in the engine DOZATOR_ENGINE (default chromium).
import assert from "node:assert/strict";
import http from "node:http";
import { test } from "node:test";

import { createServer } from "../../web/serve.mjs";
import { launchEngine } from "./engines.mjs";
import { siteDir } from "./harness.mjs";

const engineName = process.env.DOZATOR_ENGINE || "chromium";
const LOADING = "Загрузка…";
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The site, with the core's script sent only once release() is called.
async function serveHoldingCore() {
  const files = createServer(siteDir).listeners("request")[0];
  let release;
  const released = new Promise((resolve) => { release = resolve; });
  const server = http.createServer((request, response) => {
    const { pathname } = new URL(request.url, "http://localhost");
    if (pathname === "/core/dozator_core.js") released.then(() => files(request, response));
    else files(request, response);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    release,
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    }),
  };
}

// The first part's text box on screen, its face colour, and the sign.
const firstPart = () => {
  const text = document.querySelector("#StatusPanel0 .status-text");
  const box = text.getBoundingClientRect();
  const sign = document.getElementById("Loading");
  const grip = document.querySelector(".size-grip").getBoundingClientRect();
  const face = getComputedStyle(text).backgroundColor.match(/\d+/g).slice(0, 3)
    .map((v) => Number(v).toString(16).padStart(2, "0")).join("");
  return {
    box: { left: Math.ceil(box.left), top: Math.ceil(box.top),
           right: Math.floor(box.right), bottom: Math.floor(box.bottom) },
    face: "#" + face,
    grip: Math.floor(grip.left),
    sign: sign && sign.getClientRects().length > 0 ? sign.textContent : null,
    bound: document.querySelector(".window.ready") !== null,
    text: text.textContent,
  };
};

// The pixels of the part's text box that are not its face, on screen (the
// part runs on past a narrow window's edge, under the size grip).
function inked(shot, { box, face, grip }) {
  let count = 0;
  for (let y = box.top; y < Math.min(box.bottom, shot.height); ++y) {
    for (let x = box.left; x < Math.min(box.right, shot.width, grip); ++x) {
      const i = (y * shot.width + x) * 4;
      const colour = "#" + [0, 1, 2].map((k) => shot.data[i + k].toString(16).padStart(2, "0")).join("");
      if (colour !== face) ++count;
    }
  }
  return count;
}

test(`${engineName}: the sign of loading while the core loads, and an empty part once it works`,
     async () => {
  const engine = await launchEngine(engineName);
  const server = await serveHoldingCore();
  try {
    const page = await engine.openUrl(server.url);
    await sleep(1500);  // the first frame out and the core asked for
    const loading = await page.evaluate(firstPart);
    assert.equal(loading.bound, false, "the core is held back");
    assert.equal(loading.sign, LOADING);
    const ink = inked(await page.screenshot(), loading);
    assert.ok(ink > 20, `the sign is drawn: ${ink} pixels of ink`);

    server.release();
    const end = Date.now() + 20000;
    let ready = await page.evaluate(firstPart);
    while (!ready.bound && Date.now() < end) {
      await sleep(100);
      ready = await page.evaluate(firstPart);
    }
    assert.equal(ready.bound, true, "bound once released");
    assert.equal(ready.sign, null, "no sign once the console works");
    await page.evaluate(() => new Promise((resolve) =>
      requestAnimationFrame(() => requestAnimationFrame(resolve))));
    assert.equal(inked(await page.screenshot(), ready), 0, "the part is its bare face, as at rest");
    console.log(`${engineName}: ${ink} pixels of the sign while loading, none once bound`);
    await page.close();
  } finally {
    server.release();
    await engine.close();
    await server.close();
  }
});
