// The rules that turn a platform's locale values (Qt's or the browser's
// patterns, designators and names) into the readout's and the clock's
// settings.
#include "sim/locale_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "sim/regional.h"

namespace sim {
namespace {

TEST(SettingsFromLocaleValues, NothingGivenKeepsEveryFallback) {
    EXPECT_EQ(SettingsFromLocaleValues({}), RegionalSettings{});
}

TEST(SettingsFromLocaleValues, DecimalSeparatorOfExactlyOneCharacter) {
    const struct {
        const char* given;
        const char* expected;
    } cases[] = {{",", ","}, {".", "."}, {"٫", "٫"}, {"", "."}, {"..", "."}, {",٫", "."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        LocaleValues values;
        values.DecimalSeparator = c.given;
        EXPECT_EQ(SettingsFromLocaleValues(values).DecimalSeparator, c.expected);
    }
}

// The date pattern becomes a picture that writes what the pattern writes:
// Qt's and CLDR's fields as the picture's, literal text quoted the
// picture's way; the separator is the literal text after the first date
// field, quotes removed, when it is one character.
TEST(SettingsFromLocaleValues, DatePictureSeparatorAndWhatTheyWrite) {
    const LocalTime fifthOfMarch{2024, 3, 5, 2, 9, 7, 3, 0};  // a Tuesday
    const struct {
        const char* pattern;
        const char* picture;
        const char* separator;
        const char* written;  // on 5 March 2024 with the fallback names
    } cases[] = {
        // clang-format off
        {"dd.MM.yyyy", "dd.mm.yyyy", ".", "05.03.2024"},
        {"M/d/yy", "m/d/yy", "/", "3/5/24"},
        {"yyyy-MM-dd", "yyyy-mm-dd", "-", "2024-03-05"},
        {"d MMM yyyy", "d mmm yyyy", " ", "5 Mar 2024"},
        {"ddd d MMMM, dddd", "ddd d mmmm, dddd", " ", "Tue 5 March, Tuesday"},
        {"dd'.'MM'.'yy", "dd.mm.yy", ".", "05.03.24"},  // quoted literal
        {"d. M. yyyy", "d. m. yyyy", "/", "5. 3. 2024"},  // two characters
        {"d.MM.yy 'г'.", "d.mm.yy г.", ".", "5.03.24 г."},  // no letter the picture reads
        {"d 'de' MMMM", "d 'de' mmmm", "/", "5 de March"},  // a quoted word
        {"yyyy年M月d日", "yyyy年m月d日", "年", "2024年3月5日"},
        {"'Day' d/M", "'Day' d/m", "/", "Day 5/3"},  // quoted letters are no field
        {"ddMMyy", "ddmmyy", "/", "050324"},  // nothing between the fields
        // Right-to-left marks before each slash (Qt's ar_EG): the slash is
        // the separator, the marks are copied.
        {"d\u200F/M\u200F/yyyy", "d\u200F/m\u200F/yyyy", "/", "5\u200F/3\u200F/2024"},
        // A slash where the separator is another character stays a slash.
        {"dd.MM/yy", "dd.mm'/'yy", ".", "05.03/24"},
        // Apostrophes ('' inside quotes and out) go in double quotes,
        // double quotes in single ones.
        {"dd''MM", "dd\"'\"mm", "'", "05'03"},
        {"d MMMM 'l''an' yyyy", "d mmmm 'l'\"'an\" yyyy", " ", "5 March l'an 2024"},
        {"d \"x\" M", "d '\"x\"' m", "/", "5 \"x\" 3"},
        {"d '\"''\"' M", "d '\"'\"'\"'\"' m", "/", "5 \"'\" 3"},
        {"'It''s' d", "'It'\"'s\" d", "/", "It's 5"},
        // CLDR's fields: E for the day's name, L for the month, a lone y
        // for the whole year.
        {"EEEE, d LLLL y", "dddd, d mmmm yyyy", " ", "Tuesday, 5 March 2024"},
        {"E d. LLL", "ddd d. mmm", "/", "Tue 5. Mar"},
        {"EEEd", "dddD", "/", "Tue5"},  // two fields of one picture letter
        {"yyy MMMMM ddddd EEEEE", "yyyy mmmm dddd ddd", " ", "2024 March Tuesday Tue"},
        // Letters with no field in the picture are written as they stand,
        // as Qt writes them in a date.
        {"d G yyyy", "d 'G' yyyy", " ", "5 G 2024"},
        {"dd mm", "dd 'mm'", " ", "05 mm"},
        {"", "m/d/yy", "/", "3/5/24"},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        LocaleValues values;
        values.ShortDatePattern = c.pattern;
        const RegionalSettings s = SettingsFromLocaleValues(values);
        EXPECT_EQ(s.ShortDateFormat, c.picture);
        EXPECT_EQ(s.DateSeparator, c.separator);
        EXPECT_EQ(FormatShortDate(fifthOfMarch, s), c.written);
    }
}

// Only the clock's conventions come from the long time pattern.
TEST(SettingsFromLocaleValues, ClockConventionsFromTheTimePattern) {
    enum Clock { k24, k12 };
    enum Zero { kNoZero, kZero };
    enum Place { kAfter, kFirst };
    const struct {
        const char* pattern;
        Clock clock;
        Zero zero;
        Place place;
        const char* separator;
    } cases[] = {
        // Qt's patterns.
        {"HH:mm:ss", k24, kZero, kAfter, ":"},
        {"H:mm:ss", k24, kNoZero, kAfter, ":"},
        {"h:mm:ss AP", k12, kNoZero, kAfter, ":"},
        {"hh:mm:ss ap", k12, kZero, kAfter, ":"},
        {"AP h:mm:ss", k12, kNoZero, kFirst, ":"},
        {"HH.mm.ss", k24, kZero, kAfter, "."},
        {"HH:mm:ss t", k24, kZero, kAfter, ":"},
        // The browser's (CLDR) patterns.
        {"a h:mm:ss", k12, kNoZero, kFirst, ":"},
        {"ah:mm:ss", k12, kNoZero, kFirst, ":"},
        {"h:mm:ss a", k12, kNoZero, kAfter, ":"},
        {"K:mm:ss a", k12, kNoZero, kAfter, ":"},
        {"kk:mm:ss", k24, kZero, kAfter, ":"},
        // Separators that differ, are longer than one character or quoted.
        {"HH:mm.ss", k24, kZero, kAfter, ":"},
        {"HH 'h' mm 'min' ss 's'", k24, kZero, kAfter, ":"},
        {"HH' h 'mm' h 'ss", k24, kZero, kAfter, ":"},
        {"HH'h'mm'h'ss", k24, kZero, kAfter, "h"},
        {"HHmmss", k24, kZero, kAfter, ":"},
        // Letters in quotes are text, not fields.
        {"HH:mm:ss 'am'", k24, kZero, kAfter, ":"},
        {"'h' HH:mm:ss", k24, kZero, kAfter, ":"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        LocaleValues values;
        values.LongTimePattern = c.pattern;
        const RegionalSettings s = SettingsFromLocaleValues(values);
        EXPECT_EQ(s.TwentyFourHour, c.clock == k24);
        EXPECT_EQ(s.TimeLeadingZero, c.zero == kZero);
        EXPECT_EQ(s.DesignatorFirst, c.place == kFirst);
        EXPECT_EQ(s.TimeSeparator, c.separator);
    }
}

TEST(SettingsFromLocaleValues, AnEmptyTimePatternKeepsTheTwelveHourFallback) {
    LocaleValues values;
    values.ShortDatePattern = "dd.MM.yyyy";
    const RegionalSettings s = SettingsFromLocaleValues(values);
    const RegionalSettings fallback;
    EXPECT_EQ(s.TwentyFourHour, fallback.TwentyFourHour);
    EXPECT_EQ(s.TimeLeadingZero, fallback.TimeLeadingZero);
    EXPECT_EQ(s.DesignatorFirst, fallback.DesignatorFirst);
    EXPECT_EQ(s.TimeSeparator, fallback.TimeSeparator);
}

TEST(SettingsFromLocaleValues, DesignatorsAndNamesGivenReplaceTheFallbacks) {
    LocaleValues values;
    values.AMText = "ДП";
    values.LongMonthNames[2] = "март";
    values.ShortDayNames[0] = "вс";
    values.LongDayNames[6] = "суббота";
    values.ShortMonthNames[11] = "дек";
    RegionalSettings expected;
    expected.TimeAMString = "ДП";
    expected.LongMonthNames[2] = "март";
    expected.ShortDayNames[0] = "вс";
    expected.LongDayNames[6] = "суббота";
    expected.ShortMonthNames[11] = "дек";
    EXPECT_EQ(SettingsFromLocaleValues(values), expected);  // PM and the rest kept
}

// A desktop and a browser reporting the same Russian locale get the same
// clock.
TEST(SettingsFromLocaleValues, RussianClock) {
    LocaleValues values;
    values.DecimalSeparator = ",";
    values.ShortDatePattern = "dd.MM.yyyy";
    values.LongTimePattern = "HH:mm:ss";
    values.LongMonthNames = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                             "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
    const RegionalSettings s = SettingsFromLocaleValues(values);
    const LocalTime fifthOfMarch{2024, 3, 5, 2, 9, 7, 3, 999};
    EXPECT_EQ(ClockText(fifthOfMarch, s), "  Сегодня : 05.03.2024  Время :09:07:03");
    EXPECT_EQ(FormatWeight(10, s), "  10,0 кГ");

    values.ShortDatePattern = "d MMMM yyyy 'г.'";
    EXPECT_EQ(FormatShortDate(fifthOfMarch, SettingsFromLocaleValues(values)), "5 март 2024 г.");
}

}  // namespace
}  // namespace sim
