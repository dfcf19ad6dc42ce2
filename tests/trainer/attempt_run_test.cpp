// An attempt as the front ends run it: its record follows the session step
// for step, a record run again through its own exercise copy gives the
// debrief it had, and an interrupted one is judged on what it reached, as
// the session stood when it was cut off.
#include "trainer/attempt_run.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/trainer/trainer_run.h"
#include "trainer/attempt_convert.h"

namespace trainer {
namespace {

using drill::At;
using drill::BuiltIn;
using drill::Russian;

// One step of a trainee: ticks, then a command or the trainee's ending.
struct Action {
    int Ticks = 0;
    std::optional<sim::Command> Command;
    bool End = false;
};

Action Wait(int ticks) { return {ticks, std::nullopt, false}; }
Action Do(sim::Command command) { return {0, command, false}; }
Action Quit() { return {0, std::nullopt, true}; }

struct Script {
    const char* Exercise;
    std::vector<Action> Actions;
};

using sim::Command;

// Right and wrong trainees; some reach the goal, some run out of time,
// some end it themselves, some never end.
const Script kScripts[] = {
    {"whole-cycle",
     {Do(Command::Tare), Do(Command::Start), Wait(25), Do(Command::Open), Wait(25),
      Do(Command::Close)}},
    {"whole-cycle", {Do(Command::Start), Wait(5), Do(Command::Open), Wait(3), Quit()}},
    {"no-feed", {Do(Command::Tare), Do(Command::Start), Wait(8), Do(Command::Stop), Wait(2)}},
    {"feed-does-not-stop",
     {Do(Command::Tare), Do(Command::Start), Wait(23), Do(Command::Stop), Wait(2), Quit()}},
    {"hopper-does-not-empty",
     {Do(Command::Open), Wait(5), Do(Command::Close), Do(Command::Start), Wait(4), Quit()}},
    {"zero-drift", {Wait(2), Do(Command::Tare), Do(Command::Start), Wait(30)}},
    {"shift", {Do(Command::Tare), Do(Command::Start), Wait(25), Do(Command::Open), Wait(400)}},
};

Attempt Begun(const Exercise& exercise) {
    return BeginAttempt(exercise, {"Иванов И. И.", At(0), 180, Russian()},
                        "8d6ae2f2-0f0b-4c36-9a3e-2f2f6cb1d0a4", 1798984800000);
}

// Runs the actions, keeping the record and the session after every tick
// and command: each is a moment the attempt could have been cut off at.
struct Moment {
    AttemptRecord Record;
    trainer::Session State;
};
std::vector<Moment> Played(Attempt& attempt, const std::vector<Action>& actions) {
    std::vector<Moment> moments{{attempt.Record, attempt.Session}};
    for (const Action& action : actions) {
        for (int i = 0; i < action.Ticks; ++i) {
            TickAttempt(attempt, At(attempt.Session.ExerciseSeconds + 1));
            moments.push_back({attempt.Record, attempt.Session});
        }
        if (action.Command)
            ClickAttempt(attempt, *action.Command, At(attempt.Session.ExerciseSeconds));
        if (action.End) EndAttempt(attempt, At(attempt.Session.ExerciseSeconds));
        moments.push_back({attempt.Record, attempt.Session});
    }
    return moments;
}

TEST(Attempt, TheRecordFollowsTheSession) {
    for (const Script& run : kScripts) {
        SCOPED_TRACE(run.Exercise);
        Attempt attempt = Begun(BuiltIn(run.Exercise));
        EXPECT_EQ(attempt.Record.Header.ExerciseCopy, attempt.Session.Exercise.SourceText);
        Played(attempt, run.Actions);
        const Session& s = attempt.Session;
        ASSERT_EQ(attempt.Record.Journal.size(), s.Journal.size());
        for (std::size_t i = 0; i < s.Journal.size(); ++i)
            EXPECT_EQ(attempt.Record.Journal[i],
                      RecordOf(s.Journal[i], s.Exercise, s.Start.Settings));
        ASSERT_EQ(attempt.Record.Samples.size(), s.Plot.size());
        for (std::size_t i = 0; i < s.Plot.size(); ++i) {
            // The true load and the reading both, apart under the zero drift.
            EXPECT_EQ(attempt.Record.Samples[i].Load, s.Plot[i].Load.True);
            EXPECT_EQ(attempt.Record.Samples[i].Reading, s.Plot[i].Load.Reading);
        }
        EXPECT_EQ(attempt.Record.Outcome.has_value(), s.End != EndReason::UnderWay);
        if (attempt.Record.Outcome) {
            EXPECT_EQ(*attempt.Record.Outcome, OutcomeOf(MakeDebrief(s)));
        }
    }
}

TEST(Attempt, AnInterruptedRecordIsJudgedAsTheSessionStoodWhenCutOff) {
    for (const Script& run : kScripts) {
        SCOPED_TRACE(run.Exercise);
        Attempt attempt = Begun(BuiltIn(run.Exercise));
        const std::vector<Moment> moments = Played(attempt, run.Actions);
        for (std::size_t m = 0; m < moments.size(); ++m) {
            SCOPED_TRACE(m);
            const Moment& cut = moments[m];
            const AttemptRecord judged = Judged(cut.Record, Russian());
            ASSERT_TRUE(judged.Outcome.has_value());
            // A finished attempt keeps its own outcome; an interrupted one
            // gets the one its session had at that moment.
            EXPECT_EQ(*judged.Outcome, OutcomeOf(MakeDebrief(cut.State)));
            EXPECT_EQ(judged.Outcome->Finished, cut.State.End != EndReason::UnderWay);
            // Its duration runs to the last second it recorded.
            EXPECT_EQ(judged.Outcome->DurationSeconds, cut.State.ExerciseSeconds);
            EXPECT_EQ(judged.Journal, cut.Record.Journal);
            EXPECT_EQ(judged.Header, cut.Record.Header);
        }
        // The whole attempt run again ends as it ended.
        const std::optional<Session> again = Replayed(attempt.Record, Russian());
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->End, attempt.Session.End);
        EXPECT_EQ(again->ExerciseSeconds, attempt.Session.ExerciseSeconds);
        EXPECT_EQ(OutcomeOf(MakeDebrief(*again)), OutcomeOf(MakeDebrief(attempt.Session)));
    }
}

TEST(Attempt, AnInterruptedRecordWhoseCopyDoesNotLoadStaysUnjudged) {
    Attempt attempt = Begun(BuiltIn("whole-cycle"));
    ClickAttempt(attempt, Command::Start, At(0));
    for (const char* copy : {"", "{", R"({"format": 1})", "[1, 2]"}) {
        SCOPED_TRACE(copy);
        AttemptRecord record = attempt.Record;
        record.Header.ExerciseCopy = copy;
        EXPECT_FALSE(Replayed(record, Russian()).has_value());
        EXPECT_FALSE(Judged(record, Russian()).Outcome.has_value());
    }
}

TEST(AttemptRules, WithNoAttemptTheDesignedRulesWithOneTheSession) {
    const sim::RegionalSettings settings = Russian();
    AttemptRules rules;
    sim::Weigher window, designed;
    rules.Create(window, At(0), settings);
    sim::FormCreate(designed, At(0), settings);
    EXPECT_TRUE(rules.Give(window, Command::Start, At(0), settings));
    sim::ClickPanel(designed, Command::Start, settings);
    rules.Tick(window, At(1), settings);
    sim::TimerTimer(designed, At(1), settings);
    EXPECT_EQ(window.Weight, designed.Weight);
    EXPECT_EQ(window.Display, designed.Display);
    EXPECT_EQ(rules.Phrase(window), sim::Announcement(designed));

    // An attempt: the window shows its console, from its starting state on.
    Attempt attempt = Begun(BuiltIn("free-work"));
    rules.Run(&attempt);
    rules.Create(window, At(0), settings);
    EXPECT_EQ(window.Display, attempt.Session.Console.Display);
    EXPECT_TRUE(rules.Give(window, Command::Start, At(0), settings));
    rules.Tick(window, At(1), settings);
    EXPECT_EQ(window.Display, attempt.Session.Console.Display);
    EXPECT_EQ(attempt.Session.ExerciseSeconds, 1);
    EXPECT_EQ(rules.Phrase(window), attempt.Session.Announcement);
    EXPECT_EQ(attempt.Record.Journal.size(), attempt.Session.Journal.size());

    // Paused, the session refuses a command: the record gains nothing and
    // the last command's phrase is not told again.
    EXPECT_TRUE(rules.Give(window, Command::Stop, At(1), settings));
    ASSERT_NE(rules.Phrase(window), "");
    ASSERT_TRUE(SetSpeed(attempt.Session, Speed::Paused));
    const std::size_t entries = attempt.Record.Journal.size();
    EXPECT_FALSE(rules.Give(window, Command::Start, At(1), settings));
    EXPECT_EQ(attempt.Record.Journal.size(), entries);
    EXPECT_EQ(rules.Phrase(window), "");

    // Once ended, a tick tells nothing again.
    ASSERT_TRUE(SetSpeed(attempt.Session, Speed::Normal));
    EXPECT_TRUE(rules.Give(window, Command::Start, At(1), settings));
    EXPECT_TRUE(rules.Give(window, Command::Stop, At(1), settings));
    ASSERT_NE(rules.Phrase(window), "");
    EndAttempt(attempt, At(2));
    rules.Tick(window, At(2), settings);
    EXPECT_EQ(rules.Phrase(window), "");
}

}  // namespace
}  // namespace trainer
