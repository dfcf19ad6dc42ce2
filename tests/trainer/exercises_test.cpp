// Every built-in exercise run through the core by a trainee who does it
// right and passes, and by one who makes its typical mistakes and fails
// with the findings those mistakes must give.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/trainer/trainer_run.h"

namespace trainer {
namespace {

using drill::BuiltIn;
using drill::KindsOf;
using drill::Trainee;
using sim::Command;
using K = FindingKind;

void ExpectPassed(const Trainee& run) {
    const Debrief d = run.Debrief();
    EXPECT_EQ(run.session.End, EndReason::GoalReached);
    EXPECT_TRUE(d.Findings.empty()) << d.Findings.front().Expected;
    EXPECT_EQ(d.Score, 100);
    EXPECT_TRUE(d.Passed);
}

void ExpectFailedWith(const Trainee& run, std::vector<FindingKind> kinds) {
    const Debrief d = run.Debrief();
    std::vector<FindingKind> got = KindsOf(d);
    std::sort(got.begin(), got.end());
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(got, kinds);
    EXPECT_FALSE(d.Passed);
    EXPECT_LT(d.Score, d.PassMark);
    for (const Finding& f : d.Findings) {
        EXPECT_FALSE(f.Expected.empty());
        EXPECT_FALSE(f.Why.empty());
    }
}

TEST(WholeCycle, DoneRightPasses) {
    Trainee run(BuiltIn("whole-cycle"));
    EXPECT_TRUE(run.Click(Command::Tare));
    EXPECT_TRUE(run.Click(Command::Start));
    run.UntilDoseReached();
    EXPECT_TRUE(run.Click(Command::Open));
    run.UntilEmptied();
    EXPECT_TRUE(run.Click(Command::Close));
    ExpectPassed(run);
    EXPECT_EQ(run.Debrief().CycleSeconds.size(), 1u);
}

// ПУСК with the bottom gate open: the product goes straight through.
TEST(WholeCycle, StartWithTheBottomGateOpenIsUnsafe) {
    Trainee run(BuiltIn("whole-cycle"));
    run.Click(Command::Tare);
    run.Click(Command::Open);
    run.Click(Command::Start);
    run.UntilDoseReached();
    run.Click(Command::Close);
    run.Click(Command::Open);
    run.UntilEmptied();
    run.Click(Command::Close);
    // The first ОТКРЫТЬ and ЗАКРЫТЬ are a cycle's steps done out of turn.
    const Debrief d = run.Debrief();
    EXPECT_EQ(d.Findings.front().Kind, K::Unsafe);
    EXPECT_EQ(run.session.Journal[static_cast<std::size_t>(d.Findings.front().EntryIndex)].Command,
              Command::Start);
    EXPECT_FALSE(d.Passed);
}

// ПУСК without a tare, then ЗАКРЫТЬ before the hopper has emptied: the
// cycle is finished by a second ОТКРЫТЬ and ЗАКРЫТЬ, which the model lacks.
TEST(WholeCycle, NoTareAndClosingEarlyFail) {
    Trainee run(BuiltIn("whole-cycle"));
    run.Click(Command::Start);  // no tare: 990 kg of new product
    run.UntilDoseReached();
    run.Click(Command::Open);
    run.Tick(5);
    run.Click(Command::Close);  // 675 kg still inside
    run.Click(Command::Open);
    run.UntilEmptied();
    run.Click(Command::Close);
    EXPECT_EQ(run.session.End, EndReason::GoalReached);
    ExpectFailedWith(run, {K::Omitted, K::PoorResult, K::WrongOrder, K::Extra, K::Extra});
    const Debrief d = run.Debrief();
    const auto early = std::find_if(d.Findings.begin(), d.Findings.end(),
                                    [](const Finding& f) { return f.Kind == K::WrongOrder; });
    ASSERT_NE(early, d.Findings.end());
    EXPECT_EQ(run.session.Journal[static_cast<std::size_t>(early->EntryIndex)].Before.Reading,
              675.0);
}

// ОТКРЫТЬ while the dose is still being made.
TEST(WholeCycle, OpeningBeforeTheDoseFails) {
    Trainee run(BuiltIn("whole-cycle"));
    run.Click(Command::Tare);
    run.Click(Command::Start);
    run.Tick(5);
    run.Click(Command::Open);
    run.Tick(3);
    EndByTrainee(run.session, drill::At(run.session.ExerciseSeconds));
    ExpectFailedWith(run, {K::WrongOrder, K::Omitted});
    EXPECT_EQ(run.Debrief().Score, 55);
}

TEST(StopAtTarget, DoneRightPasses) {
    Trainee run(BuiltIn("stop-at-target"));
    run.Click(Command::Tare);
    run.Click(Command::Start);
    run.TickUntil([](const sim::Weigher& w) { return w.Weight >= 600; });
    run.Click(Command::Stop);
    ExpectPassed(run);
}

TEST(StopAtTarget, StoppingLateAndWithoutATareFails) {
    Trainee run(BuiltIn("stop-at-target"));
    run.Click(Command::Start);
    run.TickUntil([](const sim::Weigher& w) { return w.Weight >= 660; });
    run.Click(Command::Stop);
    ExpectFailedWith(run, {K::Omitted, K::PoorResult});
}

TEST(NoFeed, StoppingAtOncePasses) {
    Trainee run(BuiltIn("no-feed"));
    run.Click(Command::Tare);
    run.Click(Command::Start);
    run.Tick(3);
    EXPECT_EQ(run.session.Console.Weight, 0.0);  // nothing came
    run.Click(Command::Stop);
    ExpectPassed(run);
}

TEST(NoFeed, WaitingFails) {
    Trainee run(BuiltIn("no-feed"));
    run.Click(Command::Tare);
    run.Click(Command::Start);
    run.Tick(20);
    run.Click(Command::Stop);
    ExpectFailedWith(run, {K::LateReaction});
}

TEST(NoFeed, NeverStoppingRunsOutOfTime) {
    Trainee run(BuiltIn("no-feed"));
    run.Click(Command::Tare);
    run.Click(Command::Start);
    run.Tick(500);
    EXPECT_EQ(run.session.End, EndReason::TimeUp);
    EXPECT_EQ(run.session.ExerciseSeconds, 120);
    ExpectFailedWith(run, {K::Omitted, K::OverTime});
}

TEST(FeedDoesNotStop, StoppingAtOncePasses) {
    Trainee run(BuiltIn("feed-does-not-stop"));
    run.Click(Command::Tare);
    run.Click(Command::Start);
    run.UntilDoseReached();
    EXPECT_GT(run.session.Console.Weight, 1000.0);
    run.Click(Command::Stop);
    ExpectPassed(run);
    EXPECT_EQ(run.Debrief().MaxOvershootKg, 50.0);
}

TEST(FeedDoesNotStop, StoppingLateOvershoots) {
    Trainee run(BuiltIn("feed-does-not-stop"));
    run.Click(Command::Tare);
    run.Click(Command::Start);
    run.UntilDoseReached();
    run.Tick(4);
    run.Click(Command::Stop);
    ExpectFailedWith(run, {K::LateReaction, K::PoorResult});
    EXPECT_EQ(run.Debrief().MaxOvershootKg, 250.0);
}

TEST(HopperDoesNotEmpty, ClosingWithTheLoadInsidePasses) {
    Trainee run(BuiltIn("hopper-does-not-empty"));
    run.Click(Command::Open);
    run.Tick(2);
    EXPECT_EQ(run.session.Console.Weight, 1000.0);  // nothing left
    run.Click(Command::Close);
    ExpectPassed(run);
}

TEST(HopperDoesNotEmpty, WaitingAndStartingANewDoseFails) {
    Trainee run(BuiltIn("hopper-does-not-empty"));
    run.Click(Command::Open);
    run.Tick(8);
    EXPECT_TRUE(run.Click(Command::Start));  // a new dose into the full hopper
    run.Tick(2);
    run.Click(Command::Close);
    ExpectFailedWith(run, {K::Unsafe, K::LateReaction});
}

TEST(ZeroDrift, EmptyingThenTaringPasses) {
    Trainee run(BuiltIn("zero-drift"));
    EXPECT_EQ(run.session.Console.Weight, 215.0);  // reads 15 kg high
    EXPECT_FALSE(run.session.Console.Display.TaraPanel.Enabled);
    run.Click(Command::Open);
    run.UntilEmptied();
    EXPECT_EQ(run.session.Console.Weight, 25.0);  // the empty hopper reads high
    run.Click(Command::Close);
    EXPECT_TRUE(run.Click(Command::Tare));
    run.Click(Command::Start);
    run.UntilDoseReached();
    ExpectPassed(run);
}

TEST(ZeroDrift, DosingWithoutATareGivesAShortBatch) {
    Trainee run(BuiltIn("zero-drift"));
    run.Click(Command::Open);
    run.UntilEmptied();
    run.Click(Command::Close);
    run.Click(Command::Start);
    run.UntilDoseReached();
    ExpectFailedWith(run, {K::Omitted, K::PoorResult});
    EXPECT_EQ(run.session.Journal.back().After.True, 985.0);
}

void OneCycle(Trainee& run, int waitBeforeClose = 0) {
    EXPECT_TRUE(run.Click(Command::Tare));
    EXPECT_TRUE(run.Click(Command::Start));
    run.UntilDoseReached();
    EXPECT_TRUE(run.Click(Command::Stop));
    run.Click(Command::Open);
    run.UntilEmptied();
    run.Tick(waitBeforeClose);
    run.Click(Command::Close);
}

TEST(Shift, ThreeBriskCyclesPass) {
    Trainee run(BuiltIn("shift"));
    for (int i = 0; i < 3; ++i) OneCycle(run);
    ExpectPassed(run);
    const Debrief d = run.Debrief();
    ASSERT_EQ(d.CycleSeconds.size(), 3u);
    // 21 ticks to the dose, 16 to empty it.
    EXPECT_EQ(d.CycleSeconds, (std::vector<int>{37, 37, 37}));
}

TEST(Shift, SlowCyclesRunOutOfTime) {
    Trainee run(BuiltIn("shift"));
    OneCycle(run, 60);
    OneCycle(run, 60);
    run.Tick(300);
    EXPECT_EQ(run.session.End, EndReason::TimeUp);
    const Debrief d = run.Debrief();
    EXPECT_EQ(d.CycleSeconds, (std::vector<int>{97, 97}));
    ExpectFailedWith(run, {K::PoorResult, K::PoorResult, K::Omitted, K::Omitted, K::Omitted,
                           K::Omitted, K::Omitted, K::OverTime});
}

TEST(FreeWork, NothingIsJudgedAndTheJournalIsKept) {
    Trainee run(BuiltIn("free-work"));
    run.Click(Command::Open);
    run.Click(Command::Start);
    run.Tick(5);
    run.Click(Command::Stop);
    EndByTrainee(run.session, drill::At(run.session.ExerciseSeconds));
    const Debrief d = run.Debrief();
    EXPECT_FALSE(d.Judged);
    EXPECT_TRUE(d.Findings.empty());
    EXPECT_FALSE(d.Passed);
    EXPECT_EQ(d.End, EndReason::EndedByTrainee);
    int commands = 0;
    for (const JournalEntry& e : run.session.Journal) commands += e.Event == JournalEvent::Command;
    EXPECT_EQ(commands, 3);
}

}  // namespace
}  // namespace trainer
