// The browser's regional settings, as the console's core takes them: the
// decimal separator, the short date pattern and the long time pattern
// (CLDR/Qt style: "dd.MM.yyyy", "h:mm:ss AP"), the AM and PM designators
// and the standalone month and day names. The patterns are read back from
// how Intl formats a known moment, field by field, so that they say what
// the browser's language really writes; literal text is written as CLDR
// and Qt write it, in single quotes where it holds a letter or an
// apostrophe, an apostrophe doubled. What the patterns mean (the clock's
// date picture, separator fallback, 12/24 hours, leading zero, designator
// place) is decided by the core, the same rules the desktop program uses.
(function (global) {
  "use strict";

  // 5 January 2024, 01:02:03 UTC: every field that can have a leading zero
  // has a single digit, and the hour is before noon.
  var SAMPLE = Date.UTC(2024, 0, 5, 1, 2, 3);
  var DAY = 24 * 60 * 60 * 1000;

  function formatter(language, options) {
    var all = { timeZone: "UTC", numberingSystem: "latn" };
    for (var key in options) all[key] = options[key];
    return new Intl.DateTimeFormat(language, all);
  }

  // Letters of a literal are quoted so that none is read as a field; an
  // apostrophe is doubled, inside the quotes as outside them.
  function literal(text) {
    return /[A-Za-z']/.test(text) ? "'" + text.replace(/'/g, "''") + "'" : text;
  }

  function names(language, option, width, count, dateOf) {
    var format = formatter(language, (function () {
      var o = {};
      o[option] = width;
      return o;
    })());
    var result = [];
    for (var i = 0; i < count; ++i) result.push(format.format(dateOf(i)));
    return result;
  }

  function monthDate(month) { return new Date(Date.UTC(2024, month, 15)); }
  // 7 January 2024 was a Sunday.
  function dayDate(day) { return new Date(Date.UTC(2024, 0, 7) + day * DAY); }

  function shortDatePattern(language, months, days) {
    var parts = formatter(language, { dateStyle: "short" }).formatToParts(SAMPLE);
    return parts.map(function (part) {
      var v = part.value;
      switch (part.type) {
        case "day": return v.length > 1 ? "dd" : "d";
        case "month":
          if (/^\d+$/.test(v)) return v.length > 1 ? "MM" : "M";
          return v === months.long[0] ? "MMMM" : "MMM";
        case "year":
        case "relatedYear":
          return v.length > 2 ? "yyyy" : "yy";
        case "weekday": return v === days.long[5] ? "dddd" : "ddd";
        default: return literal(v);
      }
    }).join("");
  }

  function longTimePattern(language) {
    var format = formatter(language, { timeStyle: "medium" });
    var cycle = format.resolvedOptions().hourCycle;
    var twelve = cycle === "h12" || cycle === "h11";
    return format.formatToParts(SAMPLE).map(function (part) {
      switch (part.type) {
        case "hour": return (twelve ? "h" : "H") + (part.value.length > 1 ? (twelve ? "h" : "H") : "");
        case "minute": return "mm";
        case "second": return "ss";
        case "dayPeriod": return "AP";
        default: return literal(part.value);
      }
    }).join("");
  }

  function designator(language, hour) {
    var parts = formatter(language, { hour: "numeric", hourCycle: "h12" })
                    .formatToParts(Date.UTC(2024, 0, 5, hour));
    for (var i = 0; i < parts.length; ++i)
      if (parts[i].type === "dayPeriod") return parts[i].value;
    return "";
  }

  // WebKitGTK (2.50) gives the name of the process's C locale as the
  // browser's language when that locale carries a codeset: "C" under
  // LANG=C.UTF-8, a build machine's usual setting, where under LANG=C it
  // gives "en-US". No Intl takes "C"; the browser's own default locale
  // (there "en-US-u-va-posix") is what the engine means and writes with.
  function ownLanguage(language) {
    return language === "C" ? undefined : language;
  }

  function decimalSeparator(language) {
    language = ownLanguage(language);
    var parts = new Intl.NumberFormat(language, { numberingSystem: "latn", useGrouping: false })
                    .formatToParts(1.5);
    for (var i = 0; i < parts.length; ++i)
      if (parts[i].type === "decimal") return parts[i].value;
    return "";
  }

  // The settings for a language tag ("ru-RU", "en-US"). Throws when the
  // browser cannot supply them; the caller then keeps the core's defaults.
  function read(language) {
    language = ownLanguage(language);
    var months = {
      short: names(language, "month", "short", 12, monthDate),
      long: names(language, "month", "long", 12, monthDate),
    };
    var days = {
      short: names(language, "weekday", "short", 7, dayDate),
      long: names(language, "weekday", "long", 7, dayDate),
    };
    return {
      language: new Intl.DateTimeFormat(language).resolvedOptions().locale,
      decimalSeparator: decimalSeparator(language),
      shortDatePattern: shortDatePattern(language, months, days),
      longTimePattern: longTimePattern(language),
      am: designator(language, 1),
      pm: designator(language, 13),
      shortMonthNames: months.short,
      longMonthNames: months.long,
      shortDayNames: days.short,
      longDayNames: days.long,
    };
  }

  // Only the decimal separator, which the readout needs from the start.
  var api = { read: read, decimalSeparator: decimalSeparator };
  if (typeof module === "object" && module.exports) module.exports = api;
  else global.DozatorRegional = api;
})(this);
