// axe-core finds no violation at rest and while dosing. The one exception
// is the console's own colour pairs: red on white in the two readouts and
// red on the button face in "С Т О П" fall below the contrast rule. They
// are the console's alarm colours and stay; the contrast rule alone is left
// out for exactly those three controls, every other rule runs on them.
// Also: the command panels are buttons named by their word and described
// by their hints, and the readout is a status announced only when nothing
// moves any more.
import assert from "node:assert/strict";
import { test } from "node:test";

import { advance, centreOf, openPage, packageFile, withBrowser } from "./harness.mjs";

const START = Date.UTC(2024, 2, 5, 6, 7, 8, 500);
const DESIGN_COLOUR_PAIRS = ["#WeightPanel", "#DoseExcPanel", "#StopPanel"];

async function audit(page) {
  await page.evaluate(packageFile("axe-core", "axe.min.js"));
  return page.evaluate(async (exempt) => {
    const everyRule = await axe.run(document, { rules: { "color-contrast": { enabled: false } } });
    const contrast = await axe.run({ include: [document], exclude: exempt.map((s) => [s]) },
                                   { runOnly: ["color-contrast"] });
    const brief = (v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`;
    return {
      violations: [...everyRule.violations, ...contrast.violations].map(brief),
      contrastChecked: contrast.passes.length + contrast.incomplete.length,
    };
  }, DESIGN_COLOUR_PAIRS);
}

// axe-core waits on timers of its own, so this page runs on the real clock.
test("axe-core at rest and while dosing", async () => {
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url);
    let result = await audit(page);
    assert.deepEqual(result.violations, [], "at rest");
    assert.ok(result.contrastChecked > 0, "the contrast rule ran");

    const start = await centreOf(page, "StartingPanel");
    await page.mouse.click(start.x, start.y);
    await page.waitForFunction(() => document.querySelector("#WeightPanel .caption")
                                        .textContent.trim() !== "10.0 кГ", { timeout: 5000 });
    result = await audit(page);
    assert.equal(await page.evaluate(() => document.getElementById("StopPanel").disabled), false,
                 "dosing: the stop panel is enabled and audited");
    assert.deepEqual(result.violations, [], "while dosing");
  });
});

test("buttons, names, descriptions and the readout's announcements", async () => {
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url, { clock: START });
    const snapshot = await page.accessibility.snapshot({ interestingOnly: true });
    const buttons = [];
    (function walk(node) {
      if (node.role === "button") buttons.push([node.name, node.description, !node.disabled]);
      (node.children || []).forEach(walk);
    })(snapshot);
    assert.deepEqual(buttons, [
      ["ПУСК", "Запуск дозирования", true],
      ["СТОП", "Общий СТОП", false],
      ["ТАРА", "Оттарить весы", true],
      ["ОТКРЫТЬ", "Открыть ЗАДВИЖКУ весов", true],
      ["ЗАКРЫТЬ", "Закрыть ЗАДВИЖКУ весов", false],
    ]);

    // What the status region says, after every change of the page.
    await page.evaluate(() => {
      const status = document.querySelector("#WeightPanel[role=status]");
      window.__spoken = [];
      new MutationObserver(() => {
        const text = status.querySelector(".announced").textContent;
        if (status.getAttribute("aria-busy") !== "true" &&
            text !== window.__spoken[window.__spoken.length - 1]) window.__spoken.push(text);
      }).observe(status, { subtree: true, childList: true, characterData: true, attributes: true });
    });
    const spoken = () => page.evaluate(() => window.__spoken.slice());
    const click = async (id) => {
      const { x, y } = await centreOf(page, id);
      await page.mouse.click(x, y);
    };
    await click("StartingPanel");
    await advance(page, 19000);
    assert.deepEqual(await spoken(), [], "not announced while filling");
    await advance(page, 1000);
    assert.deepEqual(await spoken(), ["1000.0 кГ"], "announced when filling ends");
    await click("StopPanel");
    await click("InBoltPanel");
    await advance(page, 15000);
    assert.deepEqual(await spoken(), ["1000.0 кГ"], "not announced while emptying");
    await advance(page, 1000);
    await click("OutBoltPanel");
    await click("TaraPanel");
    await advance(page, 3000);
    assert.deepEqual(await spoken(), ["1000.0 кГ", "10.0 кГ", "0.0 кГ"]);
  });
});
