// The history on the disk, in one process: files, states, deleting and
// exporting.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>

#include "tests/trainer/report_sample_attempt.h"
#include "tests/trainer/store_test_directory.h"
#include "trainer/attempt_serial.h"
#include "trainer/attempt_store.h"

namespace trainer {
namespace {

using testing::SampleAttempt;
using testing::TestDirectory;
using Clock = std::chrono::steady_clock;

// Writes the whole sample attempt through a writer; finished or not.
std::string WriteSample(AttemptStore& store, bool finish) {
    // Each call works on its own copy of the same sample, so two calls differ only in the id the
    // store gives them.
    AttemptRecord sample = SampleAttempt();
    auto writer = store.Begin(sample.Header, Clock::now());
    EXPECT_TRUE(writer.has_value());
    // EXPECT_TRUE only records the failure and goes on, and ASSERT cannot be used in a function
    // that returns a value. This return keeps the lines below from dereferencing an empty writer.
    if (!writer) return "";
    // Journal entries go in first and samples after them, not mixed by time. The record reads back
    // equal all the same, because the two kinds are kept in separate lists.
    for (const auto& entry : sample.Journal) EXPECT_TRUE(writer->Add(entry, Clock::now()));
    for (const auto& s : sample.Samples) EXPECT_TRUE(writer->Add(s, Clock::now()));
    // Without Finish the writer is destroyed at the return with no outcome written, which is how
    // the tests make an interrupted attempt.
    if (finish) {
        EXPECT_TRUE(writer->Finish(*sample.Outcome));
    }
    // Finish by itself must leave the writer healthy; AFinishedWriterTakesNoMore shows that calls
    // refused after it do not.
    EXPECT_TRUE(writer->Healthy());
    // The returned string is built before the local writer is destroyed, so the id outlives its
    // writer.
    return writer->Id();
}

TEST(AttemptStore, KeepsEachAttemptInItsOwnFileUnderTheDataDirectory) {
    TestDirectory data("store-files");
    AttemptStore store(AttemptsDirectory(data.Path()));
    // AttemptsDirectory adds both levels, dozator and attempts, to the data path it is given.
    // Later tests rely on this when they place files beside the attempts folder.
    EXPECT_EQ(store.Directory(), data.Path() / "dozator" / "attempts");
    std::string first = WriteSample(store, true);
    std::string second = WriteSample(store, true);
    // Both files hold the same sample, so the id cannot come from the content alone.
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::filesystem::exists(store.Directory() / (first + ".jsonl")));
    EXPECT_TRUE(std::filesystem::exists(store.Directory() / (second + ".jsonl")));
    EXPECT_TRUE(IsAttemptId(first)) << first;
}

TEST(AttemptStore, ListsFinishedInterruptedAndUnderWayAttempts) {
    TestDirectory data("store-states");
    AttemptStore store(AttemptsDirectory(data.Path()));
    std::string finished = WriteSample(store, true);
    std::string interrupted = WriteSample(store, false);  // its writer is gone, no outcome
    AttemptRecord sample = SampleAttempt();
    // This writer has to stay in scope until List has run. The interrupted attempt above also has
    // no outcome, and what sets this one apart is that its writer still exists.
    auto running = store.Begin(sample.Header, Clock::now());
    ASSERT_TRUE(running);
    ASSERT_TRUE(running->Add(sample.Journal[0], Clock::now()));

    auto listed = store.List();
    ASSERT_EQ(listed.size(), 3u);
    // Looking attempts up by id keeps the checks free of the order List returns. The map holds
    // pointers into listed, so that vector must neither change nor go away while byId is in use;
    // at() throws if an id was not listed.
    std::map<std::string, const StoredAttempt*> byId;
    for (const auto& a : listed) byId[a.Id] = &a;
    EXPECT_EQ(byId.at(finished)->State, AttemptState::Finished);
    EXPECT_EQ(byId.at(finished)->Record, sample);
    EXPECT_EQ(byId.at(interrupted)->State, AttemptState::Interrupted);
    // An attempt without an outcome still keeps its whole journal; only the outcome is absent.
    EXPECT_EQ(byId.at(interrupted)->Record.Journal, sample.Journal);
    EXPECT_FALSE(byId.at(interrupted)->Record.Outcome);
    EXPECT_EQ(byId.at(running->Id())->State, AttemptState::UnderWay);
    // The one entry added so far is readable while its writer is still open, so Add does not hold
    // entries back until Finish.
    EXPECT_EQ(byId.at(running->Id())->Record.Journal.size(), 1u);
}

TEST(AttemptStore, AFinishedWriterTakesNoMore) {
    TestDirectory data("store-closed");
    AttemptStore store(AttemptsDirectory(data.Path()));
    AttemptRecord sample = SampleAttempt();
    auto writer = store.Begin(sample.Header, Clock::now());
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->Finish(*sample.Outcome));
    EXPECT_FALSE(writer->Add(sample.Journal[0], Clock::now()));
    EXPECT_FALSE(writer->Finish(*sample.Outcome));
    // Healthy turns false here because the two calls above were refused, not because the attempt
    // is finished.
    EXPECT_FALSE(writer->Healthy());
    // The refused entry must not reach the file either: Finish came before the first Add, so the
    // journal reads back empty.
    EXPECT_TRUE(store.List().at(0).Record.Journal.empty());
}

TEST(AttemptStore, ListSkipsFilesThatAreNotAttempts) {
    TestDirectory data("store-strangers");
    AttemptStore store(AttemptsDirectory(data.Path()));
    WriteSample(store, true);
    // The temporary stream closes at the end of its statement, so the text is in the file before
    // List runs. The same holds for the other files made here.
    std::ofstream(store.Directory() / "notes.txt") << "hello\n";
    std::ofstream(store.Directory() / "broken.jsonl") << "{not json\n";
    // This file and the Cyrillic one below carry a real header line, so it is their names that
    // must keep them out of the list: one has a space, the other letters outside ASCII.
    std::ofstream(store.Directory() / "we ird.jsonl") << HeaderLine(SampleAttempt().Header);
    // A folder with the right extension must be passed over without stopping the listing.
    std::filesystem::create_directory(store.Directory() / "folder.jsonl");
    std::ofstream(store.Directory() / std::filesystem::path(u8"отчёт.jsonl"))
        << HeaderLine(SampleAttempt().Header);
    EXPECT_EQ(store.List().size(), 1u);
}

TEST(AttemptStore, DeletesOneOrAllButNeverAnAttemptUnderWay) {
    TestDirectory data("store-delete");
    AttemptStore store(AttemptsDirectory(data.Path()));
    std::string a = WriteSample(store, true);
    // One interrupted attempt among finished ones shows that DeleteAll removes both kinds.
    std::string b = WriteSample(store, false);
    std::string c = WriteSample(store, true);
    auto running = store.Begin(SampleAttempt().Header, Clock::now());
    ASSERT_TRUE(running);

    EXPECT_EQ(store.Delete(a), RemoveResult::Removed);
    // Deleting an id whose file is already gone reports Failed, not a second Removed.
    EXPECT_EQ(store.Delete(a), RemoveResult::Failed);
    EXPECT_EQ(store.Delete(running->Id()), RemoveResult::InUse);
    // Ids from outside never reach another file.
    std::ofstream(data.Path() / "dozator" / "precious.jsonl") << "keep\n";
    // With the extension added, "../precious" joined to the attempts folder would name
    // dozator/precious.jsonl, the very file written above. The other strings try an empty name, a
    // subfolder, the parent, an extra extension and an absolute path.
    for (const char* bad : {"../precious", "", "a/b", "..", "x.jsonl", "/etc/passwd"})
        EXPECT_EQ(store.Delete(bad), RemoveResult::Failed) << bad;
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "dozator" / "precious.jsonl"));

    DeleteAllResult all = store.DeleteAll();
    // Of the four attempts begun, a is already gone and the running one counts as InUse, which
    // leaves two to remove.
    EXPECT_EQ(all.Removed, 2);  // b and c
    EXPECT_EQ(all.InUse, 1);
    EXPECT_EQ(all.Failed, 0);
    auto left = store.List();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].Id, running->Id());
    (void)b;
    (void)c;
}

TEST(AttemptStore, ExportsTheWholeHistoryAsOneFile) {
    TestDirectory data("store-export");
    AttemptStore store(AttemptsDirectory(data.Path()));
    WriteSample(store, true);
    WriteSample(store, false);
    // A torn last line in one file stays out of the export.
    auto listedBefore = store.List();
    // Half an entry with no newline is appended to the second listed attempt, as if a write had
    // been cut short. Copying the files byte for byte would carry it into the export and make
    // IgnoredLines 1 below.
    std::ofstream(store.Directory() / (listedBefore[1].Id + ".jsonl"), std::ios::app)
        << "{\"record\":\"entry\",\"t\":9";
    std::filesystem::path target = data.Path() / "export.jsonl";
    // The target already exists, so Export has to replace its content. Text left over from it
    // would show up as an ignored line.
    std::ofstream(target) << "old export\n";
    ASSERT_TRUE(store.Export(target));

    std::ifstream in(target, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ParsedHistory parsed = ParseHistory(text);
    EXPECT_EQ(parsed.IgnoredLines, 0);
    auto listed = store.List();
    ASSERT_EQ(parsed.Attempts.size(), listed.size());
    // The export must follow the order of List, since the records are compared index by index.
    for (std::size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(parsed.Attempts[i], listed[i].Record);
    // The torn line is still in the attempt's own file: exporting leaves it out of the copy but
    // does not repair the source.
    EXPECT_EQ(listed[1].IgnoredLines, 1);
    // No temporary file is left beside it.
    int files = 0;
    // The iterator does not go into subfolders and skips the dot entries, so the attempts inside
    // dozator are not counted.
    for ([[maybe_unused]] const auto& item : std::filesystem::directory_iterator(data.Path()))
        ++files;
    EXPECT_EQ(files, 2);  // dozator/ and export.jsonl
}

TEST(AttemptStore, ReportsAnUnwritableDirectory) {
    TestDirectory data("store-unwritable");
    // A plain file takes the name of the folder, so the attempts folder cannot be created beneath
    // it.
    std::ofstream(data.Path() / "dozator") << "a file where the folder should be\n";
    AttemptStore store(AttemptsDirectory(data.Path()));
    EXPECT_FALSE(store.Begin(SampleAttempt().Header, Clock::now()));
    // Listing gives an empty result here instead of throwing, so a caller can show an empty
    // history.
    EXPECT_TRUE(store.List().empty());
}

// An absolute first argument wins; otherwise .local/share under an absolute home is used, and with
// neither the result is an empty path. For example, "relative/path" with "/home/me" gives
// "/home/me/.local/share".
TEST(AttemptStore, FindsTheUserDataDirectoryTheXdgWay) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data/me", "/home/me", "/data/me"},
        {"", "/home/me", "/home/me/.local/share"},
        {"relative/path", "/home/me", "/home/me/.local/share"},  // must be absolute
        {"", "", ""},
        {"", "relative", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XdgDataHome(c.xdg, c.home), std::filesystem::path(c.expected))
            << c.xdg << " | " << c.home;
}

}  // namespace
}  // namespace trainer
