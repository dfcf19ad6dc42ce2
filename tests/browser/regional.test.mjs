// The regional reader turns what Intl writes for a language into the
// patterns, designators and names the core takes. Run on Node's Intl,
// which shares its data (ICU) with the browser.
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { test } from "node:test";

const require = createRequire(import.meta.url);
const regional = require("../../web/regional.js");

const CASES = [
  { language: "ru-RU", decimal: ",", date: "dd.MM.yyyy", time: "HH:mm:ss",
    months: ["янв.", "январь"], days: ["вс", "воскресенье"] },
  { language: "en-US", decimal: ".", date: "M/d/yy", time: "h:mm:ss AP", am: "AM", pm: "PM",
    months: ["Jan", "January"], days: ["Sun", "Sunday"] },
  { language: "de-DE", decimal: ",", date: "dd.MM.yy", time: "HH:mm:ss",
    months: ["Jan", "Januar"], days: ["So", "Sonntag"] },
  { language: "en-GB", decimal: ".", date: "dd/MM/yyyy", time: "HH:mm:ss",
    months: ["Jan", "January"], days: ["Sun", "Sunday"] },
  // Letters between the fields are quoted so the core copies them.
  { language: "fr-CA", decimal: ",", date: "yyyy-MM-dd", time: "HH' h 'mm' min 'ss' s'",
    months: ["janv.", "janvier"], days: ["dim.", "dimanche"] },
];

test("patterns and names for a table of languages", () => {
  for (const c of CASES) {
    const s = regional.read(c.language);
    assert.equal(s.decimalSeparator, c.decimal, c.language);
    assert.equal(s.shortDatePattern, c.date, c.language);
    assert.equal(s.longTimePattern.replace(/\u202f/g, " "), c.time, c.language);
    if (c.am) assert.deepEqual([s.am, s.pm], [c.am, c.pm], c.language);
    assert.deepEqual([s.shortMonthNames[0], s.longMonthNames[0]], c.months, c.language);
    assert.deepEqual([s.shortDayNames[0], s.longDayNames[0]], c.days, c.language);
    assert.equal(s.longMonthNames.length, 12);
    assert.equal(s.longDayNames.length, 7);
  }
});

test("the designator's place and the hour's leading zero come from the language", () => {
  const korean = regional.read("ko-KR").longTimePattern;
  assert.match(korean, /^AP h:mm:ss$/);
  assert.match(regional.read("en-US").longTimePattern, /^h:/);
  assert.match(regional.read("ja-JP").longTimePattern, /^H:mm:ss$/);
});

test("a language Intl cannot take throws, so the core's defaults stand", () => {
  assert.throws(() => regional.read("not a language tag"));
});

// WebKitGTK under LANG=C.UTF-8 reports the language "C": read as the
// browser's own default locale, not refused (which would leave the core's
// defaults, "am"/"pm", where the engine writes "AM"/"PM").
test("the language \"C\" reads as the default locale", () => {
  assert.deepEqual(regional.read("C"), regional.read(undefined));
  assert.equal(regional.decimalSeparator("C"), regional.decimalSeparator(undefined));
});
