#include "sim/regional.h"

#include "sim/decimal.h"

namespace sim {

namespace {

std::string TwoDigits(int value) {
    std::string text = std::to_string(value % 100);
    return text.size() < 2 ? "0" + text : text;
}

std::string FourDigits(int value) {
    std::string text = std::to_string(value);
    while (text.size() < 4) text.insert(0, 1, '0');
    return text;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

const std::string& Pick(const auto& names, int index) {
    static const std::string empty;
    if (index < 0 || index >= static_cast<int>(names.size())) return empty;
    return names[static_cast<std::size_t>(index)];
}

}  // namespace

std::size_t CodePointCount(std::string_view utf8) {
    std::size_t count = 0;
    for (unsigned char byte : utf8) {
        if ((byte & 0xC0) != 0x80) ++count;
    }
    return count;
}

std::string SingleCharacterOr(std::string candidate, std::string_view fallback) {
    if (CodePointCount(candidate) == 1) return candidate;
    return std::string(fallback);
}

std::string FormatWeight(double kilograms, const RegionalSettings& settings) {
    std::string number = FormatFixed(kilograms, 1);
    if (const auto point = number.find('.'); point != std::string::npos) {
        number.replace(point, 1, settings.DecimalSeparator);
    }
    const std::size_t width = CodePointCount(number);
    if (width < 6) number.insert(0, 6 - width, ' ');
    return number + " кГ";
}

std::string FormatShortDate(const LocalTime& time, const RegionalSettings& settings) {
    const std::string& picture = settings.ShortDateFormat;
    std::string out;
    std::size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        if (c == '\'' || c == '"') {
            const std::size_t close = picture.find(c, i + 1);
            const std::size_t stop = close == std::string::npos ? picture.size() : close;
            out.append(picture, i + 1, stop - i - 1);
            i = stop == picture.size() ? stop : stop + 1;
            continue;
        }
        if (c == '/') {
            out += settings.DateSeparator;
            ++i;
            continue;
        }
        std::size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c) ++run;
        switch (Lower(c)) {
            case 'y':
                out += run <= 2 ? TwoDigits(time.Year) : FourDigits(time.Year);
                break;
            case 'm':
                if (run == 1)
                    out += std::to_string(time.Month);
                else if (run == 2)
                    out += TwoDigits(time.Month);
                else if (run == 3)
                    out += Pick(settings.ShortMonthNames, time.Month - 1);
                else
                    out += Pick(settings.LongMonthNames, time.Month - 1);
                break;
            case 'd':
                if (run == 1)
                    out += std::to_string(time.Day);
                else if (run == 2)
                    out += TwoDigits(time.Day);
                else if (run == 3)
                    out += Pick(settings.ShortDayNames, time.DayOfWeek);
                else
                    out += Pick(settings.LongDayNames, time.DayOfWeek);
                break;
            default:
                out.append(run, c);
                break;
        }
        i += run;
    }
    return out;
}

std::string FormatLongTime(const LocalTime& time, const RegionalSettings& settings) {
    int hour = time.Hour;
    if (!settings.TwentyFourHour) {
        hour %= 12;
        if (hour == 0) hour = 12;
    }
    std::string text = std::to_string(hour);
    if (settings.TimeLeadingZero && text.size() < 2) text.insert(0, 1, '0');
    text += settings.TimeSeparator + TwoDigits(time.Minute) + settings.TimeSeparator +
            TwoDigits(time.Second);
    if (settings.TwentyFourHour) return text;
    const std::string& designator = time.Hour < 12 ? settings.TimeAMString : settings.TimePMString;
    return settings.DesignatorFirst ? designator + " " + text : text + " " + designator;
}

std::string ClockText(const LocalTime& time, const RegionalSettings& settings) {
    return "  Сегодня : " + FormatShortDate(time, settings) +
           "  Время :" + FormatLongTime(time, settings);
}

}  // namespace sim
