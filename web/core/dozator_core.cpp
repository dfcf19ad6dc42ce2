// The weigher's rules and records for JavaScript: the web page runs this
// file, console_page.cpp, records_json.cpp and sim/ compiled to
// WebAssembly, the same core as the desktop.
//
// Module: dozator_core.js with dozator_core.wasm beside it, or
// dozator_core_embedded.js with the WebAssembly inside (for pages opened
// from file://). Both are built with MODULARIZE: `createDozatorCore(options)`
// returns a promise of the module, which offers ccall, cwrap and
// UTF8ToString and the functions below (ints are JavaScript numbers, strings
// UTF-8; all state lives in the module, one weigher per module):
//
//   void dz_settings(const char* decimalSeparator,
//                    const char* shortDatePattern,
//                    const char* longTimePattern,
//                    const char* am, const char* pm)
//       The locale as the browser reports it, patterns in the Qt / CLDR style
//       ("dd.MM.yyyy", "HH:mm:ss", "h:mm:ss AP", "a h:mm:ss"), turned into
//       settings by the same rules as the desktop's (sim/locale_rules.h).
//       Every value given before, names included, is dropped first; an
//       empty value is not supplied, so its fallback stands ("." decimal
//       separator, "m/d/yy", 12-hour clock with "am"/"pm", English names).
//   void dz_settings_names(const char* kind, const char* names)
//       The names of one kind: "ShortMonthNames" or "LongMonthNames" (12,
//       January first), "ShortDayNames" or "LongDayNames" (7, Sunday
//       first), joined by U+001F (the unit separator), e.g. "Jan\u001fFeb".
//       The list replaces the kind's names given before: an entry missing
//       or empty is not supplied (its fallback stands), entries past the
//       last are ignored. Another kind is ignored. Kept until the next
//       dz_settings.
//   void dz_create(int year, int month, int day, int dayOfWeek, int hour,
//                  int minute, int second, int millisecond)
//       A new weigher, created (FormCreate) at that local time; month 1..12,
//       dayOfWeek 0 = Sunday.
//   void dz_tick(same eight ints)
//       The one-second tick (TimerTimer) at that local time.
//   void dz_command(const char* name)
//       A click on the command panel of that name: "StartingPanel",
//       "StopPanel", "TaraPanel", "InBoltPanel" or "OutBoltPanel", the
//       names of the controls and the panels' keys in the records. Nothing
//       happens for another name, nor while the panel's record is disabled
//       (a disabled panel gets no click), so the page may pass every click
//       on; such a click shows and tells nothing.
//   void dz_focus(const char* name)
//       The command panel that has the focus now, by its name; none for
//       null or another name. The page gives it before each tick and
//       command: what that event's presentation hands the focus on from;
//       it counts for that event only.
//   const char* dz_records()
//       The records as one line of JSON (records_json.h), valid until the
//       next call of any dz_ function, with what the page is to show after
//       the last dz_create, dz_tick or dz_command ("show", present/
//       presenter.h: against the records that event's presentation left
//       shown; after dz_create, every record):
//       {"WeightPanelCaption":"  10.0 кГ","WeightPanelTop":307,
//        "CmpntShapeHeight":3,"CmpntShapeTop":299,"ClockText":"…",
//        "commands":{"StartingPanel":{"raised":true,"enabled":true},
//                    "StopPanel":{...},"TaraPanel":{...},
//                    "InBoltPanel":{...},"OutBoltPanel":{...}},
//        "visible":{"OpnBoltTopImage":false,"ClsBoltTopImage":true,
//                   "OpnBoltBotImage":false,"ClsBoltBotImage":true},
//        "Dosing":false,"Discharging":false,"Weight":10,"Announcement":"",
//        "show":{"changes":[...],"telling":"none","told":""}}
//
// Before dz_create the records are the window design's, as before the
// desktop's creation handler runs.
//
// The native equivalence test (tests/web) links this file too, so both
// builds run the same calls through the same code.
#include "web/core/dozator_core.h"

#include "sim/console_model.h"
#include "sim/locale_rules.h"
#include "web/core/console_page.h"
#include "web/core/page_settings.h"

namespace {

struct Core {
    sim::LocaleValues locale;
    sim::RegionalSettings settings;
    web_core::ConsolePage page;
};

Core& TheCore() {
    static Core core;
    return core;
}

sim::LocalTime Time(int year, int month, int day, int dayOfWeek, int hour, int minute, int second,
                    int millisecond) {
    return {year, month, day, dayOfWeek, hour, minute, second, millisecond};
}

}  // namespace

extern "C" {

void dz_settings(const char* decimalSeparator, const char* shortDatePattern,
                 const char* longTimePattern, const char* am, const char* pm) {
    Core& core = TheCore();
    web_core::SetSettings(core.locale, core.settings, decimalSeparator, shortDatePattern,
                          longTimePattern, am, pm);
}

void dz_settings_names(const char* kind, const char* names) {
    Core& core = TheCore();
    web_core::SetSettingsNames(core.locale, core.settings, kind, names);
}

void dz_create(int year, int month, int day, int dayOfWeek, int hour, int minute, int second,
               int millisecond) {
    Core& core = TheCore();
    web_core::Create(core.page, sim::PlainRules(),
                     Time(year, month, day, dayOfWeek, hour, minute, second, millisecond),
                     core.settings);
}

void dz_tick(int year, int month, int day, int dayOfWeek, int hour, int minute, int second,
             int millisecond) {
    Core& core = TheCore();
    web_core::Tick(core.page, sim::PlainRules(),
                   Time(year, month, day, dayOfWeek, hour, minute, second, millisecond),
                   core.settings);
}

void dz_command(const char* name) {
    Core& core = TheCore();
    web_core::Command(core.page, sim::PlainRules(), name, core.settings);
}

void dz_focus(const char* name) { web_core::Focus(TheCore().page, name); }

const char* dz_records() { return web_core::Records(TheCore().page); }

}  // extern "C"
