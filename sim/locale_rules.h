// The rules that turn what a platform reports about the user's locale into
// the regional settings of the readout and the clock. The desktop takes the
// values from the system locale, the web page from the browser; both pass
// them here, so the rules exist once.
#pragma once

#include <array>
#include <string>

#include "sim/regional.h"

namespace sim {

// The locale as a platform reports it, all UTF-8. Patterns are written in
// the Qt / CLDR style: runs of field letters ("dd.MM.yyyy", "HH:mm:ss",
// "h:mm:ss AP", "a h:mm:ss"), text in single quotes literal ('' is a quote).
// An empty value is one the platform could not supply; its fallback stands.
struct LocaleValues {
    std::string DecimalSeparator;
    std::string ShortDatePattern;
    std::string LongTimePattern;
    std::string AMText;
    std::string PMText;
    std::array<std::string, 12> ShortMonthNames{};
    std::array<std::string, 12> LongMonthNames{};
    // Sunday first.
    std::array<std::string, 7> ShortDayNames{};
    std::array<std::string, 7> LongDayNames{};
};

// The settings the values give:
// - Decimal separator: the one given when it is exactly one character,
//   otherwise ".".
// - Short date picture: the short date pattern unchanged (its fields are
//   read in either case). Date separator: the literal text after the first
//   day, month or year field up to the next field, when exactly one
//   character, otherwise "/".
// - From the long time pattern, only the clock's conventions: a 12-hour
//   clock when it has a designator field (a or A, as "AP", "ap" or "a"),
//   otherwise a 24-hour clock; a leading zero when the hour field (h, H, k
//   or K) is two letters or more; the designator first when its field comes
//   before the hour's. Time separator: the literal text after the hour field
//   when it equals the text after the minute field and is exactly one
//   character, otherwise ":". An empty pattern keeps every time fallback (a
//   12-hour clock with no leading zero and the designator after the time).
// - AM and PM designators, month and day names: each one given, otherwise
//   its fallback.
RegionalSettings SettingsFromLocaleValues(const LocaleValues& values);

}  // namespace sim
