// The weigher's rules: start-up, the level display, the tare interlock, the
// one-second tick and the five commands, plus a walk over every state the
// console can reach from start-up.
#include "sim/weigher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/gate_groups.h"
#include "tests/support/russian_settings.h"

namespace sim {

// Readable failure messages for the records.
void PrintTo(Bevel bevel, std::ostream* os) {
    *os << (bevel == Bevel::Raised ? "raised" : "lowered");
}

void PrintTo(const PanelRecord& panel, std::ostream* os) {
    PrintTo(panel.InnerBevel, os);
    *os << (panel.Enabled ? "+enabled" : "+disabled");
}

void PrintTo(const DisplayRecords& d, std::ostream* os) {
    *os << "{caption \"" << d.WeightPanelCaption << "\" readoutTop " << d.WeightPanelTop
        << " barHeight " << d.CmpntShapeHeight << " barTop " << d.CmpntShapeTop << " clock \""
        << d.ClockText << "\" start ";
    PrintTo(d.StartingPanel, os);
    *os << " stop ";
    PrintTo(d.StopPanel, os);
    *os << " tare ";
    PrintTo(d.TaraPanel, os);
    *os << " open ";
    PrintTo(d.InBoltPanel, os);
    *os << " close ";
    PrintTo(d.OutBoltPanel, os);
    *os << " topPics " << d.OpnBoltTopImageVisible << d.ClsBoltTopImageVisible << " botPics "
        << d.OpnBoltBotImageVisible << d.ClsBoltBotImageVisible << "}";
}

namespace {

using test_support::kAvailable;
using test_support::kUnavailable;

// Tuesday 5 March 2024.
constexpr LocalTime kCreation{2024, 3, 5, 2, 14, 5, 8, 250};
constexpr LocalTime kTickTime{2024, 3, 5, 2, 14, 5, 9, 999};

const RegionalSettings kDefaults{};

using test_support::Russian;

Weigher Created(const RegionalSettings& settings = kDefaults) {
    Weigher w;
    FormCreate(w, kCreation, settings);
    return w;
}

void Tick(Weigher& w, int count = 1) {
    for (int i = 0; i < count; ++i) TimerTimer(w, kTickTime, kDefaults);
}

// Dosed up to the limit by the tick: load 1000, top gate filled.
Weigher Filled() {
    Weigher w = Created();
    StartingPanelClick(w);
    Tick(w, 20);
    return w;
}

Weigher FilledThenStopped() {
    Weigher w = Filled();
    StopPanelClick(w);
    return w;
}

// Exact ceiling of 6 * load / 25 for a whole load >= 0, in integers.
int Height(int load) { return (6 * load + 24) / 25; }

// The readout for a whole load with a point separator.
std::string Caption(int load) {
    std::string text = std::to_string(load) + ".0";
    if (text.size() < 6) text.insert(0, 6 - text.size(), ' ');
    return text + " кГ";
}

void ExpectSame(const Weigher& actual, const Weigher& expected) {
    EXPECT_EQ(actual.Dosing, expected.Dosing);
    EXPECT_EQ(actual.Discharging, expected.Discharging);
    EXPECT_EQ(actual.Weight, expected.Weight);
    EXPECT_EQ(actual.LevelScale, expected.LevelScale);
    EXPECT_EQ(actual.CurrentTime, expected.CurrentTime);
    EXPECT_EQ(actual.Display, expected.Display);
}

void SetLevel(DisplayRecords& d, const std::string& caption, int height) {
    d.WeightPanelCaption = caption;
    d.CmpntShapeHeight = height;
    d.CmpntShapeTop = 302 - height;
    d.WeightPanelTop = 310 - height;
}

void ExpectLevel(const Weigher& w, int load) {
    EXPECT_EQ(w.Weight, load);
    EXPECT_EQ(w.Display.WeightPanelCaption, Caption(load));
    EXPECT_EQ(w.Display.CmpntShapeHeight, Height(load));
    EXPECT_EQ(w.Display.CmpntShapeTop, 302 - Height(load));
    EXPECT_EQ(w.Display.WeightPanelTop, 310 - Height(load));
}

// The tare interlock's verdict for the current state.
PanelRecord TareRule(const Weigher& w) {
    const bool allowed = !w.Dosing && !w.Discharging && w.Weight <= 30.0;
    return allowed ? kAvailable : kUnavailable;
}

TEST(CeilToInt, SmallestIntegerNotLess) {
    const struct {
        double x;
        int expected;
    } cases[] = {{0.0, 0},
                 {0.24, 1},
                 {1.0, 1},
                 {2.4, 3},
                 {239.9999, 240},
                 {240.0, 240},
                 {-0.5, 0},
                 {-1.0, -1},
                 {-1.5, -1},
                 {2147483646.5, 2147483647},
                 {-2147483648.0, -2147483647 - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(CeilToInt(c.x), c.expected);
    }
}

TEST(FormCreate, SetsLoadReadoutAndBarAndNothingElse) {
    Weigher w;
    FormCreate(w, kCreation, kDefaults);

    EXPECT_FALSE(w.Dosing);
    EXPECT_FALSE(w.Discharging);
    EXPECT_EQ(w.Weight, 10.0);
    EXPECT_EQ(w.LevelScale, 0.24);
    EXPECT_EQ(w.CurrentTime, kCreation);

    DisplayRecords expected;  // the window design's values
    SetLevel(expected, "  10.0 кГ", 3);
    EXPECT_EQ(w.Display, expected);
    EXPECT_EQ(w.Display.WeightPanelTop, 307);
    EXPECT_EQ(w.Display.CmpntShapeTop, 299);
    EXPECT_EQ(w.Display.ClockText, "   00:00:00");
    EXPECT_EQ(w.Display.TaraPanel, kAvailable);
}

TEST(FormCreate, ReadoutUsesTheDecimalSeparator) {
    EXPECT_EQ(Created(Russian()).Display.WeightPanelCaption, "  10,0 кГ");
}

// Creation neither evaluates the tare interlock nor writes panels, pictures
// or the clock: records that differ from the design keep their values.
TEST(FormCreate, LeavesPanelsPicturesClockAndTarePanelAlone) {
    Weigher w;
    DisplayRecords& d = w.Display;
    d.ClockText = "unchanged";
    d.StartingPanel = kUnavailable;
    d.StopPanel = kAvailable;
    d.TaraPanel = kUnavailable;  // the interlock would make it available at 10 kg
    d.InBoltPanel = kUnavailable;
    d.OutBoltPanel = kAvailable;
    d.OpnBoltTopImageVisible = true;
    d.ClsBoltTopImageVisible = false;
    d.OpnBoltBotImageVisible = true;
    d.ClsBoltBotImageVisible = false;
    DisplayRecords expected = d;
    SetLevel(expected, "  10.0 кГ", 3);

    FormCreate(w, kCreation, kDefaults);

    EXPECT_EQ(w.Display, expected);
}

TEST(RefreshLevel, UsefulValues) {
    const struct {
        double load;
        const char* caption;
        int height, barTop, readoutTop;
    } cases[] = {{0, "   0.0 кГ", 0, 302, 310},
                 {10, "  10.0 кГ", 3, 299, 307},
                 {50, "  50.0 кГ", 12, 290, 298},
                 {60, "  60.0 кГ", 15, 287, 295},
                 {1000, "1000.0 кГ", 240, 62, 70}};  // 1000 * 0.24 is not above 240
    for (const auto& c : cases) {
        SCOPED_TRACE(c.load);
        Weigher w = Created();
        w.Weight = c.load;
        const Weigher before = w;
        RefreshLevel(w, kDefaults);
        EXPECT_EQ(w.Display.WeightPanelCaption, c.caption);
        EXPECT_EQ(w.Display.CmpntShapeHeight, c.height);
        EXPECT_EQ(w.Display.CmpntShapeTop, c.barTop);
        EXPECT_EQ(w.Display.WeightPanelTop, c.readoutTop);

        Weigher expected = before;
        SetLevel(expected.Display, c.caption, c.height);
        ExpectSame(w, expected);
    }
}

// Every whole load gives the exact ceiling of 6 * load / 25, and a multiple
// of 25 kg gives exactly 6 * load / 25.
TEST(RefreshLevel, EveryWholeLoadGivesTheExactCeiling) {
    Weigher w = Created();
    for (int load = 0; load <= 1000; ++load) {
        SCOPED_TRACE(load);
        w.Weight = load;
        RefreshLevel(w, kDefaults);
        ExpectLevel(w, load);
        if (load % 25 == 0) {
            EXPECT_EQ(w.Display.CmpntShapeHeight * 25, 6 * load);
        }
        if (HasFailure()) break;
    }
}

TEST(RefreshLevel, ReadoutUsesTheDecimalSeparator) {
    Weigher w = Created();
    w.Weight = 1000;
    RefreshLevel(w, Russian());
    EXPECT_EQ(w.Display.WeightPanelCaption, "1000,0 кГ");
}

TEST(SetTara, AllowedExactlyWhileNothingMovesAndLoadAtMost30) {
    const struct {
        bool dosing, discharging;
        double load;
        bool allowed;
    } cases[] = {
        {false, false, 0, true},     {false, false, 10, true},    {false, false, 30, true},
        {false, false, 30.5, false}, {false, false, 1000, false}, {true, false, 0, false},
        {false, true, 10, false},    {true, true, 30, false},
    };
    for (const auto& c : cases) {
        // The verdict does not depend on the panel's previous look.
        for (const PanelRecord previous :
             {kAvailable, kUnavailable, PanelRecord{Bevel::Lowered, true},
              PanelRecord{Bevel::Raised, false}}) {
            SCOPED_TRACE(::testing::Message()
                         << "dosing " << c.dosing << " discharging " << c.discharging << " load "
                         << c.load << " previous " << ::testing::PrintToString(previous));
            Weigher w = Created();
            w.Dosing = c.dosing;
            w.Discharging = c.discharging;
            w.Weight = c.load;
            w.Display.TaraPanel = previous;
            Weigher expected = w;
            expected.Display.TaraPanel = c.allowed ? kAvailable : kUnavailable;

            SetTara(w);

            ExpectSame(w, expected);
        }
    }
}

// With nothing moving the load stays, but the clock, the readout, the bar and
// the tare panel are refreshed; the 1-pixel bar of a tare becomes 0.
TEST(Tick, WithNothingMovingRefreshesClockLevelAndTarePanel) {
    Weigher w = Created();
    TaraPanelClick(w, kDefaults);
    w.Display.TaraPanel = kUnavailable;  // the interlock allows taring at 0 kg

    TimerTimer(w, kTickTime, kDefaults);

    Weigher expected = Created();
    expected.Weight = 0.0;
    expected.CurrentTime = kTickTime;
    SetLevel(expected.Display, "   0.0 кГ", 0);
    expected.Display.ClockText = "  Сегодня : 3/5/24  Время :2:05:09 pm";
    ExpectSame(w, expected);
    EXPECT_EQ(w.Display.CmpntShapeTop, 302);
    EXPECT_EQ(w.Display.WeightPanelTop, 310);
}

TEST(Tick, ClockAndReadoutFollowTheSettingsOfTheTick) {
    Weigher w = Created();
    TimerTimer(w, kTickTime, Russian());
    EXPECT_EQ(w.Display.ClockText, "  Сегодня : 05.03.2024  Время :14:05:09");
    EXPECT_EQ(w.Display.WeightPanelCaption, "  10,0 кГ");
}

std::vector<int> Loads(int first, int step, int last) {
    std::vector<int> loads;
    for (int load = first; step > 0 ? load <= last : load >= last; load += step)
        loads.push_back(load);
    return loads;
}

std::vector<int> Then(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Load and bar after every tick, and the tick at which each movement ends by
// itself. Dosing is tested before discharging within one tick.
TEST(Tick, Sequences) {
    const struct {
        const char* name;
        std::function<Weigher()> setup;
        std::vector<int> loads;  // after tick 1, 2, ...
        int dosingEndsAt;        // 0: the top gate was never opened
        int dischargingEndsAt;   // 0: the bottom gate was never opened
    } sequences[] = {
        {"dosing from the start-up load",
         [] {
             Weigher w = Created();
             StartingPanelClick(w);
             return w;
         },
         Then(Loads(60, 50, 960), {1000, 1000, 1000}), 20, 0},
        {"dosing after a tare",
         [] {
             Weigher w = Created();
             TaraPanelClick(w, kDefaults);
             StartingPanelClick(w);
             return w;
         },
         Then(Loads(50, 50, 1000), {1000, 1000}), 21, 0},
        {"discharging from 1000",
         [] {
             Weigher w = FilledThenStopped();
             InBoltPanelClick(w);
             return w;
         },
         {935, 870, 805, 740, 675, 610, 545, 480, 415, 350, 285, 220, 155, 90, 25, 10, 10},
         0,
         16},
        {"both gates open at 10",
         [] {
             Weigher w = Created();
             StartingPanelClick(w);
             InBoltPanelClick(w);
             return w;
         },
         Then({10}, Then(Loads(60, 50, 960), {1000, 1000})), 21, 1},
        {"both gates open at 1000",
         [] {
             Weigher w = FilledThenStopped();
             StartingPanelClick(w);
             InBoltPanelClick(w);
             return w;
         },
         Then(Loads(935, -65, 25), {10, 10}), 1, 16},
    };
    for (const auto& s : sequences) {
        SCOPED_TRACE(s.name);
        Weigher w = s.setup();
        for (int tick = 1; tick <= static_cast<int>(s.loads.size()); ++tick) {
            SCOPED_TRACE(::testing::Message() << "tick " << tick);
            Tick(w);
            const bool dosing = s.dosingEndsAt != 0 && tick < s.dosingEndsAt;
            const bool discharging = s.dischargingEndsAt != 0 && tick < s.dischargingEndsAt;
            ExpectLevel(w, s.loads[tick - 1]);
            EXPECT_EQ(w.Dosing, dosing);
            EXPECT_EQ(w.Discharging, discharging);
            EXPECT_EQ(w.Display.OpnBoltTopImageVisible, dosing);
            EXPECT_EQ(w.Display.ClsBoltTopImageVisible, !dosing);
            if (s.dosingEndsAt != 0) {
                // Running and filled look alike on the panels.
                EXPECT_EQ(w.Display.StartingPanel, kUnavailable);
                EXPECT_EQ(w.Display.StopPanel, kAvailable);
            }
            if (s.dischargingEndsAt != 0) {
                // Open and emptied look alike: gate shown open, close available.
                EXPECT_TRUE(w.Display.OpnBoltBotImageVisible);
                EXPECT_FALSE(w.Display.ClsBoltBotImageVisible);
                EXPECT_EQ(w.Display.InBoltPanel, kUnavailable);
                EXPECT_EQ(w.Display.OutBoltPanel, kAvailable);
            }
            EXPECT_EQ(w.Display.TaraPanel, TareRule(w));
            if (HasFailure()) return;
        }
    }
}

TEST(Tick, ExactlyTenAfterTheDischargeStepGoesOn) {
    Weigher w = Created();
    InBoltPanelClick(w);
    w.Weight = 75.0;

    Tick(w);
    EXPECT_EQ(w.Weight, 10.0);
    EXPECT_TRUE(w.Discharging);
    EXPECT_EQ(w.Display.TaraPanel, kUnavailable);

    Tick(w);  // 10 - 65 is below 10
    EXPECT_EQ(w.Weight, 10.0);
    EXPECT_FALSE(w.Discharging);
    EXPECT_EQ(w.Display.TaraPanel, kAvailable);
}

TEST(Tare, ZeroesTheLoadAndTouchesNothingElse) {
    Weigher w = Created(Russian());
    w.Weight = 25.0;
    // Not what the interlock would leave: shows that taring does not run it.
    w.Display.TaraPanel = PanelRecord{Bevel::Lowered, true};
    Weigher expected = w;
    expected.Weight = 0.0;
    SetLevel(expected.Display, "   0,0 кГ", 1);

    TaraPanelClick(w, Russian());

    ExpectSame(w, expected);
    EXPECT_EQ(w.Display.WeightPanelTop, 309);
    EXPECT_EQ(w.Display.CmpntShapeTop, 301);
}

// The 1-pixel bar of a tare survives every command; only the next tick
// recomputes it from the load.
TEST(Tare, OnePixelBarStaysUntilTheNextTick) {
    Weigher w = Created();
    TaraPanelClick(w, kDefaults);
    const std::pair<const char*, void (*)(Weigher&)> clicks[] = {
        {"open", InBoltPanelClick}, {"close", OutBoltPanelClick},  {"start", StartingPanelClick},
        {"stop", StopPanelClick},   {"start", StartingPanelClick}, {"open", InBoltPanelClick},
    };
    for (const auto& [name, click] : clicks) {
        SCOPED_TRACE(name);
        click(w);
        EXPECT_EQ(w.Weight, 0.0);
        EXPECT_EQ(w.Display.WeightPanelCaption, "   0.0 кГ");
        EXPECT_EQ(w.Display.CmpntShapeHeight, 1);
        EXPECT_EQ(w.Display.CmpntShapeTop, 301);
        EXPECT_EQ(w.Display.WeightPanelTop, 309);
    }
    // 0 + 50 - 65 is below 10: discharging ends at 10, dosing goes on.
    Tick(w);
    ExpectLevel(w, 10);
    EXPECT_TRUE(w.Dosing);
    EXPECT_FALSE(w.Discharging);
}

TEST(Tare, ThenOpenTheNextTickMakesTen) {
    Weigher w = Created();
    TaraPanelClick(w, kDefaults);
    InBoltPanelClick(w);
    Tick(w);
    ExpectLevel(w, 10);
    EXPECT_FALSE(w.Discharging);
    EXPECT_TRUE(w.Display.OpnBoltBotImageVisible);
}

// Closing the bottom gate part-way through a discharge: taring is allowed at
// 25 kg, not at 60 or 90 kg.
TEST(Tare, AfterClosingMidDischargeOnlyUpTo30) {
    const struct {
        int dosingTicks, dischargeTicks, load;
        bool allowed;
    } cases[] = {{20, 15, 25, true}, {20, 14, 90, false}, {14, 10, 60, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.load);
        Weigher w = Created();
        StartingPanelClick(w);
        Tick(w, c.dosingTicks);
        StopPanelClick(w);
        InBoltPanelClick(w);
        Tick(w, c.dischargeTicks);
        ASSERT_EQ(w.Weight, c.load);
        ASSERT_TRUE(w.Discharging);
        OutBoltPanelClick(w);
        EXPECT_EQ(w.Display.TaraPanel, c.allowed ? kAvailable : kUnavailable);
    }
}

TEST(Commands, StartOpensTheTopGate) {
    Weigher w = Created();
    Weigher expected = w;
    expected.Dosing = true;
    expected.Display.StartingPanel = kUnavailable;
    expected.Display.StopPanel = kAvailable;
    expected.Display.OpnBoltTopImageVisible = true;
    expected.Display.ClsBoltTopImageVisible = false;
    expected.Display.TaraPanel = kUnavailable;

    StartingPanelClick(w);

    ExpectSame(w, expected);
}

TEST(Commands, OpenAndCloseTheBottomGate) {
    Weigher w = Created();
    const Weigher created = w;
    Weigher opened = w;
    opened.Discharging = true;
    opened.Display.InBoltPanel = kUnavailable;
    opened.Display.OutBoltPanel = kAvailable;
    opened.Display.OpnBoltBotImageVisible = true;
    opened.Display.ClsBoltBotImageVisible = false;
    opened.Display.TaraPanel = kUnavailable;

    InBoltPanelClick(w);
    ExpectSame(w, opened);

    OutBoltPanelClick(w);
    ExpectSame(w, created);
}

// Stop takes the top gate to idle and runs the close steps in full whatever
// the bottom gate shows, ending with the tare interlock.
TEST(Commands, StopClosesBothGatesAndEvaluatesTheInterlock) {
    const struct {
        const char* name;
        std::function<Weigher()> setup;
    } cases[] = {
        {"running, bottom closed, 10 kg",
         [] {
             Weigher w = Created();
             StartingPanelClick(w);
             return w;
         }},
        {"running one tick, bottom closed, 60 kg",
         [] {
             Weigher w = Created();
             StartingPanelClick(w);
             Tick(w);
             return w;
         }},
        {"running, bottom open",
         [] {
             Weigher w = Created();
             StartingPanelClick(w);
             InBoltPanelClick(w);
             return w;
         }},
        {"filled, bottom closed", Filled},
        {"filled, bottom emptied",
         [] {
             Weigher w = Filled();
             InBoltPanelClick(w);
             Tick(w, 16);
             return w;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Weigher w = c.setup();
        ASSERT_TRUE(w.Display.StopPanel.Enabled);
        Weigher expected = w;
        expected.Dosing = false;
        expected.Discharging = false;
        expected.Display.StartingPanel = kAvailable;
        expected.Display.StopPanel = kUnavailable;
        expected.Display.InBoltPanel = kAvailable;
        expected.Display.OutBoltPanel = kUnavailable;
        expected.Display.OpnBoltTopImageVisible = false;
        expected.Display.ClsBoltTopImageVisible = true;
        expected.Display.OpnBoltBotImageVisible = false;
        expected.Display.ClsBoltBotImageVisible = true;
        expected.Display.TaraPanel = TareRule(expected);

        StopPanelClick(w);

        ExpectSame(w, expected);
    }
}

// After stop from the filled state the load stays at 1000; starting again
// opens the top gate for one tick, which clamps the load and closes it.
TEST(Commands, StartAgainAfterStopFromFilled) {
    Weigher w = FilledThenStopped();
    ExpectLevel(w, 1000);
    EXPECT_EQ(w.Display.StartingPanel, kAvailable);
    EXPECT_EQ(w.Display.StopPanel, kUnavailable);

    StartingPanelClick(w);
    EXPECT_TRUE(w.Dosing);
    EXPECT_TRUE(w.Display.OpnBoltTopImageVisible);

    Tick(w);
    ExpectLevel(w, 1000);
    EXPECT_FALSE(w.Dosing);
    EXPECT_FALSE(w.Display.OpnBoltTopImageVisible);
    EXPECT_TRUE(w.Display.ClsBoltTopImageVisible);
    EXPECT_EQ(w.Display.StartingPanel, kUnavailable);
    EXPECT_EQ(w.Display.StopPanel, kAvailable);
}

// A click reaches the handler only through an enabled panel: over states
// where each panel is enabled and where it is not, ClickPanel either does
// exactly what the handler does or nothing at all.
TEST(ClickPanel, RunsTheHandlerOnlyWhileThePanelIsEnabled) {
    const struct {
        const char* name;
        Weigher (*make)();
    } states[] = {
        {"created", [] { return Created(); }},
        {"running",
         [] {
             Weigher w = Created();
             StartingPanelClick(w);
             return w;
         }},
        {"filled", [] { return Filled(); }},
        {"filled and open",
         [] {
             Weigher w = Filled();
             InBoltPanelClick(w);
             return w;
         }},
        {"emptied",
         [] {
             Weigher w = FilledThenStopped();
             InBoltPanelClick(w);
             Tick(w, 16);
             return w;
         }},
    };
    const struct {
        Command command;
        PanelRecord DisplayRecords::*panel;
        void (*handler)(Weigher&);
    } commands[] = {
        {Command::Start, &DisplayRecords::StartingPanel, StartingPanelClick},
        {Command::Stop, &DisplayRecords::StopPanel, StopPanelClick},
        {Command::Tare, &DisplayRecords::TaraPanel,
         [](Weigher& w) { TaraPanelClick(w, kDefaults); }},
        {Command::Open, &DisplayRecords::InBoltPanel, InBoltPanelClick},
        {Command::Close, &DisplayRecords::OutBoltPanel, OutBoltPanelClick},
    };
    int ran = 0, refused = 0;
    for (const auto& state : states) {
        for (const auto& c : commands) {
            SCOPED_TRACE(::testing::Message()
                         << state.name << ", command " << static_cast<int>(c.command));
            const Weigher before = state.make();
            Weigher expected = before;
            const bool enabled = (before.Display.*c.panel).Enabled;
            EXPECT_EQ(&PanelOf(before.Display, c.command), &(before.Display.*c.panel));
            if (enabled) c.handler(expected);
            Weigher clicked = before;
            EXPECT_EQ(ClickPanel(clicked, c.command, kDefaults), enabled);
            ExpectSame(clicked, expected);
            EXPECT_EQ(clicked.LastEvent, expected.LastEvent);
            (enabled ? ran : refused) += 1;
        }
    }
    // The states must have met both kinds of panel for every command.
    EXPECT_GE(ran, 10);
    EXPECT_GE(refused, 10);
}

TEST(Announcement, OnePhrasePerEventWithTheReadoutAsShown) {
    const RegionalSettings russian = Russian();
    auto tick = [&russian](Weigher& w, int count) {
        for (int i = 0; i < count; ++i) TimerTimer(w, kTickTime, russian);
    };
    Weigher w = Created(russian);
    const struct {
        const char* step;
        std::function<void()> run;
        std::string expected;
    } steps[] = {
        {"created", [] {}, ""},
        {"start", [&] { StartingPanelClick(w); }, ""},
        {"a tick while dosing", [&] { tick(w, 1); }, ""},
        {"stop at 260",
         [&] {
             tick(w, 4);
             StopPanelClick(w);
         },
         "Общий стоп, задвижки закрыты, 260,0 кГ"},
        {"the tick after", [&] { tick(w, 1); }, ""},
        {"start again, up to the dose",
         [&] {
             StartingPanelClick(w);
             tick(w, 14);
         },
         ""},
        {"the dose reached", [&] { tick(w, 1); },
         "Доза набрана, верхняя задвижка закрыта, 1000,0 кГ"},
        {"open",
         [&] {
             tick(w, 1);
             InBoltPanelClick(w);
         },
         ""},
        {"close mid-discharge",
         [&] {
             tick(w, 2);
             OutBoltPanelClick(w);
         },
         "Нижняя задвижка закрыта, 870,0 кГ"},
        {"open again until one step is left",
         [&] {
             InBoltPanelClick(w);
             tick(w, 13);
         },
         ""},
        {"emptied at the residue", [&] { tick(w, 1); },
         "Бункер выгружен, нижняя задвижка открыта, 10,0 кГ"},
        {"close when emptied", [&] { OutBoltPanelClick(w); }, "Нижняя задвижка закрыта, 10,0 кГ"},
        {"tare", [&] { TaraPanelClick(w, russian); }, "Весы оттарированы, 0,0 кГ"},
        {"the tick after the tare", [&] { tick(w, 1); }, ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.run();
        EXPECT_EQ(Announcement(w), step.expected);
    }
}

TEST(Announcement, DoseReachedWhileDischargingSaysTheLoadLeft) {
    Weigher w = Created();
    StartingPanelClick(w);
    Tick(w, 19);  // 960 kg
    InBoltPanelClick(w);
    Tick(w);  // 960 + 50 passes the dose: 1000, then 65 out
    EXPECT_EQ(Announcement(w), "Доза набрана, верхняя задвижка закрыта, 935.0 кГ");
}

// ---------------------------------------------------------------------------
// Every state reachable from start-up through ticks and clicks on enabled
// panels.

enum class Event { Tick, Start, Stop, Tare, Open, Close };

const char* Name(Event e) {
    switch (e) {
        case Event::Tick:
            return "tick";
        case Event::Start:
            return "start";
        case Event::Stop:
            return "stop";
        case Event::Tare:
            return "tare";
        case Event::Open:
            return "open";
        case Event::Close:
            return "close";
    }
    return "?";
}

struct Node {
    Weigher w;
    bool tared = false;  // a tare since the last tick: the bar is 1 pixel
    std::string path;    // shortest event sequence from start-up
};

std::string Key(const Node& n) {
    const Weigher& w = n.w;
    const DisplayRecords& d = w.Display;
    std::ostringstream key;
    key.precision(17);
    auto panel = [&key](const PanelRecord& p) {
        key << (p.InnerBevel == Bevel::Raised ? 'R' : 'L') << p.Enabled;
    };
    key << w.Dosing << w.Discharging << ' ' << w.Weight << ' ' << w.LevelScale << ' '
        << d.WeightPanelCaption << '|' << d.WeightPanelTop << ' ' << d.CmpntShapeHeight << ' '
        << d.CmpntShapeTop << ' ';
    panel(d.StartingPanel);
    panel(d.StopPanel);
    panel(d.TaraPanel);
    panel(d.InBoltPanel);
    panel(d.OutBoltPanel);
    key << d.OpnBoltTopImageVisible << d.ClsBoltTopImageVisible << d.OpnBoltBotImageVisible
        << d.ClsBoltBotImageVisible << n.tared;
    return key.str();
}

using test_support::BottomGroup;
using test_support::BottomOf;
using test_support::TopGroup;
using test_support::TopOf;

// What holds in every reachable state.
void CheckState(const Node& n) {
    const Weigher& w = n.w;
    const DisplayRecords& d = w.Display;
    EXPECT_NE(d.OpnBoltTopImageVisible, d.ClsBoltTopImageVisible);
    EXPECT_NE(d.OpnBoltBotImageVisible, d.ClsBoltBotImageVisible);
    EXPECT_NE(TopOf(w), TopGroup::Invalid);
    EXPECT_NE(BottomOf(w), BottomGroup::Invalid);
    EXPECT_EQ(w.LevelScale, 0.24);
    ASSERT_GE(w.Weight, 0.0);
    ASSERT_LE(w.Weight, 1000.0);
    ASSERT_EQ(w.Weight, std::floor(w.Weight)) << "every reachable load is whole";
    if (n.tared) {
        EXPECT_EQ(w.Weight, 0.0);
        EXPECT_EQ(d.WeightPanelCaption, "   0.0 кГ");
        EXPECT_EQ(d.CmpntShapeHeight, 1);
        EXPECT_EQ(d.CmpntShapeTop, 301);
        EXPECT_EQ(d.WeightPanelTop, 309);
    } else {
        ExpectLevel(w, static_cast<int>(w.Weight));
    }
}

// The event a step announces: on a tick the end of a motion it brought,
// for a command its own change of the load or the gates; nothing for a
// start, an open or a tick that ends nothing.
design::Event Announced(Event e, const Weigher& a, const Weigher& b) {
    switch (e) {
        case Event::Tick:
            if (a.Dosing && !b.Dosing) return design::Event::DoseReached;
            if (a.Discharging && !b.Discharging) return design::Event::Emptied;
            return design::Event::None;
        case Event::Stop:
            return design::Event::Stopped;
        case Event::Close:
            return design::Event::GateClosed;
        case Event::Tare:
            return design::Event::Tared;
        case Event::Start:
        case Event::Open:
            break;
    }
    return design::Event::None;
}

// What an event may and must change.
void CheckTransition(Event e, const Node& before, const Node& after) {
    const Weigher& a = before.w;
    const Weigher& b = after.w;
    if (e == Event::Tare) {
        Weigher expected = a;
        expected.Weight = 0.0;
        SetLevel(expected.Display, "   0.0 кГ", 1);
        ExpectSame(b, expected);
        return;
    }
    EXPECT_EQ(b.Display.TaraPanel, TareRule(b));
    if (e == Event::Tick) {
        // The tick can only end movements, and writes no panel but tare.
        EXPECT_TRUE(!b.Dosing || a.Dosing);
        EXPECT_TRUE(!b.Discharging || a.Discharging);
        EXPECT_EQ(b.Display.StartingPanel, a.Display.StartingPanel);
        EXPECT_EQ(b.Display.StopPanel, a.Display.StopPanel);
        EXPECT_EQ(b.Display.InBoltPanel, a.Display.InBoltPanel);
        EXPECT_EQ(b.Display.OutBoltPanel, a.Display.OutBoltPanel);
        EXPECT_EQ(b.Display.OpnBoltBotImageVisible, a.Display.OpnBoltBotImageVisible);
        EXPECT_EQ(b.Display.OpnBoltTopImageVisible, a.Display.OpnBoltTopImageVisible && b.Dosing);
        return;
    }
    // Commands other than tare leave the load and the level display alone.
    EXPECT_EQ(b.Weight, a.Weight);
    EXPECT_EQ(b.Display.WeightPanelCaption, a.Display.WeightPanelCaption);
    EXPECT_EQ(b.Display.CmpntShapeHeight, a.Display.CmpntShapeHeight);
    EXPECT_EQ(b.Display.CmpntShapeTop, a.Display.CmpntShapeTop);
    EXPECT_EQ(b.Display.WeightPanelTop, a.Display.WeightPanelTop);
    switch (e) {
        case Event::Start:
            EXPECT_EQ(TopOf(b), TopGroup::Running);
            EXPECT_EQ(BottomOf(b), BottomOf(a));
            break;
        case Event::Stop:
            EXPECT_EQ(TopOf(b), TopGroup::Idle);
            EXPECT_EQ(BottomOf(b), BottomGroup::Closed);
            break;
        case Event::Open:
            EXPECT_EQ(TopOf(b), TopOf(a));
            EXPECT_EQ(BottomOf(b), BottomGroup::Open);
            break;
        case Event::Close:
            EXPECT_EQ(TopOf(b), TopOf(a));
            EXPECT_EQ(BottomOf(b), BottomGroup::Closed);
            break;
        default:
            break;
    }
}

TEST(Exhaustive, EveryReachableStateIsConsistent) {
    std::set<std::string> visited;
    std::deque<Node> queue;
    Node start{Created(), false, "create"};
    start.w.Display.ClockText.clear();
    CheckState(start);
    visited.insert(Key(start));
    queue.push_back(start);

    constexpr std::size_t kLimit = 1'000'000;  // stops a runaway walk
    while (!queue.empty() && !HasFailure()) {
        const Node node = queue.front();
        queue.pop_front();
        const DisplayRecords& d = node.w.Display;
        for (const Event e :
             {Event::Tick, Event::Start, Event::Stop, Event::Tare, Event::Open, Event::Close}) {
            Node next = node;
            next.path += std::string(", ") + Name(e);
            switch (e) {
                case Event::Tick:
                    TimerTimer(next.w, kTickTime, kDefaults);
                    next.tared = false;
                    break;
                case Event::Start:
                    if (!d.StartingPanel.Enabled) continue;
                    StartingPanelClick(next.w);
                    break;
                case Event::Stop:
                    if (!d.StopPanel.Enabled) continue;
                    StopPanelClick(next.w);
                    break;
                case Event::Tare:
                    if (!d.TaraPanel.Enabled) continue;
                    TaraPanelClick(next.w, kDefaults);
                    next.tared = true;
                    break;
                case Event::Open:
                    if (!d.InBoltPanel.Enabled) continue;
                    InBoltPanelClick(next.w);
                    break;
                case Event::Close:
                    if (!d.OutBoltPanel.Enabled) continue;
                    OutBoltPanelClick(next.w);
                    break;
            }
            next.w.Display.ClockText.clear();
            next.w.CurrentTime = node.w.CurrentTime;
            SCOPED_TRACE(next.path);
            CheckState(next);
            CheckTransition(e, node, next);
            EXPECT_EQ(next.w.LastEvent, Announced(e, node.w, next.w));
            if (HasFailure()) break;
            if (visited.insert(Key(next)).second) queue.push_back(std::move(next));
        }
        ASSERT_LT(visited.size(), kLimit);
    }
    std::cout << "States visited: " << visited.size() << std::endl;
    RecordProperty("states_visited", static_cast<int>(visited.size()));
}

}  // namespace
}  // namespace sim
