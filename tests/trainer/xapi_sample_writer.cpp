// Writes the xAPI statements of a few attempts for the validator's test:
// DIR/NAME.json holds the statements, DIR/NAME.expect.json what they must
// be (how many commands and findings, and the verdict).
//
// Usage: xapi_sample_writer DIR
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/trainer/report_sample_attempt.h"
#include "trainer/reports.h"

namespace {

using namespace trainer;

void Write(const std::string& dir, const std::string& name, const AttemptRecord& attempt) {
    std::ofstream(dir + "/" + name + ".json", std::ios::binary) << XapiStatements(attempt);
    int commands = 0;
    for (const EntryRecord& e : attempt.Journal) commands += e.Kind == EntryKind::Command;
    std::string verdict = !attempt.Outcome           ? "null"
                          : !attempt.Outcome->Judged ? "\"completed\""
                          : attempt.Outcome->Passed  ? "\"passed\""
                                                     : "\"failed\"";
    std::ofstream(dir + "/" + name + ".expect.json", std::ios::binary)
        << "{\"commands\":" << commands
        << ",\"findings\":" << (attempt.Outcome ? attempt.Outcome->Findings.size() : 0)
        << ",\"verdict\":" << verdict
        << ",\"completion\":" << (attempt.Outcome && attempt.Outcome->Finished ? "true" : "false")
        << "}\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    AttemptRecord failed = testing::SampleAttempt();
    Write(dir, "failed-with-findings", failed);

    AttemptRecord passed = testing::SampleAttempt();
    passed.Outcome->Score = 100;
    passed.Outcome->Passed = true;
    passed.Outcome->Findings.clear();
    passed.Outcome->DurationSeconds = 3723.25;
    Write(dir, "passed", passed);

    AttemptRecord interrupted = testing::SampleAttempt();
    interrupted.Outcome.reset();
    Write(dir, "interrupted", interrupted);

    // The same judged on what it reached, as the history's reports give it.
    AttemptRecord judged = testing::SampleAttempt();
    judged.Outcome->Finished = false;
    judged.Outcome->EndReason = "Упражнение не завершено";
    Write(dir, "interrupted-judged", judged);

    // What a hostile or damaged record may hold must still give valid
    // statements: no name, an id that is no IRI segment, a registration
    // that is no UUID, a score out of range, a finding with no entry.
    AttemptRecord odd = testing::SampleAttempt();
    odd.Header.Trainee = "";
    odd.Header.ExerciseId = "моё упражнение/../?#\"<x>";
    odd.Header.ExerciseTitle = "\xFF\xFE<script>";
    odd.Header.Registration = "not a uuid";
    odd.Journal[1].Code = "ПУСК с пробелом";
    odd.Outcome->Score = 140;
    odd.Outcome->Findings[1].EntryIndex = -1;
    odd.Outcome->Findings[0].EntryIndex = 999;
    odd.Outcome->DurationSeconds = 0;
    Write(dir, "odd-texts", odd);

    AttemptRecord free = testing::SampleAttempt();
    free.Outcome->Judged = false;
    free.Outcome->Findings.clear();
    free.Outcome->Score = 0;
    Write(dir, "free-work", free);

    AttemptRecord empty = testing::SampleAttempt();
    empty.Journal.clear();
    empty.Samples.clear();
    empty.Outcome->Findings.clear();
    empty.Outcome->Score = -5;
    Write(dir, "no-commands", empty);
    return 0;
}
