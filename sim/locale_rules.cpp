#include "sim/locale_rules.h"

#include <string_view>
#include <vector>

namespace sim {

namespace {

// A pattern is a sequence of fields (runs of one ASCII letter) and literal
// text between them; quoted text is literal, with its quotes removed.
struct PatternPart {
    char letter = 0;  // 0: literal text
    std::size_t length = 0;
    std::string literal;
};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::vector<PatternPart> SplitPattern(std::string_view pattern) {
    std::vector<PatternPart> parts;
    std::string literal;
    const auto flushLiteral = [&] {
        if (!literal.empty()) parts.push_back({0, 0, std::move(literal)});
        literal.clear();
    };
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {  // '' outside quotes
                literal += '\'';
                i += 2;
                continue;
            }
            for (++i; i < pattern.size(); ++i) {
                if (pattern[i] != '\'') {
                    literal += pattern[i];
                } else if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                    literal += '\'';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
            continue;
        }
        if (!IsAsciiLetter(c)) {
            literal += c;
            ++i;
            continue;
        }
        flushLiteral();
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        parts.push_back({c, run, {}});
        i += run;
    }
    flushLiteral();
    return parts;
}

// Index of the first field written with one of `letters`, or parts.size().
std::size_t FirstField(const std::vector<PatternPart>& parts, std::string_view letters) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].letter != 0 && letters.find(parts[i].letter) != std::string_view::npos) {
            return i;
        }
    }
    return parts.size();
}

// The literal text between the field at `field` and the next field; empty
// when there is no such field or nothing follows it.
std::string LiteralAfter(const std::vector<PatternPart>& parts, std::size_t field) {
    if (field + 1 < parts.size() && parts[field + 1].letter == 0) return parts[field + 1].literal;
    return {};
}

void ApplyDatePattern(const std::string& pattern, RegionalSettings& settings) {
    if (pattern.empty()) return;
    const RegionalSettings fallback;
    settings.ShortDateFormat = pattern;
    const std::vector<PatternPart> parts = SplitPattern(pattern);
    settings.DateSeparator =
        SingleCharacterOr(LiteralAfter(parts, FirstField(parts, "dMy")), fallback.DateSeparator);
}

void ApplyTimePattern(const std::string& pattern, RegionalSettings& settings) {
    if (pattern.empty()) return;
    const RegionalSettings fallback;
    const std::vector<PatternPart> parts = SplitPattern(pattern);
    const std::size_t hour = FirstField(parts, "hHkK");
    const std::size_t minute = FirstField(parts, "m");
    const std::size_t designator = FirstField(parts, "aA");
    const bool hasHour = hour < parts.size();
    const bool hasDesignator = designator < parts.size();

    const std::string hourToMinute = LiteralAfter(parts, hour);
    settings.TimeSeparator = hourToMinute == LiteralAfter(parts, minute)
                                 ? SingleCharacterOr(hourToMinute, fallback.TimeSeparator)
                                 : fallback.TimeSeparator;
    settings.TwentyFourHour = !hasDesignator;
    settings.TimeLeadingZero = hasHour && parts[hour].length >= 2;
    settings.DesignatorFirst = hasDesignator && hasHour && designator < hour;
}

template <std::size_t N>
void ApplyNames(const std::array<std::string, N>& given, std::array<std::string, N>& names) {
    for (std::size_t i = 0; i < N; ++i) {
        if (!given[i].empty()) names[i] = given[i];
    }
}

}  // namespace

RegionalSettings SettingsFromLocaleValues(const LocaleValues& values) {
    RegionalSettings settings;
    settings.DecimalSeparator =
        SingleCharacterOr(values.DecimalSeparator, settings.DecimalSeparator);
    ApplyDatePattern(values.ShortDatePattern, settings);
    ApplyTimePattern(values.LongTimePattern, settings);
    if (!values.AMText.empty()) settings.TimeAMString = values.AMText;
    if (!values.PMText.empty()) settings.TimePMString = values.PMText;
    ApplyNames(values.ShortMonthNames, settings.ShortMonthNames);
    ApplyNames(values.LongMonthNames, settings.LongMonthNames);
    ApplyNames(values.ShortDayNames, settings.ShortDayNames);
    ApplyNames(values.LongDayNames, settings.LongDayNames);
    return settings;
}

}  // namespace sim
