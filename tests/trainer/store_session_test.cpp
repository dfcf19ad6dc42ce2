// A session of the trainer's core kept as a front end keeps it: each new
// journal entry and plot point written as it comes, the debrief as the
// outcome. The record read back from the disk gives the same reports as
// the one kept in memory, and they show what the debrief says.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/trainer/store_test_directory.h"
#include "trainer/attempt_convert.h"
#include "trainer/attempt_store.h"
#include "trainer/reports.h"
#include "trainer/session.h"

namespace trainer {
namespace {

using Clock = std::chrono::steady_clock;

// When and Why keep their defaults here; a step that depends on a condition gets them set by the
// caller.
Step StepOf(const char* id, sim::Command command, const char* text) {
    Step step;
    step.Id = id;
    step.Command = command;
    step.Text = text;
    return step;
}

// One batch from tare to closing, with the steps in the order they are expected. Opening waits for
// the dose and closing for the emptied hopper, and the test below presses its buttons at the
// matching stages but leaves out the tare.
Exercise WholeCycle() {
    Exercise e;
    e.Id = "whole-cycle";
    e.Title = "Полный цикл дозирования";
    e.Task = "Протарируйте весы, наберите дозу, опорожните бункер и закройте затвор.";
    e.Goal.Kind = GoalKind::Batches;
    e.Goal.Batches = 1;
    e.Start.Load = 10;
    Step tare = StepOf("tare", sim::Command::Tare, "ТАРА");
    Step start = StepOf("start", sim::Command::Start, "ПУСК");
    Step open = StepOf("open", sim::Command::Open, "ОТКРЫТЬ после дозы");
    open.When.DoseReached = true;
    open.Why = "Выгрузка до набора дозы даёт неполный замес.";
    Step close = StepOf("close", sim::Command::Close, "ЗАКРЫТЬ после опорожнения");
    close.When.Emptied = true;
    close.Why = "Остаток в бункере уйдёт в следующий замес.";
    e.Procedure = {tare, start, open, close};
    e.PassMark = 70;
    e.SourceText = R"({"format":1,"id":"whole-cycle"})";
    return e;
}

// Counts seconds from 16:45:00 on 3 January 2027 and carries them into minutes: At(75) is
// 16:46:15. The hour is fixed, so second must stay below 900; the test's loops stop at 93 at the
// latest.
sim::LocalTime At(int second) {
    return sim::LocalTime{2027, 1, 3, 0, 16, 45 + second / 60, second % 60, 0};
}

// Writes what the session added since the last call.
struct Keeper {
    // Only a reference is held, so the writer must outlive the keeper.
    AttemptWriter& Writer;
    // How many journal entries and plot points are already written. This works as long as the
    // session only appends to both lists; a change to an entry already passed would not be seen.
    std::size_t Entries = 0, Points = 0;
    void Keep(const Session& s, AttemptRecord& memory) {
        for (; Entries < s.Journal.size(); ++Entries) {
            // The same converted record goes to the disk and to memory, so a later difference
            // between the two can come only from storing and reading it.
            EntryRecord r = RecordOf(s.Journal[Entries], s.Exercise, s.Start.Settings);
            // A failed ASSERT leaves only Keep, not the test that called it, and the counter has
            // not yet moved past this entry.
            ASSERT_TRUE(Writer.Add(r, Clock::now()));
            memory.Journal.push_back(r);
        }
        for (; Points < s.Plot.size(); ++Points) {
            LoadSample p = SampleOf(s.Plot[Points]);
            ASSERT_TRUE(Writer.Add(p, Clock::now()));
            memory.Samples.push_back(p);
        }
    }
};

TEST(AttemptFromSession, KeepsTheSessionAndGivesTheSameReportsAgain) {
    testing::TestDirectory data("history-session");
    AttemptStore store(AttemptsDirectory(data.Path()));
    SessionStart start;
    start.Trainee = "Иванов И. И.";
    start.LocalTime = At(0);
    // 16:45 local time less 180 minutes is 13:45 UTC, which is what the header's start time is
    // checked against below.
    start.UtcOffsetMinutes = 180;
    // The decimal comma is why the CSV separator is expected to be a semicolon at the end of the
    // test.
    start.Settings.DecimalSeparator = ",";
    start.Settings.ShortDateFormat = "dd.mm.yyyy";
    start.Settings.DateSeparator = ".";
    start.Settings.TwentyFourHour = true;
    start.Settings.TimeLeadingZero = true;
    Session session = StartSession(WholeCycle(), start);

    AttemptRecord memory;
    memory.Header =
        HeaderFor(session.Exercise, start.Trainee, "0b5c5f0e-8d3a-4c9e-9f61-3a2b1c0d4e5f",
                  UtcMillisOf(start.LocalTime, start.UtcOffsetMinutes), 180);
    EXPECT_EQ(memory.Header.StartedUtcMillis, 1798983900000);  // 13:45 UTC
    auto writer = store.Begin(memory.Header, Clock::now());
    ASSERT_TRUE(writer);
    Keeper keeper{*writer};

    // ПУСК without a tare, then the whole cycle.
    int second = 0;
    // Time moves on by one second before the session ticks, so a click at At(second) falls at the
    // same moment as the latest tick. Keeping after every tick writes the data while the exercise
    // runs, not in one go at the end.
    auto tick = [&] {
        Tick(session, At(++second));
        keeper.Keep(session, memory);
    };
    // Picks up whatever StartSession has already put in the journal and the plot, before the first
    // click.
    keeper.Keep(session, memory);
    ASSERT_TRUE(Click(session, sim::Command::Start, At(second)));
    keeper.Keep(session, memory);
    while (session.BatchStage < 1 && second < 60) tick();
    ASSERT_TRUE(Click(session, sim::Command::Open, At(second)));
    // The limit of 30 ticks keeps a session that never empties from hanging the test; the checks
    // after it would then fail instead.
    for (int i = 0; i < 30 && session.BatchStage < 2; ++i) tick();
    ASSERT_TRUE(Click(session, sim::Command::Close, At(second)));
    keeper.Keep(session, memory);
    // The session gets up to three seconds to end by itself after closing, and otherwise the
    // trainee ends it.
    for (int i = 0; i < 3 && session.End == EndReason::UnderWay; ++i) tick();
    if (session.End == EndReason::UnderWay) EndByTrainee(session, At(second));
    // This has to come before Finish, because a finished writer refuses entries and the ones added
    // by the ending would be lost.
    keeper.Keep(session, memory);
    Debrief debrief = MakeDebrief(session);
    memory.Outcome = OutcomeOf(debrief);
    ASSERT_TRUE(writer->Finish(*memory.Outcome));

    auto listed = store.List();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].State, AttemptState::Finished);
    // Reports are compared only after the records themselves, so a storage fault shows here first
    // and not as a difference in long HTML.
    EXPECT_EQ(listed[0].Record, memory);
    CsvFormat format = CsvFormatFor(start.Settings);
    EXPECT_EQ(HtmlReport(listed[0].Record), HtmlReport(memory));
    EXPECT_EQ(JournalCsv(listed[0].Record, format), JournalCsv(memory, format));
    EXPECT_EQ(XapiStatements(listed[0].Record), XapiStatements(memory));

    // The report says what the debrief says.
    std::string html = HtmlReport(memory);
    EXPECT_NE(html.find("Оценка: " + std::to_string(debrief.Score) + " из 100"), std::string::npos);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(debrief.Findings.empty());  // the tare was left out
    for (const Finding& f : debrief.Findings)
        EXPECT_NE(html.find(std::string(FindingKindName(f.Kind))), std::string::npos);
    EXPECT_NE(html.find("03.01.2027 16:45:00"), std::string::npos);
    ASSERT_FALSE(debrief.Steps.empty());
    for (const StepRow& row : debrief.Steps) {
        for (const std::string& text : {row.Model, row.Trainee}) {
            // find returns 0 for an empty string, so searching for one would prove nothing.
            if (!text.empty()) {
                EXPECT_NE(html.find(text), std::string::npos) << text;
            }
        }
    }
    EXPECT_NE(html.find(debrief.PlotText), std::string::npos);
    EXPECT_EQ(format.Separator, ";");
}

}  // namespace
}  // namespace trainer
