// The history with real processes: two trainers writing at once, and a
// trainer killed mid-exercise.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <string>

#include "tests/trainer/store_test_directory.h"
#include "trainer/attempt_store.h"

extern char** environ;

namespace trainer {
namespace {

using testing::TestDirectory;

// A running store_writer_helper and the pipe its id comes on.
struct Writer {
    pid_t Pid = -1;
    int Output = -1;
};

Writer StartWriter(const std::filesystem::path& data, int count, int intervalMs,
                   const std::string& trainee) {
    int pipeEnds[2];
    EXPECT_EQ(::pipe(pipeEnds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string countText = std::to_string(count), intervalText = std::to_string(intervalMs);
    const char* args[] = {STORE_WRITER_HELPER,  data.c_str(),    countText.c_str(),
                          intervalText.c_str(), trainee.c_str(), nullptr};
    Writer writer;
    EXPECT_EQ(posix_spawn(&writer.Pid, STORE_WRITER_HELPER, &actions, nullptr,
                          const_cast<char* const*>(args), environ),
              0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    writer.Output = pipeEnds[0];
    return writer;
}

// The id the writer prints once its attempt is on the disk.
std::string WaitForId(const Writer& writer) {
    std::string id;
    char c;
    while (::read(writer.Output, &c, 1) == 1 && c != '\n') id += c;
    return id;
}

int WaitForExit(Writer& writer) {
    int status = 0;
    ::waitpid(writer.Pid, &status, 0);
    ::close(writer.Output);
    return status;
}

std::int64_t WallMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

TEST(AttemptStoreProcesses, TwoTrainersAtOnceKeepTwoWholeAttempts) {
    TestDirectory data("store-two");
    constexpr int kEntries = 300;
    Writer first = StartWriter(data.Path(), kEntries, 1, "Первый");
    Writer second = StartWriter(data.Path(), kEntries, 1, "Второй");
    std::string firstId = WaitForId(first), secondId = WaitForId(second);
    EXPECT_NE(firstId, secondId);
    // While both write, each sees the other's attempt as under way.
    auto during = AttemptStore(AttemptsDirectory(data.Path())).List();
    EXPECT_EQ(during.size(), 2u);
    EXPECT_EQ(WaitForExit(first), 0);
    EXPECT_EQ(WaitForExit(second), 0);

    auto listed = AttemptStore(AttemptsDirectory(data.Path())).List();
    ASSERT_EQ(listed.size(), 2u);
    std::set<std::string> trainees;
    for (const StoredAttempt& a : listed) {
        trainees.insert(a.Record.Header.Trainee);
        EXPECT_EQ(a.State, AttemptState::Finished);
        EXPECT_EQ(a.IgnoredLines, 0);
        ASSERT_EQ(a.Record.Journal.size(), static_cast<std::size_t>(kEntries));
        for (int i = 0; i < kEntries; ++i)
            EXPECT_EQ(a.Record.Journal[static_cast<std::size_t>(i)].LoadBefore, i);
    }
    EXPECT_EQ(trainees, (std::set<std::string>{"Первый", "Второй"}));
}

TEST(AttemptStoreProcesses, AKilledTrainerLosesAtMostOneSecond) {
    // A trainer at the pace of a fast exercise, and one writing as fast as it
    // can, so that the kill most likely falls in the middle of a line.
    struct Case {
        int IntervalMs;
        int RunMs;
    } cases[] = {{20, 1500}, {0, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE("interval " + std::to_string(c.IntervalMs) + " ms");
        TestDirectory data("store-kill-" + std::to_string(c.IntervalMs));
        Writer writer = StartWriter(data.Path(), 100000000, c.IntervalMs, "Убитый");
        std::string id = WaitForId(writer);
        ASSERT_FALSE(id.empty());
        ::usleep(static_cast<useconds_t>(c.RunMs) * 1000);
        std::int64_t killedAt = WallMillis();
        ASSERT_EQ(::kill(writer.Pid, SIGKILL), 0);
        int status = WaitForExit(writer);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGKILL);

        auto listed = AttemptStore(AttemptsDirectory(data.Path())).List();
        ASSERT_EQ(listed.size(), 1u);
        const StoredAttempt& attempt = listed[0];
        EXPECT_EQ(attempt.Id, id);
        EXPECT_EQ(attempt.State, AttemptState::Interrupted);
        EXPECT_LE(attempt.IgnoredLines, 1);  // at most the one line being written
        ASSERT_FALSE(attempt.Record.Journal.empty());
        std::int64_t lost = killedAt - attempt.Record.Journal.back().UtcMillis;
        std::printf(
            "interval %d ms: killed after %zu entries, %d torn line(s); the last kept "
            "entry is %lld ms older than the kill\n",
            c.IntervalMs, attempt.Record.Journal.size(), attempt.IgnoredLines,
            static_cast<long long>(lost));
        EXPECT_LE(lost, 1000);
        // Every entry up to the last is there, in order.
        for (std::size_t i = 0; i < attempt.Record.Journal.size(); ++i)
            ASSERT_EQ(attempt.Record.Journal[i].LoadBefore, static_cast<double>(i));
    }
}

}  // namespace
}  // namespace trainer
