/*
 * Turns the trainer's own objects (exercise, journal entries, plot points, debrief) into the plain
 * records of an attempt. Each function builds a new record from its arguments and keeps no state,
 * so they can be called in any order. Enumerations leave here as code or text strings, apart from
 * the entry's kind, and local times gain a UTC counterpart.
 */
#include "trainer/attempt_convert.h"

#include <cstdint>

namespace trainer {

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(int year, int month, int day) {
    // The year is counted from March, so January and February belong to the year before and the
    // leap day falls at its end, where it shifts no other month. For 1970-01-01 the year becomes
    // 1969, era 4, year of era 369, day of year 306; the sum is 719468, and the result 0.
    year -= month <= 2;
    // Division truncates towards zero, so negative years are shifted first to round down.
    std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    std::int64_t yearOfEra = year - era * 400;
    std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

EntryKind KindOf(JournalEvent event) {
    switch (event) {
        case JournalEvent::Command:
            return EntryKind::Command;
        case JournalEvent::DoseReached:
        case JournalEvent::Emptied:
            return EntryKind::MotionEnd;
        case JournalEvent::FaultOnset:
        case JournalEvent::FaultShown:
        case JournalEvent::FaultEnded:
            return EntryKind::FaultOnset;
        default:
            return EntryKind::Other;
    }
}

}  // namespace

AttemptHeader HeaderFor(const Exercise& exercise, const std::string& trainee,
                        const std::string& registration, std::int64_t startedUtcMillis,
                        int utcOffsetMinutes) {
    AttemptHeader header;
    header.Registration = registration;
    header.Trainee = trainee;
    header.StartedUtcMillis = startedUtcMillis;
    header.StartedUtcOffsetMinutes = utcOffsetMinutes;
    header.ExerciseId = exercise.Id;
    header.ExerciseTitle = exercise.Title;
    header.ExerciseTask = exercise.Task;
    // The model steps are written out once per pass: two steps with three repeats give six
    // entries, and zero repeats give none.
    for (int pass = 0; pass < exercise.ProcedureRepeats; ++pass)
        for (const Step& step : exercise.Procedure) header.ModelSteps.push_back(step.Text);
    header.PassMark = exercise.PassMark;
    header.ExerciseCopy = exercise.SourceText;
    return header;
}

std::int64_t UtcMillisOf(const sim::LocalTime& local, int utcOffsetMinutes) {
    // The offset is minutes ahead of UTC, hence subtracted: 03:00 on 1970-01-01 at offset 180
    // gives 0. The day count is 64-bit, which keeps the milliseconds from overflowing.
    std::int64_t minutes =
        (DaysFromCivil(local.Year, local.Month, local.Day) * 24 + local.Hour) * 60 + local.Minute -
        utcOffsetMinutes;
    return (minutes * 60 + local.Second) * 1000 + local.Millisecond;
}

EntryRecord RecordOf(const JournalEntry& entry, const Exercise& exercise,
                     const sim::RegionalSettings& settings) {
    std::vector<std::string> faultNames;
    for (const Fault& fault : exercise.Faults) faultNames.push_back(fault.Name);
    EntryRecord record;
    record.ExerciseSeconds = entry.ExerciseSeconds;
    record.UtcMillis = UtcMillisOf(entry.LocalTime, entry.UtcOffsetMinutes);
    record.UtcOffsetMinutes = entry.UtcOffsetMinutes;
    record.LocalTime = sim::FormatShortDate(entry.LocalTime, settings) + " " +
                       sim::FormatLongTime(entry.LocalTime, settings);
    record.Kind = KindOf(entry.Event);
    // The order decides the code: a command's own code first, then the id of the fault if the
    // index lies within the exercise's list, else the event's code. A command event that carries
    // no command falls through to the later cases instead of being dereferenced.
    if (entry.Event == JournalEvent::Command && entry.Command)
        record.Code = std::string(CommandCode(*entry.Command));
    else if (entry.FaultIndex >= 0 && entry.FaultIndex < static_cast<int>(exercise.Faults.size()))
        record.Code = exercise.Faults[static_cast<std::size_t>(entry.FaultIndex)].Id;
    else
        record.Code = std::string(JournalEventCode(entry.Event));
    record.Text = JournalEventText(entry, faultNames);
    record.LoadBefore = entry.Before.True;
    record.LoadAfter = entry.After.True;
    record.ReadingBefore = entry.Before.Reading;
    record.ReadingAfter = entry.After.Reading;
    record.TopGateOpen = entry.TopGate.Open;
    record.BottomGateOpen = entry.BottomGate.Open;
    return record;
}

LoadSample SampleOf(const PlotPoint& point) {
    return LoadSample{static_cast<double>(point.ExerciseSeconds), point.Load.True,
                      point.Load.Reading};
}

AttemptOutcome OutcomeOf(const Debrief& debrief) {
    AttemptOutcome outcome;
    outcome.Judged = debrief.Judged;
    // Any end reason other than being under way counts as finished, whether or not the attempt was
    // judged or passed.
    outcome.Finished = debrief.End != EndReason::UnderWay;
    outcome.Score = debrief.Score;
    outcome.Passed = debrief.Passed;
    outcome.EndReason = std::string(EndReasonText(debrief.End));
    outcome.DurationSeconds = debrief.DurationSeconds;
    for (const StepRow& row : debrief.Steps)
        outcome.Steps.push_back(StepRecord{row.Model, row.Trainee, row.Matched});
    outcome.PlotText = debrief.PlotText;
    for (const Finding& f : debrief.Findings) {
        FindingRecord record;
        record.Kind = std::string(FindingKindCode(f.Kind));
        record.KindText = std::string(FindingKindName(f.Kind));
        record.ExerciseSeconds = f.ExerciseSeconds;
        record.EntryIndex = f.EntryIndex;
        record.Expected = f.Expected;
        record.Why = f.Why;
        outcome.Findings.push_back(std::move(record));
    }
    return outcome;
}

}  // namespace trainer
