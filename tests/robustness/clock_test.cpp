// The status-bar clock across the days that trip clocks up (midnight, New
// Year, a leap day, the daylight-saving changes) and with the local clock
// jumping backwards and forwards: the tick shows the time it was given, as
// the regional settings say, and the load keeps stepping once per tick.
#include <gtest/gtest.h>

#include <QTimer>
#include <string>
#include <vector>

#include "sim/weigher.h"
#include "tests/support/russian_settings.h"
#include "ui/command.h"
#include "ui/frm_main.h"
#include "ui/status_bar.h"

namespace {

using sim::LocalTime;
using sim::RegionalSettings;

// The fallback picture: m/d/yy, a 12-hour clock without leading zero, the
// designator after the time.
const RegionalSettings kDefaults{};

using sim::test_support::Russian;

// A 12-hour clock with leading zero and the designator first.
RegionalSettings DesignatorFirst() {
    RegionalSettings s;
    s.DateSeparator = "-";
    s.ShortDateFormat = "yyyy-MM-dd";
    s.TimeLeadingZero = true;
    s.TwentyFourHour = false;
    s.DesignatorFirst = true;
    s.TimeAMString = "AM";
    s.TimePMString = "PM";
    return s;
}

std::string Clock(const std::string& date, const std::string& time) {
    return "  Сегодня : " + date + "  Время :" + time;
}

TEST(ClockDays, TextFollowsTheSettingsOnTheAwkwardDays) {
    const struct {
        const char* what;
        LocalTime time;
        const char *defaultsDate, *defaultsTime, *russianDate, *russianTime, *firstDate, *firstTime;
    } cases[] = {
        // clang-format off
        {"a second to midnight", {2024, 3, 5, 2, 23, 59, 59, 999},
         "3/5/24", "11:59:59 pm", "05.03.2024", "23:59:59", "2024-03-05", "PM 11:59:59"},
        {"midnight", {2024, 3, 6, 3, 0, 0, 0, 0},
         "3/6/24", "12:00:00 am", "06.03.2024", "00:00:00", "2024-03-06", "AM 12:00:00"},
        {"noon", {2024, 3, 6, 3, 12, 0, 0, 500},
         "3/6/24", "12:00:00 pm", "06.03.2024", "12:00:00", "2024-03-06", "PM 12:00:00"},
        {"New Year's Eve", {2023, 12, 31, 0, 23, 59, 59, 999},
         "12/31/23", "11:59:59 pm", "31.12.2023", "23:59:59", "2023-12-31", "PM 11:59:59"},
        {"New Year", {2024, 1, 1, 1, 0, 0, 0, 0},
         "1/1/24", "12:00:00 am", "01.01.2024", "00:00:00", "2024-01-01", "AM 12:00:00"},
        {"leap day", {2024, 2, 29, 4, 0, 0, 9, 0},
         "2/29/24", "12:00:09 am", "29.02.2024", "00:00:09", "2024-02-29", "AM 12:00:09"},
        {"the day after the leap day", {2024, 3, 1, 5, 9, 7, 3, 0},
         "3/1/24", "9:07:03 am", "01.03.2024", "09:07:03", "2024-03-01", "AM 09:07:03"},
        // Central Europe, 31 March 2024: 01:59:59 is followed by 03:00:00.
        {"before the clocks go forward", {2024, 3, 31, 0, 1, 59, 59, 999},
         "3/31/24", "1:59:59 am", "31.03.2024", "01:59:59", "2024-03-31", "AM 01:59:59"},
        {"after the clocks went forward", {2024, 3, 31, 0, 3, 0, 0, 0},
         "3/31/24", "3:00:00 am", "31.03.2024", "03:00:00", "2024-03-31", "AM 03:00:00"},
        // 27 October 2024: 02:59:59 is followed by 02:00:00 once more.
        {"before the clocks go back", {2024, 10, 27, 0, 2, 59, 59, 999},
         "10/27/24", "2:59:59 am", "27.10.2024", "02:59:59", "2024-10-27", "AM 02:59:59"},
        {"after the clocks went back", {2024, 10, 27, 0, 2, 0, 0, 0},
         "10/27/24", "2:00:00 am", "27.10.2024", "02:00:00", "2024-10-27", "AM 02:00:00"},
        {"the turn of the century", {2000, 1, 1, 6, 0, 0, 0, 0},
         "1/1/00", "12:00:00 am", "01.01.2000", "00:00:00", "2000-01-01", "AM 12:00:00"},
        {"the last second of 1999", {1999, 12, 31, 5, 23, 59, 59, 0},
         "12/31/99", "11:59:59 pm", "31.12.1999", "23:59:59", "1999-12-31", "PM 11:59:59"},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sim::ClockText(c.time, kDefaults), Clock(c.defaultsDate, c.defaultsTime));
        EXPECT_EQ(sim::ClockText(c.time, Russian()), Clock(c.russianDate, c.russianTime));
        EXPECT_EQ(sim::ClockText(c.time, DesignatorFirst()), Clock(c.firstDate, c.firstTime));
    }
}

// A dose runs over a clock that crosses midnight and New Year, goes back an
// hour, stands still, jumps back a year and forward eight: every tick shows
// its own time, and the load steps once per tick all the same.
TEST(ClockJumps, LoadStepsOncePerTickWhateverTheClockDoes) {
    const struct {
        LocalTime time;
        const char* shown;  // with the Russian settings
    } ticks[] = {
        {{2023, 12, 31, 0, 23, 59, 58, 0}, "31.12.2023  Время :23:59:58"},
        {{2023, 12, 31, 0, 23, 59, 59, 999}, "31.12.2023  Время :23:59:59"},
        {{2024, 1, 1, 1, 0, 0, 0, 1}, "01.01.2024  Время :00:00:00"},
        {{2024, 1, 1, 1, 0, 0, 1, 0}, "01.01.2024  Время :00:00:01"},
        {{2023, 12, 31, 0, 23, 0, 1, 0}, "31.12.2023  Время :23:00:01"},  // an hour back
        {{2023, 12, 31, 0, 23, 0, 1, 0}, "31.12.2023  Время :23:00:01"},  // standing still
        {{2023, 12, 31, 0, 23, 0, 1, 0}, "31.12.2023  Время :23:00:01"},
        {{2022, 12, 31, 6, 23, 0, 2, 0}, "31.12.2022  Время :23:00:02"},   // a year back
        {{2024, 2, 28, 3, 23, 59, 59, 0}, "28.02.2024  Время :23:59:59"},  // forward again
        {{2024, 2, 29, 4, 0, 0, 0, 0}, "29.02.2024  Время :00:00:00"},
        {{2024, 3, 1, 5, 0, 0, 0, 0}, "01.03.2024  Время :00:00:00"},
        {{2024, 3, 31, 0, 1, 59, 59, 0}, "31.03.2024  Время :01:59:59"},
        {{2024, 3, 31, 0, 3, 0, 0, 0}, "31.03.2024  Время :03:00:00"},  // clocks forward
        {{2024, 10, 27, 0, 2, 59, 59, 0}, "27.10.2024  Время :02:59:59"},
        {{2024, 10, 27, 0, 2, 0, 0, 0}, "27.10.2024  Время :02:00:00"},  // clocks back
        {{2032, 10, 27, 3, 2, 0, 1, 0}, "27.10.2032  Время :02:00:01"},  // eight years on
        {{2032, 10, 27, 3, 2, 0, 2, 0}, "27.10.2032  Время :02:00:02"},
        {{1999, 12, 31, 5, 23, 59, 59, 0}, "31.12.1999  Время :23:59:59"},
        {{2000, 1, 1, 6, 0, 0, 0, 0}, "01.01.2000  Время :00:00:00"},
        {{2000, 1, 1, 6, 0, 0, 0, 0}, "01.01.2000  Время :00:00:00"},
        {{2000, 1, 1, 6, 0, 0, 0, 0}, "01.01.2000  Время :00:00:00"},
    };
    const RegionalSettings settings = Russian();
    sim::Weigher w;
    sim::FormCreate(w, ticks[0].time, settings);
    sim::StartingPanelClick(w);
    int tick = 0;
    for (const auto& t : ticks) {
        ++tick;
        SCOPED_TRACE(::testing::Message() << "tick " << tick << ": " << t.shown);
        sim::TimerTimer(w, t.time, settings);
        EXPECT_EQ(w.CurrentTime, t.time);
        EXPECT_EQ(w.Display.ClockText, std::string("  Сегодня : ") + t.shown);
        // 10 kg at start-up, +50 a tick; the twentieth tick passes 1000.
        const double load = tick < 20 ? 10.0 + 50.0 * tick : 1000.0;
        EXPECT_EQ(w.Weight, load);
        EXPECT_EQ(w.Dosing, tick < 20);
        EXPECT_EQ(w.Display.OpnBoltTopImageVisible, tick < 20);
    }
}

// The window takes its time from the clock it is given on every tick: after
// the local clock is set back, the next tick shows the earlier time.
TEST(ClockJumps, WindowShowsTheEarlierTimeAfterTheClockGoesBack) {
    TFrmMain window;
    window.findChild<QTimer*>("Timer")->stop();  // only the ticks below
    auto* bar = window.findChild<ui::StatusBar*>("StatusBar");
    auto* start = window.findChild<ui::Command*>("StartingPanel");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(start, nullptr);
    emit start->clicked();
    ASSERT_TRUE(window.weigher().Dosing);

    const LocalTime times[] = {
        {2024, 3, 5, 2, 10, 0, 5, 0},     {2024, 3, 5, 2, 9, 59, 0, 0},  // back a minute
        {2023, 12, 31, 0, 23, 59, 59, 0},                                // back to last year
        {2024, 3, 31, 0, 3, 0, 0, 0},                                    // forward again
        {2024, 3, 31, 0, 3, 0, 0, 0},                                    // standing still
    };
    double load = window.weigher().Weight;
    for (std::size_t i = 0; i < std::size(times); ++i) {
        const LocalTime& t = times[i];
        const std::string expected = sim::ClockText(t, window.settings());
        SCOPED_TRACE(expected);
        const std::string before = bar->panelText(1).toStdString();
        window.setClock([t] { return t; });
        window.TimerTimer();
        load += 50.0;
        EXPECT_EQ(window.weigher().CurrentTime, t);
        EXPECT_EQ(bar->panelText(1).toStdString(), expected);
        EXPECT_EQ(window.weigher().Weight, load);
        if (i > 0 && t != times[i - 1]) {
            EXPECT_NE(expected, before);  // the text shown could not be a stale one
        }
    }
}

}  // namespace
