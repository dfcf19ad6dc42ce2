// Each fault kind as its change around the designed tick: a table per
// kind of where the console starts, how many ticks run, and what the plant
// and the console show after them.
#include "trainer/faults.h"

#include <gtest/gtest.h>

#include <cmath>

#include "trainer/session.h"

namespace trainer {
namespace {

// The console before the fault begins, loads in kg. Rig writes the reading straight into the
// weigher and gets the two flags by clicking panels. Under a drift the start value is therefore
// the true load: 200 reads 215 once the 15 kg offset is on.
struct Start {
    double reading;
    bool dosing;
    bool bottomGateOpen;
};

// What is shown and what is so are held apart, because a fault makes them disagree: a top gate
// stuck open has topShownOpen false and topOpen true after the dose. The bottom gate has no such
// pair, so the jammed gate test checks its shown state itself.
struct Expected {
    double reading;
    double trueLoad;
    bool dosing;
    bool discharging;
    bool topShownOpen;
    bool topOpen;
    bool bottomOpen;  // as it is
    bool shown;       // the fault has changed what the plant did
};

struct Case {
    const char* name;
    Start start;
    int ticks;
    Expected expected;
};

struct Rig {
    Exercise exercise;
    sim::Weigher w;
    Plant plant;
    sim::RegionalSettings settings;
    std::vector<FaultNews> news;

    // The order matters: the weight is set by hand, so RefreshLevel brings the display up to it
    // before the clicks, and the fault begins last, on a console already dosing or discharging.
    // The fault gets no trigger, since BeginFault is called directly.
    Rig(FaultKind kind, Start start, double offset = 0.0) {
        Fault fault;
        fault.Id = "f";
        fault.Name = "f";
        fault.Kind = kind;
        fault.OffsetKg = offset;
        exercise.Faults = {fault};
        sim::FormCreate(w, {}, settings);
        w.Weight = start.reading;
        sim::RefreshLevel(w, settings);
        if (start.dosing) sim::StartingPanelClick(w);
        if (start.bottomGateOpen) sim::InBoltPanelClick(w);
        // BeginFault is given index 0, so the plant needs an entry there first, matching the
        // exercise's one fault.
        plant.Faults.assign(1, ActiveFault{});
        BeginFault(w, plant, exercise, 0, settings);
    }
    void Tick(int n) {
        for (int i = 0; i < n; ++i) {
            // Taken before TimerTimer, which may change all three values; AfterTick needs the
            // state from both sides of the tick.
            const BeforeTick b{w.Weight, w.Dosing, w.Discharging};
            sim::TimerTimer(w, {}, settings);
            news.push_back(AfterTick(w, plant, exercise, b, settings));
        }
    }
};

void Check(const Rig& rig, const Case& c) {
    SCOPED_TRACE(c.name);
    const Expected& e = c.expected;
    const trainer::Load load = LoadNow(rig.w, rig.plant);
    EXPECT_EQ(load.Reading, e.reading);
    EXPECT_EQ(load.True, e.trueLoad);
    EXPECT_EQ(rig.w.Dosing, e.dosing);
    EXPECT_EQ(rig.w.Discharging, e.discharging);
    const GateState top = TopGateNow(rig.w, rig.plant, rig.exercise);
    const GateState bottom = BottomGateNow(rig.w, rig.plant, rig.exercise);
    EXPECT_EQ(top.ShownOpen, e.topShownOpen);
    EXPECT_EQ(top.Open, e.topOpen);
    EXPECT_EQ(bottom.Open, e.bottomOpen);
    EXPECT_EQ(rig.plant.Faults[0].Shown, e.shown);
    // The readout, the bar and the tare interlock follow the corrected load.
    sim::Weigher expected = rig.w;
    // Redrawn on a copy, so the rig stays as the fault left it. A correction that moved the weight
    // without redrawing would leave the two displays unequal.
    sim::RefreshLevel(expected, rig.settings);
    sim::SetTara(expected);
    EXPECT_EQ(rig.w.Display, expected.Display);
}

TEST(FaultNoFeed, TheFeedGivesNothing) {
    // A tick feeds 50 kg and discharges 65 kg. From 300 kg with both on, a plain tick gives 285,
    // and one without the feed 235. From 20 kg a plain tick already ends at the 10 kg residue, so
    // the fault changes nothing and Shown stays false. From 70 kg it would leave 55, while the
    // fault gives 70 - 65 = 5, held at 10.
    const Case cases[] = {
        {"dosing: the load stays",
         {100, true, false},
         3,
         {100, 100, true, false, true, true, false, true}},
        // The tick that reaches the dose has closed the gate; a correction
        // after it cannot undo that.
        {"at 960 kg the tick still reaches the dose",
         {960, true, false},
         1,
         {1000, 1000, false, false, false, false, false, false}},
        {"dosing and discharging: only the discharge",
         {300, true, true},
         1,
         {235, 235, true, true, true, true, true, true}},
        {"a tick that empties the hopper stands",
         {20, true, true},
         1,
         {10, 10, true, false, true, true, true, false}},
        {"the true load falls below the residue",
         {70, true, true},
         1,
         {10, 10, true, false, true, true, true, true}},
        {"not dosing: nothing to change",
         {300, false, true},
         1,
         {235, 235, false, true, false, false, true, false}},
    };
    for (const Case& c : cases) {
        Rig rig(FaultKind::NoFeed, c.start);
        rig.Tick(c.ticks);
        Check(rig, c);
    }
}

TEST(FaultTopGateStuckOpen, TheLoadKeepsGrowingPastTheDose) {
    // The stuck gate's feed is not cut at 1000: from 960 kg one tick gives 1010 and three give
    // 1110, while six would give 1260 and are cut at the brim. With the bottom gate open the
    // result is 960 + 50 - 65 = 945, not 1000 - 65 = 935, so the full 50 kg counts even in the
    // tick that ends dosing.
    const Case cases[] = {
        {"before the dose: no change",
         {900, true, false},
         1,
         {950, 950, true, false, true, true, false, false}},
        // The mimic shows the gate as commanded: closed.
        {"the dose: the gate stays open",
         {960, true, false},
         1,
         {1010, 1010, false, false, false, true, false, true}},
        {"the feed runs on",
         {960, true, false},
         3,
         {1110, 1110, false, false, false, true, false, true}},
        {"up to the brim",
         {960, true, false},
         6,
         {kHopperBrim, kHopperBrim, false, false, false, true, false, true}},
        {"with the bottom gate open the gate passes the rest",
         {960, true, true},
         1,
         {945, 945, false, true, false, true, true, true}},
    };
    for (const Case& c : cases) {
        Rig rig(FaultKind::TopGateStuckOpen, c.start);
        rig.Tick(c.ticks);
        Check(rig, c);
    }
}

TEST(FaultTopGateStuckOpen, StopEndsTheFlowAndTheLoadPastTheDoseShows) {
    Rig rig(FaultKind::TopGateStuckOpen, {960, true, false});
    rig.Tick(1);
    EXPECT_TRUE(rig.news.back().OverDose);
    EXPECT_EQ(rig.w.Display.WeightPanelCaption, "1010.0 кГ");
    EXPECT_EQ(rig.w.Display.CmpntShapeHeight, 243);  // ceil(1010 × 0.24)
    EXPECT_EQ(rig.w.Display.CmpntShapeTop, 302 - 243);
    ASSERT_TRUE(sim::ClickPanel(rig.w, sim::Command::Stop, rig.settings));
    // The click changes the console first, then the plant follows. Three more ticks leave 1010 kg,
    // so Stop shuts even the gate that stayed open at the dose.
    AfterCommand(rig.w, rig.plant, rig.exercise, sim::Command::Stop, rig.settings);
    rig.Tick(3);
    EXPECT_EQ(rig.w.Weight, 1010.0);
    EXPECT_FALSE(TopGateNow(rig.w, rig.plant, rig.exercise).Open);

    // Left to run, the load stops at the brim with the bar's top inside
    // the hopper's frame.
    Rig full(FaultKind::TopGateStuckOpen, {960, true, false});
    full.Tick(10);
    EXPECT_EQ(full.w.Weight, kHopperBrim);
    EXPECT_EQ(full.w.Display.CmpntShapeTop, 2);
    EXPECT_EQ(full.w.Display.WeightPanelTop, 10);
    int brims = 0;
    for (const FaultNews& n : full.news) brims += n.Brim;
    // The load is at the brim from the sixth tick to the tenth, yet the news of it comes once.
    EXPECT_EQ(brims, 1);
}

TEST(FaultBottomGateJammed, TheLoadDoesNotFall) {
    // Without the jam five ticks would take 1000 down to 675. With it only the feed counts, so 500
    // grows by 2 × 50 to 600. From 50 kg the tick itself ends the discharge at the residue, and
    // the correction leaves that alone.
    const Case cases[] = {
        // The mimic shows the gate open, as commanded; it is shut.
        {"discharging: the load stays",
         {1000, false, true},
         5,
         {1000, 1000, false, true, false, false, false, true}},
        {"dosing too: the load grows",
         {500, true, true},
         2,
         {600, 600, true, true, true, true, false, true}},
        // A tick that ended the discharge stands.
        {"the tick that empties the hopper stands",
         {50, false, true},
         1,
         {10, 10, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        Rig rig(FaultKind::BottomGateJammed, c.start);
        rig.Tick(c.ticks);
        Check(rig, c);
        // Holds in the last case too, where discharging has ended: the end of the flow does not
        // close the gate on the mimic.
        EXPECT_TRUE(BottomGateNow(rig.w, rig.plant, rig.exercise).ShownOpen) << c.name;
    }
}

TEST(FaultZeroDrift, TheReadoutCarriesAnOffset) {
    // From 65 kg one tick brings the true load to the 10 kg residue and ends the discharge, though
    // the reading of 80 would only have come down to 15. Dosing goes by the reading instead and
    // stops at 1000, with 1000 - 15 = 985 in the hopper.
    const Case cases[] = {
        {"the onset shows at once",
         {200, false, false},
         0,
         {215, 200, false, false, false, false, false, true}},
        // The hopper empties by its true load: the empty hopper reads high.
        {"emptied by the tick",
         {100, false, true},
         2,
         {25, 10, false, false, false, false, true, true}},
        {"emptied although the readout is above the residue",
         {65, false, true},
         1,
         {25, 10, false, false, false, false, true, true}},
        // The controller stops at the reading: the batch is short.
        {"the dose by the reading",
         {960, true, false},
         1,
         {1000, 985, false, false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        Rig rig(FaultKind::ZeroDrift, c.start, 15.0);
        rig.Tick(c.ticks);
        Check(rig, c);
    }
}

TEST(FaultZeroDrift, ATareAbsorbsTheOffsetAndAnEndWithoutOneTakesItAway) {
    Rig tared(FaultKind::ZeroDrift, {10, false, false}, 15.0);
    EXPECT_TRUE(tared.w.Display.TaraPanel.Enabled);  // 25 kg: may be tared
    ASSERT_TRUE(sim::ClickPanel(tared.w, sim::Command::Tare, tared.settings));
    AfterCommand(tared.w, tared.plant, tared.exercise, sim::Command::Tare, tared.settings);
    // The tare has zeroed a reading that included the offset, so ending the fault must not take 15
    // kg off again.
    EndFault(tared.w, tared.plant, tared.exercise, 0, tared.settings);
    EXPECT_EQ(LoadNow(tared.w, tared.plant), (trainer::Load{0, 0}));

    Rig ended(FaultKind::ZeroDrift, {200, false, false}, 15.0);
    EXPECT_FALSE(ended.w.Display.TaraPanel.Enabled);
    EndFault(ended.w, ended.plant, ended.exercise, 0, ended.settings);
    EXPECT_EQ(LoadNow(ended.w, ended.plant), (trainer::Load{200, 200}));
    // The leading space pads the number to the width of 1010.0.
    EXPECT_EQ(ended.w.Display.WeightPanelCaption, " 200.0 кГ");
}

// A phrase never says a gate is closed that was only commanded closed.
TEST(TrainerPhrases, TheDoseReachedSaysTheCommandNotTheGate) {
    Rig rig(FaultKind::TopGateStuckOpen, {960, true, false});
    rig.Tick(1);
    const std::string said = TrainerAnnouncement(rig.w, rig.news.back());
    EXPECT_EQ(said,
              "Доза набрана, подана команда закрыть верхнюю задвижку, 1010.0 кГ. Вес выше дозы");
    EXPECT_EQ(said.find("задвижка закрыта"), std::string::npos);
    sim::ClickPanel(rig.w, sim::Command::Stop, rig.settings);
    // A command brings no tick news, so an empty one is passed and the phrase comes from the
    // weigher alone.
    EXPECT_EQ(TrainerAnnouncement(rig.w, {}),
              "Общий стоп, подана команда закрыть задвижки, 1010.0 кГ");
    // The console's other phrases stand.
    sim::ClickPanel(rig.w, sim::Command::Open, rig.settings);
    sim::ClickPanel(rig.w, sim::Command::Close, rig.settings);
    EXPECT_EQ(TrainerAnnouncement(rig.w, {}), sim::Announcement(rig.w));
}

}  // namespace
}  // namespace trainer
