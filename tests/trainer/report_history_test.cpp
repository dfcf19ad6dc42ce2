// A report made again from the history is the same report: the attempt is
// written through the store, read back from the disk (and through an
// export), and each of the three reports compared with the first.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "tests/trainer/report_sample_attempt.h"
#include "tests/trainer/store_test_directory.h"
#include "trainer/attempt_serial.h"
#include "trainer/attempt_store.h"
#include "trainer/reports.h"

namespace trainer {
namespace {

using Clock = std::chrono::steady_clock;

struct Reports {
    std::string Html, Csv, Xapi;
    bool operator==(const Reports&) const = default;
};

Reports ReportsOf(const AttemptRecord& attempt) {
    return {HtmlReport(attempt), JournalCsv(attempt, CsvFormat{";", ","}), XapiStatements(attempt)};
}

TEST(ReportFromHistory, IsTheSameReport) {
    for (bool finished : {true, false}) {
        SCOPED_TRACE(finished ? "finished" : "interrupted");
        testing::TestDirectory data(finished ? "history-finished" : "history-interrupted");
        AttemptStore store(AttemptsDirectory(data.Path()));
        AttemptRecord attempt = testing::SampleAttempt();
        attempt.Samples.push_back({50.3, 1.0 / 3, 2.0 / 3});  // a value with no short decimal form
        if (!finished) attempt.Outcome.reset();
        {
            auto writer = store.Begin(attempt.Header, Clock::now());
            ASSERT_TRUE(writer);
            for (const auto& e : attempt.Journal) writer->Add(e, Clock::now());
            for (const auto& s : attempt.Samples) writer->Add(s, Clock::now());
            if (attempt.Outcome) writer->Finish(*attempt.Outcome);
        }
        Reports first = ReportsOf(attempt);

        auto listed = store.List();
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_TRUE(ReportsOf(listed[0].Record) == first);

        std::filesystem::path exported = data.Path() / "history.jsonl";
        ASSERT_TRUE(store.Export(exported));
        std::ifstream in(exported, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ParsedHistory parsed = ParseHistory(text);
        ASSERT_EQ(parsed.Attempts.size(), 1u);
        EXPECT_TRUE(ReportsOf(parsed.Attempts[0]) == first);
    }
}

}  // namespace
}  // namespace trainer
