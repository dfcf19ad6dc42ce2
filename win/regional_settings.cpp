/*
 * Builds the regional settings from the user's Windows locale, one value at a time.
 * ReadRegionalSettings starts from a default-constructed settings object and overwrites a field
 * only when its query yields a usable value, so a failed query leaves the default standing.
 * UserLocaleValue has the signature the query needs and asks the system directly.
 * AnnouncesRegionalChange recognises the message text that tells of changed settings.
 */
#include "win/regional_settings.h"

#include <array>

#include "win/text.h"

namespace win {

std::optional<std::wstring> UserLocaleValue(LCTYPE type) {
    // With no buffer the call returns the length needed, terminating null included.
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring value(static_cast<std::size_t>(length), L'\0');
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, value.data(), length) <= 0)
        return std::nullopt;
    value.resize(static_cast<std::size_t>(length - 1));  // the terminating null
    return value;
}

sim::RegionalSettings ReadRegionalSettings(const LocaleQuery& query) {
    sim::RegionalSettings settings;
    const sim::RegionalSettings fallback;
    auto text = [&](LCTYPE type, std::string& into) {
        if (const auto value = query(type)) into = Utf8(*value);
    };
    // The default separator goes along as the alternative, taken from `fallback` because
    // `settings` is being overwritten.
    auto separator = [&](LCTYPE type, std::string& into, const std::string& otherwise) {
        if (const auto value = query(type)) into = sim::SingleCharacterOr(Utf8(*value), otherwise);
    };
    // Only "0" and "1" count; any other text leaves the default flag.
    auto flag = [&](LCTYPE type, bool& into) {
        if (const auto value = query(type); value && (*value == L"0" || *value == L"1"))
            into = *value == L"1";
    };
    separator(LOCALE_SDECIMAL, settings.DecimalSeparator, fallback.DecimalSeparator);
    separator(LOCALE_SDATE, settings.DateSeparator, fallback.DateSeparator);
    separator(LOCALE_STIME, settings.TimeSeparator, fallback.TimeSeparator);
    // An empty date picture keeps the default, whereas an empty AM or PM string is taken as it is.
    if (const auto value = query(LOCALE_SSHORTDATE); value && !value->empty())
        settings.ShortDateFormat = Utf8(*value);
    flag(LOCALE_ITLZERO, settings.TimeLeadingZero);
    flag(LOCALE_ITIME, settings.TwentyFourHour);
    flag(LOCALE_ITIMEMARKPOSN, settings.DesignatorFirst);
    text(LOCALE_S1159, settings.TimeAMString);
    text(LOCALE_S2359, settings.TimePMString);
    for (std::size_t i = 0; i < 12; ++i) {
        const auto offset = static_cast<LCTYPE>(i);
        text(LOCALE_SABBREVMONTHNAME1 + offset, settings.ShortMonthNames[i]);
        text(LOCALE_SMONTHNAME1 + offset, settings.LongMonthNames[i]);
    }
    // Windows counts Monday as day 1 and Sunday as day 7; the clock counts
    // from Sunday.
    for (std::size_t i = 0; i < 7; ++i) {
        const auto offset = static_cast<LCTYPE>(i);
        // Monday, i = 0, goes to slot 1; Sunday, i = 6, wraps to slot 0.
        const std::size_t day = (i + 1) % 7;
        text(LOCALE_SABBREVDAYNAME1 + offset, settings.ShortDayNames[day]);
        text(LOCALE_SDAYNAME1 + offset, settings.LongDayNames[day]);
    }
    return settings;
}

bool AnnouncesRegionalChange(const wchar_t* area) { return area && lstrcmpiW(area, L"intl") == 0; }

}  // namespace win
