// The texts built from the regional settings: the weight readout, the short
// date, the long time and the status-bar clock.
#include "sim/regional.h"

#include <gtest/gtest.h>

#include <string>

namespace sim {
namespace {

RegionalSettings WithDecimalSeparator(const char* separator) {
    RegionalSettings s;
    s.DecimalSeparator = separator;
    return s;
}

// Rounding is half away from zero on the double's own value: 0.25 and 2.25
// are exact ties and go up, 0.35 and 1.45 lie just below the tie and go down.
TEST(FormatWeight, FixedPointInSixCharacters) {
    const struct {
        double kg;
        const char* separator;
        const char* expected;
    } cases[] = {
        {0, ".", "   0.0 кГ"},
        {10, ".", "  10.0 кГ"},
        {1000, ".", "1000.0 кГ"},
        {0.04, ".", "   0.0 кГ"},
        {0.05, ".", "   0.1 кГ"},
        {0.25, ".", "   0.3 кГ"},
        {2.25, ".", "   2.3 кГ"},
        {0.35, ".", "   0.3 кГ"},
        {1.45, ".", "   1.4 кГ"},
        {0.96, ".", "   1.0 кГ"},
        {9.96, ".", "  10.0 кГ"},
        {999.96, ".", "1000.0 кГ"},
        {-0.25, ".", "  -0.3 кГ"},
        {-5, ".", "  -5.0 кГ"},
        {12345, ".", "12345.0 кГ"},
        {123456.7, ".", "123456.7 кГ"},
        {10, ",", "  10,0 кГ"},
        {0.25, ",", "   0,3 кГ"},
        // A two-byte separator is still one character of the field.
        {0, "٫", "   0٫0 кГ"},
        {10, "٫", "  10٫0 кГ"},
        {100, "٫", " 100٫0 кГ"},
        {1000, "٫", "1000٫0 кГ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kg << " with '" << c.separator << "'");
        EXPECT_EQ(FormatWeight(c.kg, WithDecimalSeparator(c.separator)), c.expected);
    }
}

TEST(CodePointCount, CountsCharactersNotBytes) {
    const struct {
        const char* text;
        std::size_t expected;
    } cases[] = {{"", 0}, {"abc", 3}, {"кГ", 2}, {"٫", 1}, {"€", 1}, {"😀", 1}, {" 10٫0 кГ", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CodePointCount(c.text), c.expected);
    }
}

TEST(SingleCharacterOr, KeepsExactlyOneCharacter) {
    const struct {
        const char* candidate;
        const char* fallback;
        const char* expected;
    } cases[] = {
        {".", ",", "."}, {",", ".", ","},  {"٫", ".", "٫"},  {"😀", ".", "😀"},  {" ", ".", " "},
        {"", ",", ","},  {"..", "/", "/"}, {"ab", ".", "."}, {"٫٫", ".", "."}, {".٫", ":", ":"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "'" << c.candidate << "'");
        EXPECT_EQ(SingleCharacterOr(c.candidate, c.fallback), c.expected);
    }
}

// Tuesday 5 March 2024, Sunday 31 December 2023, Saturday 6 January 2024.
constexpr LocalTime kMarch5{2024, 3, 5, 2, 9, 7, 3, 0};
constexpr LocalTime kDecember31{2023, 12, 31, 0, 23, 59, 59, 999};
constexpr LocalTime kJanuary6{2024, 1, 6, 6, 0, 0, 0, 0};
constexpr LocalTime kYear2007{2007, 11, 25, 0, 12, 0, 0, 0};
constexpr LocalTime kYear2000{2000, 1, 1, 6, 12, 0, 0, 0};

TEST(FormatShortDate, ExpandsThePictureFieldByField) {
    const struct {
        LocalTime date;
        const char* picture;
        const char* dateSeparator;
        const char* expected;
    } cases[] = {
        {kMarch5, "dd.mm.yyyy", "/", "05.03.2024"},
        {kMarch5, "DD.MM.YYYY", "/", "05.03.2024"},
        {kMarch5, "m/d/yy", "/", "3/5/24"},
        {kMarch5, "m/d/yy", ".", "3.5.24"},
        {kMarch5, "m/d/yy", "-", "3-5-24"},
        {kMarch5, "d/m/y", "/", "5/3/24"},
        {kMarch5, "yyyy-mm-dd", "/", "2024-03-05"},
        {kMarch5, "yyy yyyyy", "/", "2024 2024"},
        {kYear2007, "y yy yyyy", "/", "07 07 2007"},
        {kYear2000, "yy", "/", "00"},
        {kMarch5, "mmm mmmm mmmmm", "/", "Mar March March"},
        {kMarch5, "ddd dddd", "/", "Tue Tuesday"},
        {kMarch5, "MMM MMMM DDD DDDD", "/", "Mar March Tue Tuesday"},
        {kDecember31, "ddd dddd d mmm mmmm m yy", "/", "Sun Sunday 31 Dec December 12 23"},
        {kJanuary6, "ddd dddd dd mmm mmmm mm", "/", "Sat Saturday 06 Jan January 01"},
        // A field is a run of one character written one way.
        {kMarch5, "dD.mM", "/", "55.33"},
        {kMarch5, "Yy", "/", "2424"},
        // Quoted text is copied without its quotes and is not expanded.
        {kMarch5, "d 'de' mmmm", "/", "5 de March"},
        {kMarch5, "yyyy\"г.\"", "/", "2024г."},
        {kMarch5, "\"it's\" d", "/", "it's 5"},
        {kMarch5, "'say \"d\"' d", "/", "say \"d\" 5"},
        {kMarch5, "'m/d'", "-", "m/d"},
        // Everything else is copied unchanged.
        {kMarch5, "dd_mm 09 yyyy!", "/", "05_03 09 2024!"},
        {kMarch5, "", "/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "\"" << c.picture << "\" separator " << c.dateSeparator);
        RegionalSettings s;
        s.ShortDateFormat = c.picture;
        s.DateSeparator = c.dateSeparator;
        EXPECT_EQ(FormatShortDate(c.date, s), c.expected);
    }
}

TEST(FormatShortDate, NamesComeFromTheSettings) {
    RegionalSettings s;
    s.ShortMonthNames = {"янв", "фев", "мар", "апр", "май", "июн",
                         "июл", "авг", "сен", "окт", "ноя", "дек"};
    s.LongMonthNames = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                        "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
    s.ShortDayNames = {"вс", "пн", "вт", "ср", "чт", "пт", "сб"};
    s.LongDayNames = {"воскресенье", "понедельник", "вторник", "среда",
                      "четверг",     "пятница",     "суббота"};
    s.ShortDateFormat = "ddd, d mmm; dddd, d mmmm yyyy 'г.'";
    EXPECT_EQ(FormatShortDate(kMarch5, s), "вт, 5 мар; вторник, 5 март 2024 г.");
    EXPECT_EQ(FormatShortDate(kDecember31, s), "вс, 31 дек; воскресенье, 31 декабрь 2023 г.");
}

TEST(FormatLongTime, HourMinutesSecondsAndDesignator) {
    enum Clock { k24, k12 };
    enum Zero { kNoZero, kZero };
    enum Place { kAfter, kFirst };
    const struct {
        int hour, minute, second, millisecond;
        Clock clock;
        Zero zero;
        Place place;
        const char* separator;
        const char* expected;
    } cases[] = {
        {9, 7, 3, 0, k24, kNoZero, kAfter, ":", "9:07:03"},
        {9, 7, 3, 0, k24, kZero, kAfter, ":", "09:07:03"},
        {9, 7, 3, 0, k24, kNoZero, kFirst, ":", "9:07:03"},
        {9, 7, 3, 0, k12, kNoZero, kAfter, ":", "9:07:03 AM"},
        {9, 7, 3, 0, k12, kNoZero, kFirst, ":", "AM 9:07:03"},
        {9, 7, 3, 0, k12, kZero, kAfter, ":", "09:07:03 AM"},
        {9, 7, 3, 0, k24, kNoZero, kAfter, ".", "9.07.03"},
        {14, 5, 9, 0, k24, kNoZero, kAfter, ":", "14:05:09"},
        {14, 5, 9, 0, k12, kNoZero, kAfter, ":", "2:05:09 PM"},
        {14, 5, 9, 0, k12, kZero, kFirst, ":", "PM 02:05:09"},
        {0, 0, 9, 0, k24, kNoZero, kAfter, ":", "0:00:09"},
        {0, 0, 9, 0, k24, kZero, kAfter, ":", "00:00:09"},
        {0, 0, 9, 0, k12, kNoZero, kAfter, ":", "12:00:09 AM"},
        {12, 0, 0, 0, k12, kNoZero, kAfter, ":", "12:00:00 PM"},
        {12, 59, 59, 0, k12, kZero, kAfter, ":", "12:59:59 PM"},
        {13, 0, 0, 0, k12, kZero, kAfter, ":", "01:00:00 PM"},
        {11, 59, 59, 999, k12, kNoZero, kAfter, ":", "11:59:59 AM"},
        {23, 59, 59, 999, k24, kNoZero, kAfter, ":", "23:59:59"},
        {23, 59, 59, 999, k12, kNoZero, kAfter, ":", "11:59:59 PM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hour << ":" << c.minute << ":" << c.second << "."
                                          << c.millisecond << " expecting " << c.expected);
        RegionalSettings s;
        s.TwentyFourHour = c.clock == k24;
        s.TimeLeadingZero = c.zero == kZero;
        s.DesignatorFirst = c.place == kFirst;
        s.TimeSeparator = c.separator;
        s.TimeAMString = "AM";
        s.TimePMString = "PM";
        const LocalTime t{2024, 3, 5, 2, c.hour, c.minute, c.second, c.millisecond};
        EXPECT_EQ(FormatLongTime(t, s), c.expected);
    }
}

TEST(ClockText, TodayAndTimeWithoutTrailingBlank) {
    const LocalTime t{2024, 3, 5, 2, 9, 7, 3, 999};
    RegionalSettings russian;
    russian.DateSeparator = ".";
    russian.ShortDateFormat = "dd.MM.yyyy";
    russian.TwentyFourHour = true;
    EXPECT_EQ(ClockText(t, russian), "  Сегодня : 05.03.2024  Время :9:07:03");
    EXPECT_EQ(ClockText(t, RegionalSettings{}), "  Сегодня : 3/5/24  Время :9:07:03 am");
}

}  // namespace
}  // namespace sim
