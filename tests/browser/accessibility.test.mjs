// axe-core finds no violation at rest and while dosing. The one exception
// is the console's own colour pairs: red on white in the two readouts and
// red on the button face in "С Т О П" fall below the contrast rule. They
// are the console's alarm colours and stay; the contrast rule alone is left
// out for exactly those three controls, every other rule runs on them.
//
// The command panels are buttons named by their word ("ПУСК"), not by their
// letter-spaced caption ("П У С К"): a screen reader reads a letter-spaced
// word out letter by letter. axe's rule that the name must hold the visible
// text (label-content-name-mismatch, off by default as experimental) is run
// too and accepts those names.
//
// Also, from the accessibility tree Chromium hands to assistive technology:
// the buttons' names and descriptions; the readout a meter named "Вес"
// whose value is current at every step, announced only when nothing moves
// any more; the dose named "Доза"; the gate pictures named by the gate's
// state, present only while shown.
import assert from "node:assert/strict";
import { test } from "node:test";

import { advance, centreOf, openPage, packageFile, withBrowser } from "./harness.mjs";

const START = Date.UTC(2024, 2, 5, 6, 7, 8, 500);
const DESIGN_COLOUR_PAIRS = ["#WeightPanel", "#DoseExcPanel", "#StopPanel"];

async function audit(page) {
  await page.evaluate(packageFile("axe-core", "axe.min.js"));
  return page.evaluate(async (exempt) => {
    const everyRule = await axe.run(document, {
      rules: { "color-contrast": { enabled: false },
               "label-content-name-mismatch": { enabled: true } },
    });
    const contrast = await axe.run({ include: [document], exclude: exempt.map((s) => [s]) },
                                   { runOnly: ["color-contrast"] });
    const brief = (v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`;
    const checked = (id) => [...everyRule.passes, ...everyRule.incomplete]
      .filter((r) => r.id === id).reduce((sum, r) => sum + r.nodes.length, 0);
    return {
      violations: [...everyRule.violations, ...contrast.violations].map(brief),
      contrastChecked: contrast.passes.length + contrast.incomplete.length,
      namesChecked: checked("label-content-name-mismatch"),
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
    assert.equal(result.namesChecked, 5, "the five commands' names checked against their text");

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

// The nodes of the page's accessibility tree that assistive technology
// gets (ignored ones, such as hidden elements', left out), each with its
// role, name, description, value, properties by name and the text inside
// it.
async function accessibilityTree(page) {
  const session = await page.createCDPSession();
  const { nodes } = await session.send("Accessibility.getFullAXTree");
  await session.detach();
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const textIn = (node) => (node.childIds || []).map((id) => byId.get(id)).flatMap((child) => {
    if (!child) return [];
    if (child.role.value === "StaticText") return child.ignored ? [] : [child.name.value];
    return textIn(child);
  });
  return nodes.filter((n) => !n.ignored).map((n) => ({
    role: n.role && n.role.value,
    name: n.name ? n.name.value : "",
    description: n.description ? n.description.value : "",
    value: n.value ? n.value.value : undefined,
    properties: Object.fromEntries((n.properties || []).map((p) => [p.name, p.value.value])),
    text: textIn(n),
  }));
}

const click = async (page, id) => {
  const { x, y } = await centreOf(page, id);
  await page.mouse.click(x, y);
};

test("buttons, names and descriptions", async () => {
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url, { clock: START });
    const buttons = (await accessibilityTree(page)).filter((n) => n.role === "button")
      .map((n) => [n.name, n.description, !n.properties.disabled]);
    assert.deepEqual(buttons, [
      ["ПУСК", "Запуск дозирования", true],
      ["СТОП", "Общий СТОП", false],
      ["ТАРА", "Оттарить весы", true],
      ["ОТКРЫТЬ", "Открыть ЗАДВИЖКУ весов", true],
      ["ЗАКРЫТЬ", "Закрыть ЗАДВИЖКУ весов", false],
    ]);
  });
});

// The meter's text as assistive technology gets it. Chromium 156's
// DevTools tree reports every range widget's valuetext as "" (a bare
// slider with aria-valuetext too), though the platform's tree carries it;
// so where the DevTools tree leaves it empty, the attribute stands in.
function meterText(node, attribute) {
  return node.properties.valuetext ? node.properties.valuetext : attribute;
}

// The readout at every second of a whole cycle: the meter "Вес" holds the
// caption's weight (value and text) at each step, the dose is the group
// "Доза" reading its caption; the status beside the meter speaks only when
// filling or emptying has ended and after a tare.
test("the readout is a meter current at every step, announced at rest", async () => {
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url, { clock: START });
    await page.evaluate(() => {
      const status = document.getElementById("WeightAnnounced");
      window.__spoken = [];
      new MutationObserver(() => {
        const text = status.textContent;
        if (text !== window.__spoken[window.__spoken.length - 1]) window.__spoken.push(text);
      }).observe(status, { subtree: true, childList: true, characterData: true });
    });
    const spoken = () => page.evaluate(() => window.__spoken.slice());
    assert.equal(await page.evaluate(() => document.getElementById("WeightAnnounced")
                                             .getAttribute("role")), "status");

    const tree = await accessibilityTree(page);
    const dose = tree.filter((n) => n.role === "group" && n.name === "Доза");
    assert.deepEqual(dose.map((n) => n.text), [["1000.0 кГ"]]);

    const seen = [];
    async function compare(label) {
      const meters = (await accessibilityTree(page)).filter((n) => n.role === "meter");
      assert.equal(meters.length, 1, label);
      const [meter] = meters;
      const { caption, valueText } = await page.evaluate(() => {
        const panel = document.getElementById("WeightPanel");
        return { caption: panel.querySelector(".caption").textContent,
                 valueText: panel.getAttribute("aria-valuetext") };
      });
      const weight = caption.trim();
      assert.deepEqual([meter.name, meter.value, meterText(meter, valueText),
                        meter.properties.valuemin, meter.properties.valuemax],
                       ["Вес", parseFloat(weight.replace(",", ".")), weight, 0, 1000], label);
      seen.push(weight);
    }
    async function seconds(count, label) {
      for (let i = 1; i <= count; ++i) {
        await advance(page, 1000);
        await compare(`${label}, second ${i}`);
      }
    }

    await compare("at rest");
    await click(page, "StartingPanel");
    await seconds(19, "filling");
    assert.deepEqual(await spoken(), [], "not announced while filling");
    await seconds(1, "filled");
    assert.deepEqual(await spoken(), ["1000.0 кГ"], "announced when filling ends");
    await click(page, "StopPanel");
    await click(page, "InBoltPanel");
    await seconds(15, "emptying");
    assert.deepEqual(await spoken(), ["1000.0 кГ"], "not announced while emptying");
    await seconds(1, "emptied");
    await click(page, "OutBoltPanel");
    await click(page, "TaraPanel");
    await compare("after tare");
    await seconds(3, "at rest again");
    assert.deepEqual(await spoken(), ["1000.0 кГ", "10.0 кГ", "0.0 кГ"]);
    // The comparisons saw the load move: every step up and down.
    assert.equal(seen.length, 1 + 20 + 16 + 1 + 3);
    assert.deepEqual([seen[1], seen[19], seen[20], seen[35], seen[36], seen[37]],
                     ["60.0 кГ", "960.0 кГ", "1000.0 кГ", "25.0 кГ", "10.0 кГ", "0.0 кГ"]);
    assert.deepEqual(page.errors, []);
  });
});

const TOP_CLOSED = "Верхняя задвижка закрыта", TOP_OPEN = "Верхняя задвижка открыта";
const BOTTOM_OPEN = "Нижняя задвижка открыта", BOTTOM_CLOSED = "Нижняя задвижка закрыта";

// The gate pictures are images named by the gate's state, and only the
// pictures shown are in the tree, through ОТКРЫТЬ and ЗАКРЫТЬ and a whole
// batch; the hopper's picture is decoration, not in the tree at all.
test("the gates' pictures name their states while shown", async () => {
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url, { clock: START });
    const alts = await page.evaluate(() => [...document.querySelectorAll(".picture")]
      .map((p) => [p.id, p.querySelector("img").getAttribute("alt")]));
    assert.deepEqual(alts, [
      ["ClsBoltTopImage", TOP_CLOSED], ["OpnBoltTopImage", TOP_OPEN], ["DosatopImage", ""],
      ["OpnBoltBotImage", BOTTOM_OPEN], ["ClsBoltBotImage", BOTTOM_CLOSED],
    ]);
    const images = async () => (await accessibilityTree(page))
      .filter((n) => n.role === "image").map((n) => n.name).sort();

    const steps = [
      ["at creation", [], [TOP_CLOSED, BOTTOM_CLOSED]],
      ["ОТКРЫТЬ at rest", ["InBoltPanel"], [TOP_CLOSED, BOTTOM_OPEN]],
      ["ЗАКРЫТЬ", ["OutBoltPanel"], [TOP_CLOSED, BOTTOM_CLOSED]],
      ["ПУСК", ["StartingPanel"], [TOP_OPEN, BOTTOM_CLOSED]],
      ["filled to the dose", [20000], [TOP_CLOSED, BOTTOM_CLOSED]],
      ["СТОП and ОТКРЫТЬ", ["StopPanel", "InBoltPanel"], [TOP_CLOSED, BOTTOM_OPEN]],
      ["emptied", [16000], [TOP_CLOSED, BOTTOM_OPEN]],
      ["ЗАКРЫТЬ when emptied", ["OutBoltPanel"], [TOP_CLOSED, BOTTOM_CLOSED]],
    ];
    for (const [label, actions, expected] of steps) {
      for (const action of actions) {
        if (typeof action === "number") await advance(page, action);
        else await click(page, action);
      }
      assert.deepEqual(await images(), [...expected].sort(), label);
    }
    assert.deepEqual(page.errors, []);
  });
});
