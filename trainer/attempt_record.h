// One attempt at an exercise as the history keeps it: who, what exercise (a
// copy of it), every journal entry, the load once per tick and, when the
// attempt ended, its outcome. Plain values: the reports are made from this
// alone, so a report made again from the history is the same report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trainer {

// Commands; the ends of a motion (the dose reached, the hopper emptied);
// a fault's onset, showing or end; anything else (the start, the goal).
enum class EntryKind { Command, MotionEnd, FaultOnset, Other };

// One line of the journal.
struct EntryRecord {
    double ExerciseSeconds = 0;  // simulated seconds since the start
    std::int64_t UtcMillis = 0;  // wall clock, milliseconds since 1970-01-01 UTC
    int UtcOffsetMinutes = 0;    // the local time's offset from UTC then
    std::string LocalTime;       // as the journal showed it, in the regional settings
    EntryKind Kind = EntryKind::Command;
    std::string Code;  // ASCII: "start", "stop", "open", "close", "tare", a fault's id, ...
    std::string Text;  // as the journal showed it (Russian; a fault's name comes from its file)
    double LoadBefore = 0;  // the true load, kg
    double LoadAfter = 0;
    double ReadingBefore = 0;  // what the readout showed, kg (apart only under a fault)
    double ReadingAfter = 0;
    bool TopGateOpen = false;  // both gates after the entry
    bool BottomGateOpen = false;

    bool operator==(const EntryRecord&) const = default;
};

// The load at one moment, for the plot.
struct LoadSample {
    double ExerciseSeconds = 0;
    double Load = 0;     // the true load, kg
    double Reading = 0;  // what the readout showed, kg

    bool operator==(const LoadSample&) const = default;
};

// One finding of the judgement.
struct FindingRecord {
    std::string Kind;      // ASCII: "omitted", "order", "extra", "unsafe", "poor", "late", "time"
    std::string KindText;  // Russian name of the kind
    double ExerciseSeconds = 0;
    int EntryIndex = -1;  // index into the journal, -1 when none
    std::string Expected;
    std::string Why;

    bool operator==(const FindingRecord&) const = default;
};

// One row of the trainee's steps beside the model procedure, as the
// debrief matched them.
struct StepRecord {
    std::string Model;    // the model step; empty for a command the model lacks
    std::string Trainee;  // the trainee's command; empty when not done
    bool Matched = false;

    bool operator==(const StepRecord&) const = default;
};

// What the attempt was: written first, when it starts.
struct AttemptHeader {
    std::string Registration;  // a UUID, one per attempt
    std::string Trainee;
    std::int64_t StartedUtcMillis = 0;
    int StartedUtcOffsetMinutes = 0;
    std::string ExerciseId;
    std::string ExerciseTitle;
    std::string ExerciseTask;
    std::vector<std::string> ModelSteps;  // the model procedure as the trainee reads it
    double PassMark = 0;
    std::string ExerciseCopy;  // the exercise file's text as it was run

    bool operator==(const AttemptHeader&) const = default;
};

// How it ended: written last.
struct AttemptOutcome {
    bool Judged = true;  // false: free work, no score and no verdict
    // false: an interrupted attempt judged on what it reached (such an
    // outcome is made on demand, never kept in the history)
    bool Finished = true;
    double Score = 0;  // 0..100
    bool Passed = false;
    std::string EndReason;       // Russian: why the exercise ended
    double DurationSeconds = 0;  // simulated
    std::vector<FindingRecord> Findings;
    std::vector<StepRecord> Steps;  // none: pair the model and the commands in order
    std::string PlotText;           // the plot told in words; may be empty

    bool operator==(const AttemptOutcome&) const = default;
};

struct AttemptRecord {
    AttemptHeader Header;
    std::vector<EntryRecord> Journal;
    std::vector<LoadSample> Samples;
    std::optional<AttemptOutcome> Outcome;  // none: interrupted or under way

    bool operator==(const AttemptRecord&) const = default;
};

}  // namespace trainer
