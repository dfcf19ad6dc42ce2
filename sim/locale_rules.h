// The rules that turn what a platform reports about the user's locale into
// the regional settings of the readout and the clock. The desktop takes the
// values from the system locale, the web page from the browser; both pass
// them here, so the rules exist once.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "sim/regional.h"

namespace sim {

// The locale as a platform reports it, all UTF-8. Patterns are written in
// the Qt / CLDR style: runs of field letters ("dd.MM.yyyy", "HH:mm:ss",
// "h:mm:ss AP", "a h:mm:ss"), text in single quotes literal, '' an
// apostrophe inside quotes and out.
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

// A platform's date pattern (Qt / CLDR style, as in LocaleValues) as a short
// date picture (see FormatShortDate) that expands to what the pattern
// writes, name for name and character for character:
// - Fields. d and dd: the day, d and dd; ddd and dddd (Qt) or E, EE, EEE
//   and EEEE (CLDR): the day's short and long name, ddd and dddd. M or L
//   (CLDR's stand-alone month), one to four letters: m, mm, mmm, mmmm. yy:
//   yy; y (CLDR: the year in as many digits as it has), yyy and yyyy: yyyy.
//   A longer run is read as its letter's longest field (EEEEE, EEEEEE: the
//   short name). A field that directly follows one of the same picture
//   letter is written in the other case, so that the two stay two runs.
// - Every other letter has no field in the picture (Qt writes it as it
//   stands in a date, and so does the picture).
// - Literal text (quoted or not in the pattern; '' is an apostrophe inside
//   quotes and out) is copied; the letters, quotes and slashes in it are
//   put in quotes, since the picture would read them: single quotes, or
//   double quotes around text holding an apostrophe (the picture has no
//   escape for a quote inside quotes).
// - A slash is literal text in the pattern; in practice it is the locale's
//   date separator. It stays the picture's date separator (a bare "/")
//   where the separator the settings take from the same pattern (see
//   below) is "/", so both write the same slash; elsewhere it is quoted.
std::string PictureFromPlatformPattern(std::string_view pattern);

// The settings the values give:
// - Decimal separator: the one given when it is exactly one character,
//   otherwise ".".
// - Short date picture: the short date pattern converted by
//   PictureFromPlatformPattern. Date separator: the literal text after the
//   pattern's first day, month or year field up to the next field, when
//   exactly one character, otherwise "/".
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
