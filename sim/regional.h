// Regional settings and the texts built from them: the weight readout and
// the status-bar clock. Plain values only, so that every text can be checked
// without a clock or a locale.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace sim {

// The user's regional settings as the readout and the clock use them. The
// defaults are the values used when the platform cannot supply a setting.
// All strings are UTF-8.
struct RegionalSettings {
    std::string DecimalSeparator = ".";
    std::string DateSeparator = "/";
    std::string ShortDateFormat = "m/d/yy";
    std::string TimeSeparator = ":";
    bool TimeLeadingZero = false;
    bool TwentyFourHour = false;
    bool DesignatorFirst = false;  // "AM 9:07:03" instead of "9:07:03 AM"
    std::string TimeAMString = "am";
    std::string TimePMString = "pm";
    std::array<std::string, 12> ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> LongMonthNames = {
        "January", "February", "March",     "April",   "May",      "June",
        "July",    "August",   "September", "October", "November", "December"};
    // Sunday first.
    std::array<std::string, 7> ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> LongDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};

    bool operator==(const RegionalSettings&) const = default;
};

// A broken-down local date and time, taken once per tick.
struct LocalTime {
    int Year = 1899;
    int Month = 12;  // 1..12
    int Day = 30;    // 1..31
    int DayOfWeek = 6;  // 0 = Sunday .. 6 = Saturday
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;

    bool operator==(const LocalTime&) const = default;
};

// Number of Unicode code points in a UTF-8 string.
std::size_t CodePointCount(std::string_view utf8);

// A separator must be exactly one character; anything else cannot be used
// and the fallback stands instead.
std::string SingleCharacterOr(std::string candidate, std::string_view fallback);

// "%6.1f кГ" with the locale's decimal separator, ASCII digits, rounded half
// away from zero, right-justified in six characters and never cut.
std::string FormatWeight(double kilograms, const RegionalSettings& settings);

// The short date picture expanded for the given date.
std::string FormatShortDate(const LocalTime& time, const RegionalSettings& settings);

// Hour, minutes and seconds with the locale's separator, 12/24-hour clock,
// leading zero and designator; milliseconds never shown.
std::string FormatLongTime(const LocalTime& time, const RegionalSettings& settings);

// The status-bar clock text shown after each tick.
std::string ClockText(const LocalTime& time, const RegionalSettings& settings);

}  // namespace sim
