// The core's session values as the history's attempt record: the exercise
// and the trainee as the header, each journal entry and plot point as it
// comes, the debrief as the outcome.
#pragma once

#include <cstdint>
#include <string>

#include "sim/regional.h"
#include "trainer/attempt_record.h"
#include "trainer/debrief.h"
#include "trainer/exercise.h"
#include "trainer/journal.h"

namespace trainer {

// The model procedure repeated as the exercise asks, the exercise file's
// text as the attempt's copy.
AttemptHeader HeaderFor(const Exercise& exercise, const std::string& trainee,
                        const std::string& registration, std::int64_t startedUtcMillis,
                        int utcOffsetMinutes);

// The local time less its offset, in milliseconds since 1970 UTC.
std::int64_t UtcMillisOf(const sim::LocalTime& local, int utcOffsetMinutes);

// The entry as the journal shows it: its text, its local time in the
// regional settings (the short date and the long time), the true load.
EntryRecord RecordOf(const JournalEntry& entry, const Exercise& exercise,
                     const sim::RegionalSettings& settings);

LoadSample SampleOf(const PlotPoint& point);

AttemptOutcome OutcomeOf(const Debrief& debrief);

}  // namespace trainer
