/*
 * Runs an attempt by stepping its session and then copying what is new into its record, so that
 * the two stay level. The wrappers for tick, click and end share that pattern, and AttemptRules
 * puts the console window on the same path, handing the session's console back to the window after
 * each step. Replay goes the other way: it builds a fresh session from a record's exercise copy
 * and feeds the recorded commands back, which lets an interrupted attempt be debriefed.
 */
#include "trainer/attempt_run.h"

#include <algorithm>
#include <variant>

#include "trainer/attempt_convert.h"
#include "trainer/journal.h"
#include "trainer/loader.h"

namespace trainer {

Attempt BeginAttempt(const Exercise& exercise, const SessionStart& start,
                     const std::string& registration, std::int64_t startedUtcMillis) {
    Attempt attempt;
    attempt.Session = StartSession(exercise, start);
    attempt.Record.Header =
        HeaderFor(exercise, start.Trainee, registration, startedUtcMillis, start.UtcOffsetMinutes);
    // Copies what the start itself put in the journal and the plot, so the record is level with
    // the session before the first tick.
    Follow(attempt);
    return attempt;
}

void Follow(Attempt& attempt) {
    const Session& s = attempt.Session;
    AttemptRecord& record = attempt.Record;
    // The record's own size is the cursor: with 3 entries kept and 5 in the session, entries 3 and
    // 4 are added. Calling again with nothing new adds nothing, but this needs both lists to grow
    // only at the end.
    for (std::size_t i = record.Journal.size(); i < s.Journal.size(); ++i)
        record.Journal.push_back(RecordOf(s.Journal[i], s.Exercise, s.Start.Settings));
    for (std::size_t i = record.Samples.size(); i < s.Plot.size(); ++i)
        record.Samples.push_back(SampleOf(s.Plot[i]));
    // Made once, at the first call after the end; later calls keep that outcome.
    if (s.End != EndReason::UnderWay && !record.Outcome) record.Outcome = OutcomeOf(MakeDebrief(s));
}

void TickAttempt(Attempt& attempt, const sim::LocalTime& now) {
    Tick(attempt.Session, now);
    Follow(attempt);
}

bool ClickAttempt(Attempt& attempt, sim::Command command, const sim::LocalTime& now) {
    const bool taken = Click(attempt.Session, command, now);
    Follow(attempt);
    return taken;
}

void EndAttempt(Attempt& attempt, const sim::LocalTime& now) {
    EndByTrainee(attempt.Session, now);
    Follow(attempt);
}

namespace {

std::optional<sim::Command> CommandOfCode(const std::string& code) {
    for (const sim::CommandPanel& panel : sim::kCommandPanels)
        if (CommandCode(panel.command) == code) return panel.command;
    return std::nullopt;
}

}  // namespace

std::optional<Session> Replayed(const AttemptRecord& record,
                                const sim::RegionalSettings& settings) {
    const LoadResult loaded =
        LoadExercise(record.Header.ExerciseCopy, record.Header.ExerciseId + ".json", Origin::User);
    if (!std::holds_alternative<Exercise>(loaded)) return std::nullopt;
    SessionStart start;
    start.Trainee = record.Header.Trainee;
    start.UtcOffsetMinutes = record.Header.StartedUtcOffsetMinutes;
    start.Settings = settings;
    Session s = StartSession(std::get<Exercise>(loaded), start);
    // Each replayed step gets this same default local time, since the exercise clock alone decides
    // when things happen.
    const sim::LocalTime at = start.LocalTime;
    // Stops at the session's end as well as at the wanted second, so an ended session cannot keep
    // the loop running.
    const auto tickTo = [&](double seconds) {
        while (s.End == EndReason::UnderWay && s.ExerciseSeconds < seconds) Tick(s, at);
    };
    double last = 0;
    for (const EntryRecord& e : record.Journal) {
        tickTo(e.ExerciseSeconds);
        last = std::max(last, e.ExerciseSeconds);
        // Only commands and the trainee's own ending are fed back. Ends of motions and fault
        // onsets arise again from the ticks, so their entries serve here only to move the clock.
        if (e.Kind == EntryKind::Command) {
            if (const std::optional<sim::Command> command = CommandOfCode(e.Code))
                Click(s, *command, at);
        } else if (e.Code == JournalEventCode(JournalEvent::EndedByTrainee)) {
            EndByTrainee(s, at);
        }
    }
    // Samples can run past the last entry: with the last entry at 40 s and samples up to 55 s, the
    // replay goes on to 55 s.
    for (const LoadSample& sample : record.Samples) last = std::max(last, sample.ExerciseSeconds);
    tickTo(last);
    return s;
}

AttemptRecord Judged(const AttemptRecord& record, const sim::RegionalSettings& settings) {
    if (record.Outcome) return record;
    AttemptRecord judged = record;
    if (const std::optional<Session> replayed = Replayed(record, settings))
        judged.Outcome = OutcomeOf(MakeDebrief(*replayed));
    return judged;
}

void AttemptRules::Create(sim::Weigher& w, const sim::LocalTime& now,
                          const sim::RegionalSettings& settings) {
    if (!attempt_) return ConsoleModel::Create(w, now, settings);
    attempt_->Session.Announcement.clear();
    w = attempt_->Session.Console;
}

void AttemptRules::Tick(sim::Weigher& w, const sim::LocalTime& now,
                        const sim::RegionalSettings& settings) {
    if (!attempt_) return ConsoleModel::Tick(w, now, settings);
    // Set before the tick because Follow formats new entries with the session's settings.
    attempt_->Session.Start.Settings = settings;
    attempt_->Session.Announcement.clear();
    TickAttempt(*attempt_, now);
    w = attempt_->Session.Console;
}

bool AttemptRules::Give(sim::Weigher& w, sim::Command command, const sim::LocalTime& now,
                        const sim::RegionalSettings& settings) {
    if (!attempt_) return ConsoleModel::Give(w, command, now, settings);
    attempt_->Session.Start.Settings = settings;
    attempt_->Session.Announcement.clear();
    const bool taken = ClickAttempt(*attempt_, command, now);
    w = attempt_->Session.Console;
    return taken;
}

std::string AttemptRules::Phrase(const sim::Weigher& w) {
    return attempt_ ? attempt_->Session.Announcement : ConsoleModel::Phrase(w);
}

}  // namespace trainer
