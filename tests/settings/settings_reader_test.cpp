// The regional settings as read from the environment. CTest runs this
// program once per environment; each run checks its own case and the
// properties that hold under any locale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLocale>

#include "ui/frm_main.h"
#include "ui/regional_settings.h"

namespace {

const sim::LocalTime kFifthOfMarch{2024, 3, 5, 2, 9, 7, 3, 999};  // a Tuesday

sim::RegionalSettings Read() { return ui::ReadRegionalSettings(); }

TEST(SettingsReader, Russian) {
    const sim::RegionalSettings s = Read();
    EXPECT_EQ(s.DecimalSeparator, ",");
    EXPECT_EQ(s.DateSeparator, ".");
    EXPECT_EQ(s.TimeSeparator, ":");
    EXPECT_TRUE(s.TwentyFourHour);
    EXPECT_TRUE(s.TimeLeadingZero);
    EXPECT_EQ(s.LongMonthNames[2], "март");
    EXPECT_EQ(s.LongDayNames[1], "понедельник");
    EXPECT_EQ(sim::ClockText(kFifthOfMarch, s), "  Сегодня : 05.03.2024  Время :09:07:03");
    EXPECT_EQ(sim::FormatWeight(10, s), "  10,0 кГ");
}

TEST(SettingsReader, English) {
    const sim::RegionalSettings s = Read();
    EXPECT_EQ(s.DecimalSeparator, ".");
    EXPECT_EQ(s.DateSeparator, "/");
    EXPECT_FALSE(s.TwentyFourHour);
    EXPECT_FALSE(s.TimeLeadingZero);
    EXPECT_FALSE(s.DesignatorFirst);
    EXPECT_EQ(s.TimeAMString, "AM");
    EXPECT_EQ(s.TimePMString, "PM");
    EXPECT_EQ(s.ShortMonthNames[2], "Mar");
    EXPECT_EQ(s.LongDayNames[0], "Sunday");
    EXPECT_EQ(sim::ClockText(kFifthOfMarch, s), "  Сегодня : 3/5/24  Время :9:07:03 AM");
}

// The C locale and an environment naming no locale leave every default.
TEST(SettingsReader, CLocale) { EXPECT_EQ(Read(), sim::RegionalSettings{}); }
TEST(SettingsReader, NoLocale) {
    EXPECT_EQ(Read(), sim::RegionalSettings{});
    EXPECT_EQ(sim::ClockText(kFifthOfMarch, Read()), "  Сегодня : 3/5/24  Время :9:07:03 am");
}

// LC_TIME decides the clock, LANG the numbers.
TEST(SettingsReader, TimeOverLang) {
    const sim::RegionalSettings s = Read();
    EXPECT_EQ(s.DecimalSeparator, ".");
    EXPECT_EQ(sim::FormatShortDate(kFifthOfMarch, s), "05.03.2024");
    EXPECT_TRUE(s.TwentyFourHour);
}

// LC_ALL overrides both categories.
TEST(SettingsReader, AllOverEverything) {
    const sim::RegionalSettings s = Read();
    EXPECT_EQ(s.DecimalSeparator, ",");
    EXPECT_EQ(sim::FormatShortDate(kFifthOfMarch, s), "05.03.24");
}

// Where a locale is named, the reader sees what the system locale of this
// process sees.
TEST(SettingsReaderAnyLocale, AgreesWithTheSystemLocale) {
    const auto time = ui::LocaleForCategory("LC_TIME");
    const auto numeric = ui::LocaleForCategory("LC_NUMERIC");
    const QLocale system = QLocale::system();
    if (numeric) {
        EXPECT_EQ(numeric->decimalPoint(), system.decimalPoint());
    }
    if (time) {
        EXPECT_EQ(time->dateFormat(QLocale::ShortFormat), system.dateFormat(QLocale::ShortFormat));
        EXPECT_EQ(time->timeFormat(QLocale::LongFormat), system.timeFormat(QLocale::LongFormat));
    }
    if (!time && !numeric) {
        EXPECT_EQ(Read(), sim::RegionalSettings{});
    }
}

// A locale-change event makes the window re-read its settings, so the next
// tick follows the new ones.
TEST(SettingsReaderAnyLocale, LocaleChangeIsFollowedByTheNextTick) {
    const QByteArray savedAll = qgetenv("LC_ALL");
    TFrmMain window;
    qputenv("LC_ALL", "ru_RU.UTF-8");
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(qApp, &change);
    EXPECT_EQ(window.settings().DecimalSeparator, ",");
    EXPECT_TRUE(window.settings().TwentyFourHour);
    window.TimerTimer();
    EXPECT_EQ(window.weigher().Display.ClockText,
              sim::ClockText(window.weigher().CurrentTime, window.settings()));
    EXPECT_EQ(window.weigher().Display.WeightPanelCaption, "  10,0 кГ");

    qputenv("LC_ALL", "C");
    QApplication::sendEvent(qApp, &change);
    EXPECT_EQ(window.settings(), sim::RegionalSettings{});
    window.TimerTimer();
    EXPECT_EQ(window.weigher().Display.WeightPanelCaption, "  10.0 кГ");

    if (savedAll.isNull()) qunsetenv("LC_ALL");
    else qputenv("LC_ALL", savedAll);
}

}  // namespace
