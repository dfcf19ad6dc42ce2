// The judgement and the score: a table of journals, each with the findings
// and the score it must give against a built-in exercise's procedure.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/trainer/trainer_run.h"

namespace trainer {
namespace {

using sim::Command;
using K = FindingKind;

// Writes a journal as a session would, tracking the gates and the load.
class Journal {
public:
    // The Started entry takes index 0, so the first command of a chain is entry 1. The default 10
    // kg is the residue that a tare has to clear.
    explicit Journal(double load = 10) : load_(load) { Add(JournalEvent::Started, 0); }

    // The load does not move between calls, so a command given while product flows passes the load
    // of that moment as reading: ОТКРЫТЬ five seconds after ПУСК, at 50 kg a second, gets 250. The
    // chain returns a reference, and a chain begun on a temporary must be copied into a Journal,
    // as Row does, because the temporary dies with the statement.
    Journal& Cmd(int t, Command c, std::optional<double> reading = {}) {
        // The reading has to be applied before the load is copied to before, or the entry would
        // start from the load of the previous entry.
        if (reading) load_ = *reading;
        const double before = load_;
        if (c == Command::Tare) load_ = 0;
        // The bottom gate keeps its state here, which is how a row puts ПУСК on an open hopper.
        if (c == Command::Start) top_ = true;
        if (c == Command::Stop) top_ = bottom_ = false;
        if (c == Command::Open) bottom_ = true;
        if (c == Command::Close) bottom_ = false;
        // The gates and load are already changed at this point, so the entry's After and gates
        // show the result of the command: the first ТАРА goes from 10 to 0.
        Add(JournalEvent::Command, t, before).Command = c;
        return *this;
    }
    // Reaching the dose closes the top gate by itself, with no command entry. A load above 1000
    // stands for a feed that ran on, such as 1050 in the late СТОП row.
    Journal& Dose(int t, double load = 1000) {
        top_ = false;
        const double before = load_;
        load_ = load;
        Add(JournalEvent::DoseReached, t, before);
        return *this;
    }
    // The load falls to the 10 kg residue, and the bottom gate stays open until a ЗАКРЫТЬ or СТОП.
    Journal& Emptied(int t) {
        const double before = load_;
        load_ = 10;
        Add(JournalEvent::Emptied, t, before);
        return *this;
    }
    // Refers to the first fault in the exercise's list; the load and the gates stay as they are.
    Journal& Shown(int t) {
        Add(JournalEvent::FaultShown, t).FaultIndex = 0;
        return *this;
    }
    // Changes the load without an entry, so it first appears in the next one. The zero drift row
    // uses it to have 25 on the scale instead of the residue when ЗАКРЫТЬ comes.
    Journal& Load(double load) {
        load_ = load;
        return *this;
    }
    // Rows may leave this entry out, since MakeDebrief is told the end reason in an argument of
    // its own.
    Journal& End(int t, JournalEvent event) {
        Add(event, t);
        return *this;
    }
    const std::vector<JournalEntry>& Entries() const { return entries_; }

private:
    // Without a before value the entry has the same load on both sides. Both halves of each load
    // and gate pair get one value, so the shown and the true state never differ in these journals.
    // The returned reference points into the vector and holds only until the next Add.
    JournalEntry& Add(JournalEvent event, int t, std::optional<double> before = {}) {
        JournalEntry e;
        // Taken before the push, so Index equals the position in entries_, and a finding's
        // EntryIndex can be used to look the entry up.
        e.Index = static_cast<int>(entries_.size());
        e.Event = event;
        e.ExerciseSeconds = t;
        e.Before = {before.value_or(load_), before.value_or(load_)};
        e.After = {load_, load_};
        e.TopGate = {top_, top_};
        e.BottomGate = {bottom_, bottom_};
        entries_.push_back(e);
        return entries_.back();
    }
    std::vector<JournalEntry> entries_;
    // The load after the latest entry, or the one set by Load since; it becomes the Before of the
    // next entry unless a reading replaces it.
    double load_;
    bool top_ = false;
    bool bottom_ = false;
};

// The findings may be listed in any order, but a kind must appear as many times as it is found.
struct Row {
    const char* what;
    const char* exercise;
    Journal journal;
    EndReason end;
    std::vector<FindingKind> findings;
    int score;
    bool passed;
};

TEST(Scoring, JournalsGiveTheirFindingsAndScore) {
    // The scores imply these penalties: Extra 5, WrongOrder, PoorResult and OverTime 20, Omitted
    // and LateReaction 25, Unsafe 40. So no tare gives 100 - 25 - 20 = 55, and the row that stops
    // at 0 has 250 points of penalties. Loads are worked out by hand from 50 kg a second in and 65
    // out: ЗАКРЫТЬ five seconds after ОТКРЫТЬ finds 1000 - 325 = 675.
    const Row rows[] = {
        {"the whole cycle done right",
         "whole-cycle",
         Journal()
             .Cmd(0, Command::Tare)
             .Cmd(1, Command::Start)
             .Dose(22)
             .Cmd(23, Command::Open)
             .Emptied(39)
             .Cmd(40, Command::Close),
         EndReason::GoalReached,
         {},
         100,
         true},
        {"no tare: omitted, and 990 kg is short",
         "whole-cycle",
         Journal()
             .Cmd(0, Command::Start)
             .Dose(21)
             .Cmd(22, Command::Open)
             .Emptied(38)
             .Cmd(39, Command::Close),
         EndReason::GoalReached,
         {K::Omitted, K::PoorResult},
         55,
         false},
        {"ПУСК with the bottom gate open",
         "whole-cycle",
         Journal()
             .Cmd(0, Command::Tare)
             .Cmd(1, Command::Open)
             .Cmd(2, Command::Start)
             .Dose(23)
             .Cmd(24, Command::Close)
             .Cmd(25, Command::Open)
             .Emptied(41)
             .Cmd(42, Command::Close),
         EndReason::GoalReached,
         {K::Extra, K::Unsafe, K::Extra},
         50,
         false},
        {"ОТКРЫТЬ before the dose",
         "whole-cycle",
         Journal()
             .Cmd(0, Command::Tare)
             .Cmd(1, Command::Start)
             .Cmd(6, Command::Open, 250)
             .Emptied(23)
             .Dose(60)
             .Cmd(61, Command::Close),
         EndReason::GoalReached,
         {K::WrongOrder},
         80,
         false},
        {"ЗАКРЫТЬ before the hopper emptied",
         "whole-cycle",
         Journal()
             .Cmd(0, Command::Tare)
             .Cmd(1, Command::Start)
             .Dose(22)
             .Cmd(23, Command::Open)
             .Cmd(28, Command::Close, 675)
             .Cmd(29, Command::Open)
             .Emptied(40)
             .Cmd(41, Command::Close),
         EndReason::GoalReached,
         {K::WrongOrder, K::Extra, K::Extra},
         70,
         false},
        {"a tare after ПУСК: one step out of its turn, and the batch short",
         "whole-cycle",
         Journal()
             .Cmd(0, Command::Start)
             .Cmd(1, Command::Tare)
             .Dose(22)
             .Cmd(23, Command::Open)
             .Emptied(39)
             .Cmd(40, Command::Close),
         EndReason::GoalReached,
         {K::WrongOrder, K::PoorResult},
         60,
         false},
        {"a needless second tare only",
         "whole-cycle",
         Journal()
             .Cmd(0, Command::Tare)
             .Cmd(1, Command::Tare)
             .Cmd(2, Command::Start)
             .Dose(23)
             .Cmd(24, Command::Open)
             .Emptied(40)
             .Cmd(41, Command::Close),
         EndReason::GoalReached,
         {K::Extra},
         95,
         true},
        {"three extra steps still pass at 85",
         "whole-cycle",
         Journal()
             .Cmd(0, Command::Tare)
             .Cmd(1, Command::Tare)
             .Cmd(2, Command::Tare)
             .Cmd(3, Command::Tare)
             .Cmd(4, Command::Start)
             .Dose(25)
             .Cmd(26, Command::Open)
             .Emptied(42)
             .Cmd(43, Command::Close),
         EndReason::GoalReached,
         {K::Extra, K::Extra, K::Extra},
         85,
         true},
        {"out of time after ПУСК",
         "whole-cycle",
         Journal()
             .Cmd(0, Command::Tare)
             .Cmd(1, Command::Start)
             .Dose(22)
             .End(240, JournalEvent::TimeUp),
         EndReason::TimeUp,
         {K::Omitted, K::Omitted, K::OverTime},
         30,
         false},
        {"ended by the trainee at once",
         "whole-cycle",
         Journal().End(3, JournalEvent::EndedByTrainee),
         EndReason::EndedByTrainee,
         {K::Omitted, K::Omitted, K::Omitted, K::Omitted},
         0,
         false},
        {"the score stops at 0",
         "whole-cycle",
         Journal()
             .Cmd(0, Command::Open)
             .Cmd(1, Command::Start)
             .Cmd(2, Command::Stop)
             .Cmd(3, Command::Open)
             .Cmd(4, Command::Start)
             .Cmd(5, Command::Stop)
             .Cmd(6, Command::Open)
             .Cmd(7, Command::Start),
         EndReason::EndedByTrainee,
         // ОТКРЫТЬ before any dose; each СТОП ends an empty batch.
         {K::Unsafe, K::Unsafe, K::Unsafe, K::Extra, K::Extra, K::Extra, K::Extra, K::Omitted,
          K::Omitted, K::WrongOrder, K::PoorResult, K::PoorResult},
         0,
         false},
        {"zero drift: no tare after emptying",
         "zero-drift",
         Journal(215)
             .Cmd(0, Command::Open)
             .Emptied(4)
             .Load(25)
             .Cmd(5, Command::Close)
             .Cmd(6, Command::Start)
             .Dose(28)
             .End(28, JournalEvent::GoalReached),
         EndReason::GoalReached,
         {K::Omitted, K::PoorResult},
         55,
         false},
        {"no product: СТОП in time",
         "no-feed",
         Journal().Cmd(0, Command::Tare).Cmd(1, Command::Start).Shown(2).Cmd(5, Command::Stop),
         EndReason::GoalReached,
         {},
         100,
         true},
        {"no product: СТОП late",
         "no-feed",
         Journal().Cmd(0, Command::Tare).Cmd(1, Command::Start).Shown(2).Cmd(12, Command::Stop),
         EndReason::GoalReached,
         {K::LateReaction},
         75,
         false},
        {"no product: СТОП before anything showed",
         "no-feed",
         Journal().Cmd(0, Command::Tare).Cmd(1, Command::Start).Cmd(1, Command::Stop),
         EndReason::EndedByTrainee,
         {K::WrongOrder},
         80,
         false},
        {"the feed runs on: СТОП late, 200 kg over",
         "feed-does-not-stop",
         Journal()
             .Cmd(0, Command::Tare)
             .Cmd(1, Command::Start)
             .Dose(22, 1050)
             .Shown(22)
             .Cmd(25, Command::Stop, 1200),
         EndReason::GoalReached,
         {K::LateReaction, K::PoorResult},
         55,
         false},
        {"the target hit",
         "stop-at-target",
         Journal().Cmd(0, Command::Tare).Cmd(1, Command::Start).Cmd(13, Command::Stop, 600),
         EndReason::GoalReached,
         {},
         100,
         true},
        {"the target missed by 50 kg",
         "stop-at-target",
         Journal().Cmd(0, Command::Tare).Cmd(1, Command::Start).Cmd(14, Command::Stop, 650),
         EndReason::GoalReached,
         {K::PoorResult},
         80,
         false},
        {"free work judges nothing",
         "free-work",
         Journal().Cmd(0, Command::Open).Cmd(1, Command::Start).End(3600, JournalEvent::TimeUp),
         EndReason::TimeUp,
         {},
         0,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Exercise exercise = drill::BuiltIn(row.exercise);
        // The empty argument is the plot: the findings and the score have to come from the journal
        // and the end reason alone.
        const Debrief d = MakeDebrief(exercise, row.journal.Entries(), {}, row.end);
        std::vector<FindingKind> got = drill::KindsOf(d);
        std::vector<FindingKind> want = row.findings;
        // Both lists are sorted so that the order of the findings does not matter while their
        // number still does.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        EXPECT_EQ(d.Score, row.score);
        EXPECT_EQ(d.Passed, row.passed);
        int penalties = 0;
        for (const Finding& f : d.Findings) {
            penalties += f.Penalty;
            // The penalty depends on the kind alone, not on how late or how far off the trainee
            // was.
            EXPECT_EQ(f.Penalty, PenaltyOf(f.Kind));
            // An omitted step has no entry of its own but must still name one: the trainee who
            // ends at once gets four omissions with only entries 0 and 1 to point at.
            EXPECT_GE(f.EntryIndex, 0);
            EXPECT_EQ(
                f.ExerciseSeconds,
                row.journal.Entries()[static_cast<std::size_t>(f.EntryIndex)].ExerciseSeconds);
        }
        // Free work has to be left out: it has no findings, so the formula would give 100, while
        // its score is 0.
        if (d.Judged) {
            EXPECT_EQ(d.Score, std::max(0, 100 - penalties));
        }
    }
}

// The same journal is judged against each exercise's own procedure: closing
// the gate with the load inside is the answer to a jammed gate, and a step
// out of its turn in the whole cycle.
TEST(Scoring, EachExerciseJudgesByItsOwnProcedure) {
    // ЗАКРЫТЬ comes with all 1000 kg still inside, since nothing in the chain lowers the load
    // after ОТКРЫТЬ.
    const Journal j = Journal(1000).Cmd(0, Command::Open).Shown(1).Cmd(3, Command::Close);
    const Debrief jammed = MakeDebrief(drill::BuiltIn("hopper-does-not-empty"), j.Entries(), {},
                                       EndReason::GoalReached);
    EXPECT_TRUE(jammed.Findings.empty());
    EXPECT_TRUE(jammed.Passed);
    const Debrief cycle =
        MakeDebrief(drill::BuiltIn("whole-cycle"), j.Entries(), {}, EndReason::EndedByTrainee);
    std::vector<FindingKind> kinds = drill::KindsOf(cycle);
    // Only the presence of WrongOrder is asked for, because this short journal may earn other
    // findings in the whole cycle as well.
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), K::WrongOrder), kinds.end());
    EXPECT_FALSE(cycle.Passed);
}

// A journal read back from a damaged history: a command entry without its
// command counts as no command, a fault index out of range names no fault.
TEST(Scoring, ADamagedJournalIsJudgedAsFarAsItGoes) {
    Journal j = Journal().Cmd(0, Command::Tare).Cmd(1, Command::Start).Dose(22);
    // A copy, because Entries gives only const access. Its positions are 0 Started, 1 ТАРА, 2 ПУСК
    // and 3 the dose.
    std::vector<JournalEntry> entries = j.Entries();
    // ПУСК stays in the journal as an entry but no longer counts as done, which makes it one of
    // the three omissions below.
    entries[2].Command.reset();
    // This overwrites the dose, so the journal now tells of a fault and no longer of a filled
    // hopper.
    entries[3].Event = JournalEvent::FaultShown;
    entries[3].FaultIndex = 7;
    const Debrief d =
        MakeDebrief(drill::BuiltIn("whole-cycle"), entries, {}, EndReason::EndedByTrainee);
    std::vector<FindingKind> kinds = drill::KindsOf(d);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), K::Omitted), 3);  // ПУСК, ОТКРЫТЬ, ЗАКРЫТЬ
    // With no fault names given, index 7 must not be looked up; the sentence keeps its form with
    // nothing between the quotes.
    EXPECT_EQ(JournalEventText(entries[3], {}), "Неисправность «» проявилась");
}

// Each finding names the entry it comes from: the ПУСК of a hopper with
// its bottom gate open is that ПУСК.
TEST(Scoring, AFindingPointsAtItsEntry) {
    const Journal j = Journal().Cmd(0, Command::Tare).Cmd(1, Command::Open).Cmd(2, Command::Start);
    // Judge is called directly because only the findings matter here, not the score or the plot.
    const std::vector<Finding> findings =
        Judge(drill::BuiltIn("whole-cycle"), j.Entries(), EndReason::EndedByTrainee);
    const auto unsafe = std::find_if(findings.begin(), findings.end(),
                                     [](const Finding& f) { return f.Kind == K::Unsafe; });
    // Has to stop the test, since the lines below dereference the iterator.
    ASSERT_NE(unsafe, findings.end());
    // Started is 0, ТАРА 1 and ОТКРЫТЬ 2, so 3 is the ПУСК itself and not the ОТКРЫТЬ that made it
    // unsafe.
    EXPECT_EQ(unsafe->EntryIndex, 3);
    EXPECT_EQ(unsafe->Expected, "Закрыть нижнюю задвижку до ПУСКа");
    EXPECT_NE(unsafe->Why.find("мимо весов"), std::string::npos);
}

}  // namespace
}  // namespace trainer
