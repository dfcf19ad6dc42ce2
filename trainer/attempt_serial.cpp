/*
 * Turns attempt records into JSON lines and back. Writing builds one object per record, tagged by
 * its "record" field, and puts it on a single line. Reading splits the text at line ends, parses
 * each line without exceptions and hands the object to Take, which starts a new attempt at a
 * header or adds to the last one. The typed Read overloads carry the strictness: a record is
 * accepted only when its required fields are there with the right type. The keys are spelled
 * separately on the writing and reading sides, so the two must change together.
 */
#include "trainer/attempt_serial.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace trainer {

namespace {

using Json = nlohmann::json;

// An indent of -1 gives the compact form, and a line break inside a string is escaped as \n, so
// the only raw line break is the one added here. ParseHistory depends on that to split the text.
std::string Line(const Json& object) {
    return object.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

// These words are stored in the history, so changing one makes entries already kept with it
// unreadable to KindFromCode.
std::string KindCode(EntryKind kind) {
    switch (kind) {
        case EntryKind::Command:
            return "command";
        case EntryKind::MotionEnd:
            return "motion-end";
        case EntryKind::FaultOnset:
            return "fault";
        case EntryKind::Other:
            return "other";
    }
    // Reached only by a value outside the enumeration, since the switch returns for each named
    // kind.
    return "command";
}

// The reverse of KindCode. An unknown word gives none instead of a default, so EntryFrom refuses
// the entry rather than misfiling it.
std::optional<EntryKind> KindFromCode(const std::string& code) {
    if (code == "command") return EntryKind::Command;
    if (code == "motion-end") return EntryKind::MotionEnd;
    if (code == "fault") return EntryKind::FaultOnset;
    if (code == "other") return EntryKind::Other;
    return std::nullopt;
}

// Typed reads that never throw: each answers false when the field is
// missing or of another type, and leaves the target alone.
bool Read(const Json& object, const char* key, std::string& out) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return false;
    out = it->get_ref<const std::string&>();
    return true;
}

bool Read(const Json& object, const char* key, double& out) {
    auto it = object.find(key);
    // Accepts whole numbers too, so a load written as 5 reads the same as 5.0.
    if (it == object.end() || !it->is_number()) return false;
    out = it->get<double>();
    return true;
}

bool Read(const Json& object, const char* key, bool& out) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

bool Read(const Json& object, const char* key, std::int64_t& out) {
    auto it = object.find(key);
    // Refuses a number with a fraction part or exponent, even 1.0, instead of rounding it.
    if (it == object.end() || !(it->is_number_integer())) return false;
    out = it->get<std::int64_t>();
    return true;
}

bool Read(const Json& object, const char* key, int& out) {
    // Read wide first so that the range can be checked before narrowing: 3000000000 fits 64 bits
    // but not a 32-bit int, and is refused with the target unchanged.
    std::int64_t wide = 0;
    if (!Read(object, key, wide) || wide < std::numeric_limits<int>::min() ||
        wide > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(wide);
    return true;
}

bool Read(const Json& object, const char* key, std::vector<std::string>& out) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_array()) return false;
    // Gathered aside and moved over only when complete, so a wrong item halfway through the array
    // leaves the caller's list as it was.
    std::vector<std::string> values;
    for (const Json& item : *it) {
        if (!item.is_string()) return false;
        values.push_back(item.get_ref<const std::string&>());
    }
    out = std::move(values);
    return true;
}

Json FindingJson(const FindingRecord& finding) {
    // A braced list whose items are all pairs starting with a string becomes a JSON object, not an
    // array.
    return Json{{"kind", finding.Kind},         {"kindText", finding.KindText},
                {"t", finding.ExerciseSeconds}, {"entry", finding.EntryIndex},
                {"expected", finding.Expected}, {"why", finding.Why}};
}

// The fields are read into a local, and the chain stops at the first one that fails, so a
// half-filled finding is never returned. The entry index must be present even when it is -1.
std::optional<FindingRecord> FindingFrom(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    FindingRecord finding;
    if (Read(object, "kind", finding.Kind) && Read(object, "kindText", finding.KindText) &&
        Read(object, "t", finding.ExerciseSeconds) && Read(object, "entry", finding.EntryIndex) &&
        Read(object, "expected", finding.Expected) && Read(object, "why", finding.Why))
        return finding;
    return std::nullopt;
}

Json StepJson(const StepRecord& step) {
    return Json{{"model", step.Model}, {"trainee", step.Trainee}, {"matched", step.Matched}};
}

// Both texts must be present, though either may be empty: an empty string marks the side of the
// row that has no step.
std::optional<StepRecord> StepFrom(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    StepRecord step;
    if (Read(object, "model", step.Model) && Read(object, "trainee", step.Trainee) &&
        Read(object, "matched", step.Matched))
        return step;
    return std::nullopt;
}

std::optional<AttemptHeader> HeaderFrom(const Json& object) {
    AttemptHeader header;
    int format = 0;
    // Checked before the other fields, so a header of another format is refused outright, even if
    // its remaining fields would happen to read.
    if (!Read(object, "format", format) || format != kAttemptFormatVersion) return std::nullopt;
    if (Read(object, "registration", header.Registration) &&
        Read(object, "trainee", header.Trainee) &&
        Read(object, "started", header.StartedUtcMillis) &&
        Read(object, "offset", header.StartedUtcOffsetMinutes) &&
        Read(object, "exerciseId", header.ExerciseId) &&
        Read(object, "title", header.ExerciseTitle) && Read(object, "task", header.ExerciseTask) &&
        Read(object, "modelSteps", header.ModelSteps) &&
        Read(object, "passMark", header.PassMark) && Read(object, "exercise", header.ExerciseCopy))
        return header;
    return std::nullopt;
}

std::optional<EntryRecord> EntryFrom(const Json& object) {
    EntryRecord entry;
    std::string kind;
    // The kind goes through a string because the record holds an enumeration; a missing word and
    // an unknown one both refuse the entry.
    if (!Read(object, "kind", kind)) return std::nullopt;
    auto parsedKind = KindFromCode(kind);
    if (!parsedKind) return std::nullopt;
    entry.Kind = *parsedKind;
    if (Read(object, "t", entry.ExerciseSeconds) && Read(object, "utc", entry.UtcMillis) &&
        Read(object, "offset", entry.UtcOffsetMinutes) && Read(object, "local", entry.LocalTime) &&
        Read(object, "code", entry.Code) && Read(object, "text", entry.Text) &&
        Read(object, "before", entry.LoadBefore) && Read(object, "after", entry.LoadAfter) &&
        Read(object, "readBefore", entry.ReadingBefore) &&
        Read(object, "readAfter", entry.ReadingAfter) &&
        Read(object, "topOpen", entry.TopGateOpen) &&
        Read(object, "bottomOpen", entry.BottomGateOpen))
        return entry;
    return std::nullopt;
}

std::optional<LoadSample> SampleFrom(const Json& object) {
    LoadSample sample;
    if (Read(object, "t", sample.ExerciseSeconds) && Read(object, "load", sample.Load) &&
        Read(object, "reading", sample.Reading))
        return sample;
    return std::nullopt;
}

std::optional<AttemptOutcome> OutcomeFrom(const Json& object) {
    // Finished has no key in the line and keeps its default of true, which fits because only
    // outcomes of ended attempts are kept.
    AttemptOutcome outcome;
    if (!(Read(object, "judged", outcome.Judged) && Read(object, "score", outcome.Score) &&
          Read(object, "passed", outcome.Passed) && Read(object, "reason", outcome.EndReason) &&
          Read(object, "duration", outcome.DurationSeconds)))
        return std::nullopt;
    auto findings = object.find("findings");
    if (findings == object.end() || !findings->is_array()) return std::nullopt;
    // One unreadable finding refuses the whole outcome rather than shortening the list. The
    // attempt then stays without an outcome, as an interrupted one does.
    for (const Json& item : *findings) {
        auto finding = FindingFrom(item);
        if (!finding) return std::nullopt;
        outcome.Findings.push_back(std::move(*finding));
    }
    // An empty array is accepted, but a missing one is not, so an outcome without steps still has
    // to say so.
    auto steps = object.find("steps");
    if (steps == object.end() || !steps->is_array() || !Read(object, "plotText", outcome.PlotText))
        return std::nullopt;
    for (const Json& item : *steps) {
        auto step = StepFrom(item);
        if (!step) return std::nullopt;
        outcome.Steps.push_back(std::move(*step));
    }
    return outcome;
}

// Adds one parsed line to the history; false when it does not fit there.
bool Take(const Json& object, ParsedHistory& history) {
    if (!object.is_object()) return false;
    std::string record;
    if (!Read(object, "record", record)) return false;
    // Handled ahead of the check below because a header is the one record that may come first or
    // follow an outcome.
    if (record == "attempt") {
        auto header = HeaderFrom(object);
        if (!header) return false;
        AttemptRecord attempt;
        attempt.Header = std::move(*header);
        history.Attempts.push_back(std::move(attempt));
        return true;
    }
    // Entries, samples and outcomes belong to the latest header. This refuses them when there is
    // none, which also keeps back() valid, and once that attempt has its outcome.
    if (history.Attempts.empty() || history.Attempts.back().Outcome) return false;
    AttemptRecord& attempt = history.Attempts.back();
    if (record == "entry") {
        auto entry = EntryFrom(object);
        if (!entry) return false;
        attempt.Journal.push_back(std::move(*entry));
        return true;
    }
    if (record == "sample") {
        auto sample = SampleFrom(object);
        if (!sample) return false;
        attempt.Samples.push_back(*sample);
        return true;
    }
    if (record == "outcome") {
        auto outcome = OutcomeFrom(object);
        if (!outcome) return false;
        // From here on the attempt is closed: further lines are refused until the next header.
        attempt.Outcome = std::move(*outcome);
        return true;
    }
    return false;
}

}  // namespace

// The library's default object keeps its keys sorted, so the line does not show them in the order
// written here. That does no harm, as the reader looks each one up by name.
std::string HeaderLine(const AttemptHeader& header) {
    return Line(Json{{"record", "attempt"},
                     {"format", kAttemptFormatVersion},
                     {"registration", header.Registration},
                     {"trainee", header.Trainee},
                     {"started", header.StartedUtcMillis},
                     {"offset", header.StartedUtcOffsetMinutes},
                     {"exerciseId", header.ExerciseId},
                     {"title", header.ExerciseTitle},
                     {"task", header.ExerciseTask},
                     {"modelSteps", header.ModelSteps},
                     {"passMark", header.PassMark},
                     {"exercise", header.ExerciseCopy}});
}

// Times stay as numbers beside the displayed local time, so reading the entry back needs no
// parsing of regional formats.
std::string EntryLine(const EntryRecord& entry) {
    return Line(Json{{"record", "entry"},
                     {"t", entry.ExerciseSeconds},
                     {"utc", entry.UtcMillis},
                     {"offset", entry.UtcOffsetMinutes},
                     {"local", entry.LocalTime},
                     {"kind", KindCode(entry.Kind)},
                     {"code", entry.Code},
                     {"text", entry.Text},
                     {"before", entry.LoadBefore},
                     {"after", entry.LoadAfter},
                     {"readBefore", entry.ReadingBefore},
                     {"readAfter", entry.ReadingAfter},
                     {"topOpen", entry.TopGateOpen},
                     {"bottomOpen", entry.BottomGateOpen}});
}

std::string SampleLine(const LoadSample& sample) {
    return Line(Json{{"record", "sample"},
                     {"t", sample.ExerciseSeconds},
                     {"load", sample.Load},
                     {"reading", sample.Reading}});
}

std::string OutcomeLine(const AttemptOutcome& outcome) {
    // Started as an explicit array so that an empty list is written as []. A default Json value
    // would be written as null, which OutcomeFrom refuses.
    Json findings = Json::array();
    for (const FindingRecord& finding : outcome.Findings) findings.push_back(FindingJson(finding));
    Json steps = Json::array();
    for (const StepRecord& step : outcome.Steps) steps.push_back(StepJson(step));
    return Line(Json{{"record", "outcome"},
                     {"judged", outcome.Judged},
                     {"score", outcome.Score},
                     {"passed", outcome.Passed},
                     {"reason", outcome.EndReason},
                     {"duration", outcome.DurationSeconds},
                     {"findings", std::move(findings)},
                     {"steps", std::move(steps)},
                     {"plotText", outcome.PlotText}});
}

// Gives the same lines as the single-record functions, merged from the two separate lists. Both
// lists must already be in time order, because the merge only walks forward.
std::string SerializeAttempt(const AttemptRecord& attempt) {
    std::string text = HeaderLine(attempt.Header);
    // Entries and samples in the order of their time, as they were written.
    std::size_t sample = 0;
    for (const EntryRecord& entry : attempt.Journal) {
        // Strictly earlier samples go first, so at equal times the entry leads. With samples at 0,
        // 1 and 2 s and an entry at 1 s, the order is sample 0, entry 1, sample 1, sample 2.
        while (sample < attempt.Samples.size() &&
               attempt.Samples[sample].ExerciseSeconds < entry.ExerciseSeconds)
            text += SampleLine(attempt.Samples[sample++]);
        text += EntryLine(entry);
    }
    while (sample < attempt.Samples.size()) text += SampleLine(attempt.Samples[sample++]);
    // Comes last because the reader takes nothing more for an attempt after its outcome.
    if (attempt.Outcome) text += OutcomeLine(*attempt.Outcome);
    return text;
}

ParsedHistory ParseHistory(std::string_view text) {
    ParsedHistory history;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A line counts only with its line end, even if its text is complete JSON: for two lines
        // where the second lacks '\n', one is taken and one ignored.
        if (end == std::string_view::npos) {
            ++history.IgnoredLines;  // the last line was cut short
            break;
        }
        std::string_view line = text.substr(start, end - start);
        // Moved past the line before it is examined, so that skipping it below cannot stall the
        // loop.
        start = end + 1;
        // Empty lines are passed over without being counted as ignored.
        if (line.empty()) continue;
        // With exceptions off, a syntax error gives a discarded value, which is tested before Take
        // sees it.
        Json object = Json::parse(line, nullptr, /*allow_exceptions=*/false);
        if (object.is_discarded() || !Take(object, history)) ++history.IgnoredLines;
    }
    return history;
}

}  // namespace trainer
