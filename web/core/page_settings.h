// The regional settings as the page hands them to a core: the values of the
// browser's locale, and the month and day names, each kind's list joined by
// U+001F. Both the console's core and the trainer's take them this way.
#pragma once

#include "sim/locale_rules.h"
#include "sim/regional.h"

namespace web_core {

// New values of the locale; the names given before are dropped.
void SetSettings(sim::LocaleValues& locale, sim::RegionalSettings& settings,
                 const char* decimalSeparator, const char* shortDatePattern,
                 const char* longTimePattern, const char* am, const char* pm);

// One kind of names (ShortMonthNames, LongMonthNames, ShortDayNames,
// LongDayNames) replaced until the next SetSettings; another kind is
// ignored.
void SetSettingsNames(sim::LocaleValues& locale, sim::RegionalSettings& settings, const char* kind,
                      const char* names);

}  // namespace web_core
