// The session: its journal entries, the simulated clock (pause, ×1, ×2,
// ×5 where the exercise allows them), the time limit, the fault triggers
// and what the debrief shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/trainer/trainer_run.h"

namespace trainer {
namespace {

using drill::At;
using drill::BuiltIn;
using drill::Trainee;
using sim::Command;

std::vector<JournalEvent> EventsOf(const std::vector<JournalEntry>& journal) {
    std::vector<JournalEvent> events;
    for (const JournalEntry& e : journal) events.push_back(e.Event);
    return events;
}

TEST(Journal, EveryCommandEndOfMotionAndFaultWithItsTimesLoadsAndGates) {
    Trainee run(BuiltIn("feed-does-not-stop"));
    run.Tick(2);
    run.Click(Command::Tare);
    run.Click(Command::Start);
    run.UntilDoseReached();
    // Heard at the dose: the gate commanded closed, not claimed closed.
    EXPECT_EQ(run.session.Announcement,
              "Доза набрана, подана команда закрыть верхнюю задвижку, 1050,0 кГ. Вес выше дозы");
    run.Tick(1);
    EXPECT_EQ(run.session.Announcement, "");  // nothing while the load moves
    run.Click(Command::Stop);
    EXPECT_EQ(run.session.Announcement, "Общий стоп, подана команда закрыть задвижки, 1100,0 кГ");
    using E = JournalEvent;
    const std::vector<JournalEntry>& j = run.session.Journal;
    EXPECT_EQ(EventsOf(j),
              (std::vector<E>{E::Started, E::Command, E::Command, E::FaultOnset, E::DoseReached,
                              E::FaultShown, E::OverDose, E::Command, E::GoalReached}));
    for (std::size_t i = 0; i < j.size(); ++i) {
        EXPECT_EQ(j[i].Index, static_cast<int>(i));
        EXPECT_EQ(j[i].LocalTime, At(j[i].ExerciseSeconds));
        EXPECT_EQ(j[i].UtcOffsetMinutes, 180);
    }
    // ТАРА at second 2: 10 kg to 0.
    EXPECT_EQ(j[1].ExerciseSeconds, 2);
    EXPECT_EQ(j[1].Before, (trainer::Load{10, 10}));
    EXPECT_EQ(j[1].After, (trainer::Load{0, 0}));
    // ПУСК opens the top gate; the fault strikes with it.
    EXPECT_EQ(j[2].TopGate, (GateState{true, true}));
    EXPECT_EQ(j[3].FaultIndex, 0);
    // 21 ticks later the dose: the mimic shows the gate closed, it is open.
    EXPECT_EQ(j[4].ExerciseSeconds, 23);
    EXPECT_EQ(j[4].Before.True, 1000.0);
    EXPECT_EQ(j[4].After.True, 1050.0);
    EXPECT_EQ(j[4].TopGate, (GateState{false, true}));
    // СТОП a second later, at 1100 kg, ends the flow.
    EXPECT_EQ(j[7].Command, Command::Stop);
    EXPECT_EQ(j[7].Before.True, 1100.0);
    EXPECT_EQ(j[7].TopGate, (GateState{false, false}));
    EXPECT_EQ(j[7].BottomGate, (GateState{false, false}));
    EXPECT_EQ(IsoLocalTime(j[7].LocalTime, j[7].UtcOffsetMinutes), "2027-01-03T14:00:24+03:00");
    EXPECT_EQ(JournalEventText(j[5], {"Верхняя задвижка не закрывается"}),
              "Неисправность «Верхняя задвижка не закрывается» проявилась");
}

TEST(Journal, IsoTimeCarriesTheOffset) {
    const sim::LocalTime t{2027, 7, 9, 5, 8, 5, 3, 999};
    EXPECT_EQ(IsoLocalTime(t, 0), "2027-07-09T08:05:03+00:00");
    EXPECT_EQ(IsoLocalTime(t, -330), "2027-07-09T08:05:03-05:30");
    EXPECT_EQ(IsoLocalTime(t, 345), "2027-07-09T08:05:03+05:45");
}

TEST(Journal, ATickThatDosesAndEmptiesRecordsBothInOrder) {
    Exercise e = BuiltIn("free-work");
    e.Start = {960, true, true};
    Trainee run(e);
    run.Tick(1);  // 960 + 50 reaches the dose, − 65 ... still above the residue
    run.Tick(15);
    std::vector<JournalEvent> ends;
    for (const JournalEntry& entry : run.session.Journal)
        if (entry.Event == JournalEvent::DoseReached || entry.Event == JournalEvent::Emptied)
            ends.push_back(entry.Event);
    EXPECT_EQ(ends, (std::vector<JournalEvent>{JournalEvent::DoseReached, JournalEvent::Emptied}));
}

TEST(Clock, SpeedsAndTheirIntervals) {
    EXPECT_EQ(TickIntervalMs(Speed::Paused), 0);
    EXPECT_EQ(TickIntervalMs(Speed::Normal), 1000);  // the console's own tick at ×1
    EXPECT_EQ(TickIntervalMs(Speed::Double), 500);
    EXPECT_EQ(TickIntervalMs(Speed::Fivefold), 200);
}

TEST(Clock, PauseAndSpeedOnlyWhereTheExerciseAllows) {
    Trainee free(BuiltIn("free-work"));
    for (Speed s : {Speed::Paused, Speed::Double, Speed::Fivefold, Speed::Normal})
        EXPECT_TRUE(SetSpeed(free.session, s));
    Trainee target(BuiltIn("stop-at-target"));
    EXPECT_FALSE(SetSpeed(target.session, Speed::Paused));
    EXPECT_FALSE(SetSpeed(target.session, Speed::Fivefold));
    EXPECT_TRUE(SetSpeed(target.session, Speed::Normal));
    EXPECT_EQ(target.session.Speed, Speed::Normal);
}

// A frozen simulator takes no commands and its clock stands, ticked or not.
TEST(Clock, PausedTakesNoCommands) {
    Trainee run(BuiltIn("whole-cycle"));
    ASSERT_TRUE(SetSpeed(run.session, Speed::Paused));
    EXPECT_FALSE(run.Click(Command::Tare));
    run.Tick(3);
    EXPECT_EQ(run.session.ExerciseSeconds, 0);
    EXPECT_EQ(run.session.Journal.size(), 1u);
    EXPECT_NE(StateText(run.session).find("пауза"), std::string::npos);
    ASSERT_TRUE(SetSpeed(run.session, Speed::Normal));
    EXPECT_TRUE(run.Click(Command::Tare));
}

TEST(Session, TheTimeLimitEndsItInSimulatedSeconds) {
    Trainee run(BuiltIn("hopper-does-not-empty"));  // 90 s
    EXPECT_EQ(SecondsLeft(run.session), 90);
    run.Tick(89);
    EXPECT_EQ(run.session.End, EndReason::UnderWay);
    EXPECT_EQ(StateText(run.session), "Осталось 0 мин 1 с; весы стоят; вес 1000,0 кГ");
    run.Tick(1);
    EXPECT_EQ(run.session.End, EndReason::TimeUp);
    EXPECT_EQ(run.session.Journal.back().Event, JournalEvent::TimeUp);
    // Nothing more happens once it has ended.
    const std::size_t entries = run.session.Journal.size();
    run.Tick(5);
    EXPECT_FALSE(run.Click(Command::Open));
    EXPECT_EQ(run.session.ExerciseSeconds, 90);
    EXPECT_EQ(run.session.Journal.size(), entries);
    EXPECT_EQ(run.session.Plot.size(), 91u);  // one point a second, from 0
}

// A goal after a fault is not reached by the same command before it.
TEST(Session, AGoalAfterAFaultWaitsForTheFault) {
    Trainee run(BuiltIn("no-feed"));
    run.Click(Command::Tare);
    run.Click(Command::Start);
    run.Click(Command::Stop);  // nothing has shown yet
    EXPECT_EQ(run.session.End, EndReason::UnderWay);
    run.Click(Command::Start);
    run.Tick(1);
    run.Click(Command::Stop);
    EXPECT_EQ(run.session.End, EndReason::GoalReached);
}

TEST(Session, TriggersByTickLoadAndCommandAndAnEndByCommand) {
    Exercise e = BuiltIn("free-work");
    Fault drift{"d",
                "Уход нуля",
                FaultKind::ZeroDrift,
                {TriggerKind::Tick, {}, 3, 0},
                {false, Command::Tare},
                20};
    Fault stuck{
        "s",        "Заслонка", FaultKind::TopGateStuckOpen, {TriggerKind::Load, {}, 0, 500},
        {true, {}}, 0};
    Fault jam{"j",
              "Заклинило",
              FaultKind::BottomGateJammed,
              {TriggerKind::Command, Command::Open, 0, 0},
              {false, Command::Close},
              0};
    e.Faults = {drift, stuck, jam};
    Trainee run(e);
    run.Click(Command::Tare);
    run.Click(Command::Start);
    run.Tick(2);
    EXPECT_EQ(run.session.Console.Weight, 100.0);
    run.Tick(1);  // the drift strikes before the tick of second 3
    EXPECT_EQ(run.session.Console.Weight, 170.0);
    EXPECT_EQ(LoadNow(run.session.Console, run.session.Plant).True, 150.0);
    run.TickUntil([](const sim::Weigher& w) { return w.Weight >= 500; });
    EXPECT_TRUE(run.session.Plant.Faults[1].Armed);  // armed after the tick that reached 500
    EXPECT_FALSE(run.session.Plant.Faults[2].Armed);
    run.Click(Command::Open);
    EXPECT_TRUE(run.session.Plant.Faults[2].Armed);
    run.Click(Command::Close);
    EXPECT_TRUE(run.session.Plant.Faults[2].Ended);
    int onsets = 0, ends = 0;
    for (const JournalEntry& entry : run.session.Journal) {
        onsets += entry.Event == JournalEvent::FaultOnset;
        ends += entry.Event == JournalEvent::FaultEnded;
    }
    EXPECT_EQ(onsets, 3);
    EXPECT_EQ(ends, 1);
}

TEST(Debrief, StepsBesideTheModelAndThePlotWithItsMarks) {
    Trainee run(BuiltIn("no-feed"));
    run.Click(Command::Start);
    run.Tick(8);
    run.Click(Command::Stop);
    const Debrief d = run.Debrief();
    EXPECT_EQ(d.VerdictText, "Не зачтено: 50 из 100, проходной балл 85");
    ASSERT_EQ(d.Steps.size(), 3u);
    EXPECT_EQ(d.Steps[0].Model, "ТАРА при пустом бункере");
    EXPECT_EQ(d.Steps[0].EntryIndex, -1);
    EXPECT_EQ(d.Steps[1].Trainee, "ПУСК в 0:00");
    EXPECT_TRUE(d.Steps[1].Matched);
    EXPECT_EQ(d.Steps[2].Trainee, "СТОП в 0:08");
    EXPECT_FALSE(d.Steps[2].Matched);  // late
    EXPECT_EQ(d.Plot.size(), 9u);
    int commands = 0, faults = 0, findings = 0;
    for (const PlotMark& m : d.Marks) {
        commands += m.Kind == MarkKind::Command;
        faults += m.Kind == MarkKind::Fault;
        findings += m.Kind == MarkKind::Finding;
    }
    EXPECT_EQ(commands, 2);
    EXPECT_EQ(faults, 2);  // its onset and the moment it showed
    EXPECT_EQ(findings, 2);
    EXPECT_TRUE(
        std::is_sorted(d.Marks.begin(), d.Marks.end(), [](const PlotMark& a, const PlotMark& b) {
            return a.ExerciseSeconds < b.ExerciseSeconds;
        }));
    EXPECT_EQ(d.PlotText.rfind("График веса с 0:00 по 0:08: показания от 10,0 кГ до 10,0 кГ.", 0),
              0u)
        << d.PlotText;
    EXPECT_NE(d.PlotText.find("0:08 — СТОП, 10,0 кГ."), std::string::npos) << d.PlotText;
    EXPECT_NE(d.PlotText.find("Запоздалая реакция"), std::string::npos) << d.PlotText;
    EXPECT_EQ(d.PlotText.find("Ещё команд"), std::string::npos) << d.PlotText;
    // The same journal gives the same debrief: nothing else goes into it.
    EXPECT_EQ(
        MakeDebrief(run.session.Exercise, run.session.Journal, run.session.Plot, run.session.End),
        d);
}

// Thousands of commands would bury the plot's words: the first commands are
// named, the rest counted, and every fault and finding is still told.
TEST(Debrief, ThePlotToldInWordsNamesTheFirstCommandsAndEveryFaultAndFinding) {
    Trainee run(BuiltIn("no-feed"));
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(run.Click(sim::Command::Tare)) << i;
    ASSERT_TRUE(run.Click(sim::Command::Start));
    run.Tick(12);
    const trainer::Debrief d = run.Debrief();
    ASSERT_FALSE(d.Findings.empty());
    int commandsTold = 0;
    for (std::size_t at = d.PlotText.find("— ТАРА,"); at != std::string::npos;
         at = d.PlotText.find("— ТАРА,", at + 1))
        ++commandsTold;
    EXPECT_EQ(commandsTold, 40) << d.PlotText;
    EXPECT_NE(d.PlotText.find("Ещё команд: 21, все они в журнале."), std::string::npos)
        << d.PlotText;
    for (const PlotMark& m : d.Marks) {
        if (m.Kind != MarkKind::Command) {
            EXPECT_NE(d.PlotText.find(m.Label), std::string::npos) << m.Label;
        }
    }
}

}  // namespace
}  // namespace trainer
