// The attempt as JSON lines: one object per line, the header first, then the
// journal entries and load samples as they come, the outcome last. The same
// text is the desktop's file, the page's stored record and the export, so
// this knows nothing of files or platforms. Built without exceptions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "trainer/attempt_record.h"

namespace trainer {

inline constexpr int kAttemptFormatVersion = 1;

// Each line ends with '\n'. Text that is not valid UTF-8 is written with
// U+FFFD in place of the bad bytes.
std::string HeaderLine(const AttemptHeader& header);
std::string EntryLine(const EntryRecord& entry);
std::string SampleLine(const LoadSample& sample);
std::string OutcomeLine(const AttemptOutcome& outcome);

// Every line of one attempt.
std::string SerializeAttempt(const AttemptRecord& attempt);

struct ParsedHistory {
    std::vector<AttemptRecord> Attempts;
    int IgnoredLines = 0;  // torn, garbled or out of place
};

// Reads one attempt's lines or several attempts one after another (an
// export): each header starts an attempt. A line that is cut short (no
// '\n'), not JSON, of an unknown kind, with a field missing or of the wrong
// type, before any header or after an outcome, is skipped and counted; the
// lines around it still count.
ParsedHistory ParseHistory(std::string_view text);

}  // namespace trainer
