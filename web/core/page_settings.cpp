/*
 * Turns the strings a page passes into locale values and derives the regional settings from them.
 * The locale is the state kept between calls: SetSettings starts it afresh, SetSettingsNames
 * replaces one list in it, and both then derive the settings again as a whole. Names therefore
 * have to be given after SetSettings, which clears them.
 */
#include "web/core/page_settings.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace web_core {

namespace {

std::string Text(const char* utf8) { return utf8 ? std::string(utf8) : std::string(); }

// The names of one kind from their list joined by U+001F.
template <std::size_t N>
void SetNames(std::array<std::string, N>& names, std::string_view joined) {
    names = {};
    std::size_t from = 0;
    for (std::string& name : names) {
        // For "Jan\x1fFeb", 7 characters long, from goes 0, 4, 8 and stops here, since substr
        // throws past the end. A from equal to the size still passes and gives an empty name.
        if (from > joined.size()) break;
        const std::size_t to = std::min(joined.find('\x1f', from), joined.size());
        name = joined.substr(from, to - from);
        from = to + 1;
    }
}

}  // namespace

void SetSettings(sim::LocaleValues& locale, sim::RegionalSettings& settings,
                 const char* decimalSeparator, const char* shortDatePattern,
                 const char* longTimePattern, const char* am, const char* pm) {
    locale = {};
    locale.DecimalSeparator = Text(decimalSeparator);
    locale.ShortDatePattern = Text(shortDatePattern);
    locale.LongTimePattern = Text(longTimePattern);
    locale.AMText = Text(am);
    locale.PMText = Text(pm);
    settings = sim::SettingsFromLocaleValues(locale);
}

void SetSettingsNames(sim::LocaleValues& locale, sim::RegionalSettings& settings, const char* kind,
                      const char* names) {
    const std::string_view which = kind ? kind : "";
    const std::string_view list = names ? names : "";
    if (which == "ShortMonthNames") {
        SetNames(locale.ShortMonthNames, list);
    } else if (which == "LongMonthNames") {
        SetNames(locale.LongMonthNames, list);
    } else if (which == "ShortDayNames") {
        SetNames(locale.ShortDayNames, list);
    } else if (which == "LongDayNames") {
        SetNames(locale.LongDayNames, list);
    } else {
        // Neither the locale nor the settings are touched.
        return;
    }
    settings = sim::SettingsFromLocaleValues(locale);
}

}  // namespace web_core
