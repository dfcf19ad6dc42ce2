// The weigher's rules and records for JavaScript: the web page runs this
// file, records_json.cpp and sim/ compiled to WebAssembly, the same core as
// the desktop.
//
// Module: dozator_core.js with dozator_core.wasm beside it, or
// dozator_core_embedded.js with the WebAssembly inside (for pages opened
// from file://). Both are built with MODULARIZE: `createDozatorCore(options)`
// returns a promise of the module, which offers ccall, cwrap and
// UTF8ToString and the functions below (ints are JavaScript numbers, strings
// UTF-8; all state lives in the module, one weigher per module):
//
//   void dz_settings_reset()
//       Regional settings back to the fallbacks ("." decimal separator,
//       "m/d/yy", 12-hour clock with "am"/"pm", English names).
//   void dz_settings_from_patterns(const char* decimalSeparator,
//                                  const char* shortDatePattern,
//                                  const char* longTimePattern,
//                                  const char* am, const char* pm)
//       The locale as the browser reports it, patterns in the Qt / CLDR style
//       ("dd.MM.yyyy", "HH:mm:ss", "h:mm:ss AP", "a h:mm:ss"), turned into
//       settings by the same rules as the desktop's (sim/locale_rules.h). An
//       empty value keeps its fallback; names set before are kept.
//   void dz_settings_set_name(int kind, int index, const char* name)
//       kind 0 short month, 1 long month (index 0..11), 2 short day, 3 long
//       day (index 0..6, Sunday = 0). Out of range is ignored; an empty name
//       restores the fallback. Kept across dz_settings_from_patterns.
//   void dz_create(int year, int month, int day, int dayOfWeek, int hour,
//                  int minute, int second, int millisecond)
//       A new weigher, created (FormCreate) at that local time; month 1..12,
//       dayOfWeek 0 = Sunday.
//   void dz_tick(same eight ints)
//       The one-second tick (TimerTimer) at that local time.
//   void dz_command(int command)
//       A click on a command panel: 0 start, 1 stop, 2 tare, 3 open the
//       bottom gate, 4 close it. Nothing happens for another number, nor
//       while the panel's record is disabled (a disabled panel gets no
//       click), so the page may pass every click on.
//   const char* dz_records()
//       The records as one line of JSON (records_json.h), valid until the
//       next call of any dz_ function:
//       {"WeightPanelCaption":"  10.0 кГ","WeightPanelTop":307,
//        "CmpntShapeHeight":3,"CmpntShapeTop":299,"ClockText":"   00:00:00",
//        "StartingPanel":{"raised":true,"enabled":true},"StopPanel":{...},
//        "TaraPanel":{...},"InBoltPanel":{...},"OutBoltPanel":{...},
//        "OpnBoltTopImageVisible":false,"ClsBoltTopImageVisible":true,
//        "OpnBoltBotImageVisible":false,"ClsBoltBotImageVisible":true,
//        "Dosing":false,"Discharging":false,"Weight":10}
//
// Before dz_create the records are the window design's, as before the
// desktop's creation handler runs.
//
// The native equivalence test (tests/web) links this file too, so both
// builds run the same calls through the same code.
#include "web/core/dozator_core.h"

#include <array>
#include <string>

#include "sim/locale_rules.h"
#include "sim/weigher.h"
#include "web/core/records_json.h"

namespace {

struct Core {
    sim::LocaleValues locale;
    sim::RegionalSettings settings;
    sim::Weigher weigher;
    std::string records;
};

Core& TheCore() {
    static Core core;
    return core;
}

std::string Text(const char* utf8) { return utf8 ? std::string(utf8) : std::string(); }

sim::LocalTime Time(int year, int month, int day, int dayOfWeek, int hour, int minute, int second,
                    int millisecond) {
    return {year, month, day, dayOfWeek, hour, minute, second, millisecond};
}

template <std::size_t N>
void SetName(std::array<std::string, N>& names, int index, const char* name) {
    if (index < 0 || index >= static_cast<int>(N)) return;
    names[static_cast<std::size_t>(index)] = Text(name);
}

}  // namespace

extern "C" {

void dz_settings_reset() {
    Core& core = TheCore();
    core.locale = {};
    core.settings = sim::SettingsFromLocaleValues(core.locale);
}

void dz_settings_from_patterns(const char* decimalSeparator, const char* shortDatePattern,
                               const char* longTimePattern, const char* am, const char* pm) {
    Core& core = TheCore();
    core.locale.DecimalSeparator = Text(decimalSeparator);
    core.locale.ShortDatePattern = Text(shortDatePattern);
    core.locale.LongTimePattern = Text(longTimePattern);
    core.locale.AMText = Text(am);
    core.locale.PMText = Text(pm);
    core.settings = sim::SettingsFromLocaleValues(core.locale);
}

void dz_settings_set_name(int kind, int index, const char* name) {
    Core& core = TheCore();
    switch (kind) {
        case 0:
            SetName(core.locale.ShortMonthNames, index, name);
            break;
        case 1:
            SetName(core.locale.LongMonthNames, index, name);
            break;
        case 2:
            SetName(core.locale.ShortDayNames, index, name);
            break;
        case 3:
            SetName(core.locale.LongDayNames, index, name);
            break;
        default:
            return;
    }
    core.settings = sim::SettingsFromLocaleValues(core.locale);
}

void dz_create(int year, int month, int day, int dayOfWeek, int hour, int minute, int second,
               int millisecond) {
    Core& core = TheCore();
    core.weigher = {};
    sim::FormCreate(core.weigher,
                    Time(year, month, day, dayOfWeek, hour, minute, second, millisecond),
                    core.settings);
}

void dz_tick(int year, int month, int day, int dayOfWeek, int hour, int minute, int second,
             int millisecond) {
    Core& core = TheCore();
    sim::TimerTimer(core.weigher,
                    Time(year, month, day, dayOfWeek, hour, minute, second, millisecond),
                    core.settings);
}

void dz_command(int command) {
    if (command < 0 || command > static_cast<int>(sim::Command::Close)) return;
    Core& core = TheCore();
    sim::ClickPanel(core.weigher, static_cast<sim::Command>(command), core.settings);
}

const char* dz_records() {
    Core& core = TheCore();
    core.records = web_core::RecordsJson(core.weigher);
    return core.records.c_str();
}

}  // extern "C"
