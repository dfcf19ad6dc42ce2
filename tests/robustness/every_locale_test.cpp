// Every locale Qt knows, taken as the user's numeric and time settings: the
// readout and the clock come out in ASCII digits, each separator is one
// character, and the readout keeps its six-character field.
#include <gtest/gtest.h>

#include <QChar>
#include <QDate>
#include <QLocale>
#include <QString>
#include <iostream>
#include <string>

#include "sim/locale_rules.h"
#include "sim/regional.h"
#include "ui/regional_settings.h"

namespace {

using sim::LocalTime;

std::string LocaleName(const QLocale& locale) {
    return (locale.name() + " (" + QLocale::languageToString(locale.language()) + ", " +
            QLocale::scriptToString(locale.script()) + ", " +
            QLocale::territoryToString(locale.territory()) + ")")
        .toStdString();
}

// Code points of a UTF-8 text; empty when the text is not valid UTF-8.
QList<char32_t> CodePoints(const std::string& utf8) {
    const QString text = QString::fromStdString(utf8);
    if (text.toStdString() != utf8) return {};
    QList<char32_t> points;
    for (const auto c : text.toUcs4()) points.append(static_cast<char32_t>(c));
    return points;
}

// The first decimal digit that is not an ASCII one, as U+XXXX, or "".
std::string ForeignDigit(const std::string& utf8) {
    for (const char32_t c : CodePoints(utf8)) {
        if (QChar::category(c) == QChar::Number_DecimalDigit && (c < U'0' || c > U'9')) {
            return "U+" + QString::number(static_cast<uint>(c), 16).toUpper().toStdString();
        }
    }
    return {};
}

bool OneCodePoint(const std::string& utf8) { return CodePoints(utf8).size() == 1; }

TEST(EveryLocale, ReadoutAndClockInAsciiDigitsWithOneCharacterSeparators) {
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_FALSE(locales.isEmpty());

    const LocalTime times[] = {
        {2024, 2, 29, 4, 0, 0, 9, 0},        // leap day, just after midnight
        {2023, 12, 31, 0, 23, 59, 59, 999},  // the last second of the year
        {2024, 3, 5, 2, 14, 5, 9, 250},      // an afternoon
    };
    const struct {
        double kilograms;
        const char* whole;
    } loads[] = {{0.0, "0"}, {10.0, "10"}, {1000.0, "1000"}};

    int nativeDigits = 0, otherDecimal = 0, twelveHour = 0;
    for (const QLocale& locale : locales) {
        SCOPED_TRACE(LocaleName(locale));
        const sim::RegionalSettings s = ui::SettingsFromLocales(locale, locale);
        if (locale.zeroDigit() != QStringLiteral("0")) ++nativeDigits;
        if (s.DecimalSeparator != ".") ++otherDecimal;
        if (!s.TwentyFourHour) ++twelveHour;

        EXPECT_TRUE(OneCodePoint(s.DecimalSeparator)) << '"' << s.DecimalSeparator << '"';
        EXPECT_TRUE(OneCodePoint(s.DateSeparator)) << '"' << s.DateSeparator << '"';
        EXPECT_TRUE(OneCodePoint(s.TimeSeparator)) << '"' << s.TimeSeparator << '"';

        for (const auto& load : loads) {
            const std::string readout = sim::FormatWeight(load.kilograms, s);
            SCOPED_TRACE(readout);
            EXPECT_EQ(ForeignDigit(readout), "");
            // Blanks, the whole kilograms, the separator and one 0, then
            // " кГ"; at least six code points before the unit.
            const std::string unit = " кГ";
            ASSERT_GT(readout.size(), unit.size());
            ASSERT_EQ(readout.substr(readout.size() - unit.size()), unit);
            const std::string field = readout.substr(0, readout.size() - unit.size());
            EXPECT_GE(sim::CodePointCount(field), 6u);
            const std::size_t blanks = field.find_first_not_of(' ');
            ASSERT_NE(blanks, std::string::npos);
            EXPECT_EQ(field.substr(blanks), load.whole + s.DecimalSeparator + "0");
            EXPECT_TRUE(blanks == 0 || sim::CodePointCount(field) == 6) << "padded beyond six";
        }

        for (const LocalTime& t : times) {
            const std::string clock = sim::ClockText(t, s);
            SCOPED_TRACE(clock);
            ASSERT_FALSE(CodePoints(clock).isEmpty()) << "not valid UTF-8";
            EXPECT_EQ(ForeignDigit(clock), "");
            const std::string head = "  Сегодня : ";
            const std::string middle = "  Время :";
            ASSERT_EQ(clock.rfind(head, 0), 0u);
            const std::size_t split = clock.rfind(middle);
            ASSERT_NE(split, std::string::npos);
            const std::string date = clock.substr(head.size(), split - head.size());
            const std::string time = clock.substr(split + middle.size());
            // The date carries the day and the year in ASCII digits, the
            // time the minutes and seconds between two separators.
            EXPECT_NE(date.find(std::to_string(t.Day)), std::string::npos) << date;
            EXPECT_NE(date.find(std::to_string(t.Year % 100)), std::string::npos) << date;
            const auto two = [](int v) {
                return std::string(1, char('0' + v / 10)) + char('0' + v % 10);
            };
            EXPECT_NE(time.find(s.TimeSeparator + two(t.Minute) + s.TimeSeparator + two(t.Second)),
                      std::string::npos)
                << time;
        }
        if (HasFailure()) break;
    }
    std::cout << "Locales checked: " << locales.size() << " (" << nativeDigits
              << " with native digits other than ASCII, " << otherDecimal
              << " with a decimal separator other than \".\", " << twelveHour
              << " on a 12-hour clock)" << std::endl;
    RecordProperty("locales_checked", static_cast<int>(locales.size()));
    // The sweep must have met the cases the rules are about.
    EXPECT_GT(nativeDigits, 0);
    EXPECT_GT(otherDecimal, 0);
    EXPECT_GT(twelveHour, 0);
}

// Each locale's date patterns, turned into a picture as the settings take
// them, write what the pattern writes: the picture expanded for a date
// equals Qt's own rendering of the pattern in the C locale (ASCII digits,
// the English names that are also the settings' fallbacks), field for field
// and literal for literal.
TEST(EveryLocale, DatePatternsConvertedWriteWhatQtWrites) {
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_FALSE(locales.isEmpty());
    const QDate dates[] = {QDate(2024, 3, 5), QDate(1999, 12, 31), QDate(2000, 1, 1)};
    const QLocale c = QLocale::c();

    QStringList patterns;
    for (const QLocale& locale : locales) {
        for (const auto format : {QLocale::ShortFormat, QLocale::LongFormat}) {
            const QString pattern = locale.dateFormat(format);
            if (!patterns.contains(pattern)) patterns << pattern;
        }
    }
    int quoted = 0, marked = 0;
    for (const QString& pattern : patterns) {
        SCOPED_TRACE(pattern.toStdString());
        if (pattern.contains(u'\'')) ++quoted;
        if (pattern.contains(QChar(0x200F)) || pattern.contains(QChar(0x200E))) ++marked;
        sim::LocaleValues values;
        values.ShortDatePattern = pattern.toStdString();
        const sim::RegionalSettings s = sim::SettingsFromLocaleValues(values);
        EXPECT_EQ(s.ShortDateFormat, sim::PictureFromPlatformPattern(values.ShortDatePattern));
        for (const QDate& date : dates) {
            const LocalTime t{
                date.year(), date.month(), date.day(), date.dayOfWeek() % 7, 12, 0, 0, 0};
            EXPECT_EQ(sim::FormatShortDate(t, s), c.toString(date, pattern).toStdString())
                << "picture " << s.ShortDateFormat;
        }
        if (HasFailure()) break;
    }
    std::cout << "Date patterns checked: " << patterns.size() << " (" << quoted << " with quotes, "
              << marked << " with direction marks)" << std::endl;
    // The sweep must have met the cases the conversion is about.
    EXPECT_GT(quoted, 0);
    EXPECT_GT(marked, 0);
}

}  // namespace
