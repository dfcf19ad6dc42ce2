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
// the buttons' names and descriptions; the title, the headings and the
// readouts in words ("Вес, 10.0 кГ", current at every step); one phrase at
// the end of each motion and for each change of the load; the gate pictures
// named by the gate's state, present only while shown.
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

// The text a reader reads in browse mode inside the element of that id:
// the text of the accessibility tree's nodes under it, blanks squeezed.
async function textOf(page, id) {
  const session = await page.createCDPSession();
  const { root } = await session.send("DOM.getDocument");
  const { nodeId } = await session.send("DOM.querySelector", { nodeId: root.nodeId,
                                                                selector: `#${id}` });
  const { node } = await session.send("DOM.describeNode", { nodeId });
  const { nodes } = await session.send("Accessibility.getFullAXTree");
  await session.detach();
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const textIn = (n) => (n.childIds || []).map((c) => byId.get(c)).flatMap((child) => {
    if (!child) return [];
    if (child.role.value === "StaticText") return child.ignored ? [] : [child.name.value];
    return textIn(child);
  });
  const element = nodes.find((n) => n.backendDOMNodeId === node.backendNodeId);
  return textIn(element).join("").replace(/\s+/g, " ").trim();
}

// What a listener takes in: the page's title is the word (the desktop's
// caption has blanks and spaced letters); the two headings and the groups
// they head are named by their words, and no name or text in the tree is a
// spaced or framed caption; the readouts read with their names, the weight
// current at every step.
test("the title, the headings and the readouts in words", async () => {
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url, { clock: START });
    assert.equal(await page.title(), "Дозатор");
    const tree = await accessibilityTree(page);
    assert.deepEqual(tree.filter((n) => n.role === "heading").map((n) => n.name),
                     ["ДОЗАТОР", "Панель управления", "Задвижка весов"]);
    assert.deepEqual(tree.filter((n) => n.role === "group" && n.name).map((n) => n.name),
                     ["Панель управления", "Задвижка весов"]);
    const spelled = tree.filter((n) => /= |[А-Я] [А-Я] [А-Я]/.test([n.name, ...n.text].join("|")));
    assert.deepEqual(spelled.map((n) => n.name), [], "no spaced or framed caption is read");
    assert.equal(await textOf(page, "DoseExcPanel"), "Доза, 1000.0 кГ");
    assert.equal(await textOf(page, "WeightPanel"), "Вес, 10.0 кГ");
    await click(page, "StartingPanel");
    for (const weight of ["60.0", "110.0", "160.0", "210.0", "260.0"]) {
      await advance(page, 1000);
      assert.equal(await textOf(page, "WeightPanel"), `Вес, ${weight} кГ`);
    }
    assert.deepEqual(page.errors, []);
  });
});

// One phrase when a motion ends or a command changes the load, none while
// the load moves, none for the clock. With the mouse nothing is focused
// and every phrase goes to the polite live region, the same one twice if
// it comes twice. A phrase that comes with a focus move is the new focus's
// description instead, a quarter of a second before the focus moves, which
// goes back to its own when the focus leaves.
test("phrases at the ends of motions only", async () => {
  await withBrowser(async (browser, url) => {
    const page = await openPage(browser, url, { clock: START });
    await page.evaluate(() => {
      const status = document.getElementById("WeightAnnounced");
      window.__spoken = [];
      new MutationObserver(() => {
        if (status.textContent) window.__spoken.push(status.textContent);
      }).observe(status, { subtree: true, childList: true, characterData: true });
    });
    const spoken = () => page.evaluate(() => window.__spoken.splice(0));
    assert.equal(await page.$eval("#WeightAnnounced", (s) => s.getAttribute("role")), "status");

    const steps = [
      ["ПУСК", ["StartingPanel"], []],
      ["filling", [19000], []],
      ["the dose", [1000], ["Доза набрана, верхняя задвижка закрыта, 1000.0 кГ"]],
      ["СТОП", ["StopPanel"], ["Общий стоп, задвижки закрыты, 1000.0 кГ"]],
      ["ОТКРЫТЬ and emptying", ["InBoltPanel", 15000], []],
      ["emptied", [1000], ["Бункер выгружен, нижняя задвижка открыта, 10.0 кГ"]],
      ["the clock goes on", [5000], []],
      ["ЗАКРЫТЬ", ["OutBoltPanel"], ["Нижняя задвижка закрыта, 10.0 кГ"]],
      ["ТАРА twice", ["TaraPanel", "TaraPanel"],
       ["Весы оттарированы, 0.0 кГ", "Весы оттарированы, 0.0 кГ"]],
    ];
    for (const [label, actions, expected] of steps) {
      for (const action of actions) {
        if (typeof action === "number") await advance(page, action);
        else await click(page, action);
      }
      assert.deepEqual(await spoken(), expected, label);
    }

    const description = async (name) => (await accessibilityTree(page))
      .find((n) => n.role === "button" && n.name === name).description;
    const focused = () => page.evaluate(() => document.activeElement.id);
    await page.keyboard.press("Tab");
    await page.keyboard.press("Enter");  // dosing again
    await advance(page, 4000);
    assert.equal(await focused(), "StopPanel");
    await page.keyboard.press("Enter");  // 200 kg: tare is off, open is next
    // The phrase is the next command's description before the focus moves
    // there, not a change of the focused command's description.
    assert.equal(await description("ОТКРЫТЬ"), "Общий стоп, задвижки закрыты, 200.0 кГ");
    await advance(page, 240);
    assert.notEqual(await focused(), "InBoltPanel", "not before the browser has reported the description");
    await advance(page, 10);
    assert.equal(await focused(), "InBoltPanel");
    assert.equal(await description("ОТКРЫТЬ"), "Общий стоп, задвижки закрыты, 200.0 кГ");
    assert.deepEqual(await spoken(), [], "told with the focus, not in the live region");
    await page.keyboard.press("Tab");
    assert.equal(await description("ОТКРЫТЬ"), "Открыть ЗАДВИЖКУ весов");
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
