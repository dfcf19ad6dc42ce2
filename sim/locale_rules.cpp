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

// The date separator a date pattern gives: the literal text after its first
// day, month or year field, when exactly one character, otherwise "/".
std::string DateSeparatorOf(const std::vector<PatternPart>& parts) {
    return SingleCharacterOr(LiteralAfter(parts, FirstField(parts, "dMLy")),
                             RegionalSettings{}.DateSeparator);
}

// The picture's field for a field of the pattern: its letter (lower case)
// and length, or no letter when the picture has no such field.
struct PictureField {
    char letter = 0;
    std::size_t length = 0;
};

PictureField PictureFieldFor(char letter, std::size_t run) {
    switch (letter) {
        case 'd':
            return {'d', run < 4 ? run : 4};
        case 'E':
            return {'d', run == 4 ? 4u : 3u};
        case 'M':
        case 'L':
            return {'m', run < 4 ? run : 4};
        case 'y':
            return {'y', run == 2 ? 2u : 4u};
        default:
            return {};
    }
}

char OtherCase(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return c;
}

// Appends literal text to a picture so that it expands to exactly that
// text: letters, quotes and slashes (unless a slash is the date separator)
// go inside quotes, an apostrophe inside double quotes, a double quote
// inside single ones; other text stays bare where it can.
void AppendLiteral(std::string& picture, std::string_view text, bool slashIsSeparator) {
    char open = 0;        // the quote now open, or 0
    std::string pending;  // bare text met while a quote is open
    const auto close = [&] {
        if (open == 0) return;
        picture += open;
        picture += pending;
        pending.clear();
        open = 0;
    };
    for (const char c : text) {
        if (c == '/' && slashIsSeparator) {
            close();
            picture += c;
            continue;
        }
        if (!IsAsciiLetter(c) && c != '\'' && c != '"' && c != '/') {
            (open != 0 ? pending : picture) += c;
            continue;
        }
        if (open != 0 && open != c) {  // the open quote can hold it
            picture += pending;
            pending.clear();
            picture += c;
            continue;
        }
        close();
        open = c == '\'' ? '"' : '\'';
        picture += open;
        picture += c;
    }
    close();
}

void ApplyDatePattern(const std::string& pattern, RegionalSettings& settings) {
    if (pattern.empty()) return;
    settings.ShortDateFormat = PictureFromPlatformPattern(pattern);
    settings.DateSeparator = DateSeparatorOf(SplitPattern(pattern));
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

std::string PictureFromPlatformPattern(std::string_view pattern) {
    const std::vector<PatternPart> parts = SplitPattern(pattern);
    const bool slashIsSeparator = DateSeparatorOf(parts) == "/";
    std::string picture;
    std::string literal;  // text since the last field the picture has
    char previous = 0;    // the letter of the field just written, as written
    for (const PatternPart& part : parts) {
        const PictureField field =
            part.letter != 0 ? PictureFieldFor(part.letter, part.length) : PictureField{};
        if (field.letter == 0) {
            literal += part.letter != 0 ? std::string(part.length, part.letter) : part.literal;
            continue;
        }
        if (!literal.empty()) {
            AppendLiteral(picture, literal, slashIsSeparator);
            literal.clear();
            previous = 0;
        }
        const char letter = previous == field.letter ? OtherCase(field.letter) : field.letter;
        picture.append(field.length, letter);
        previous = letter;
    }
    AppendLiteral(picture, literal, slashIsSeparator);
    return picture;
}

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
