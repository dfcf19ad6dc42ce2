// The history of attempts on the desktop and Windows: one append-only file
// of JSON lines per attempt in DATA/dozator/attempts, created exclusively,
// so that two trainers at once never write into one file. An attempt under
// way is written as it goes and flushed to the disk at most
// kSyncInterval after each record, provided the front end calls SyncIfDue
// that often; a killed program leaves its file as far as it got, and the
// next List shows it as interrupted.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "trainer/attempt_record.h"
#include "trainer/durable_file.h"

namespace trainer {

using SteadyTime = std::chrono::steady_clock::time_point;
inline constexpr std::chrono::milliseconds kSyncInterval{500};

// DATA/dozator/attempts.
std::filesystem::path AttemptsDirectory(const std::filesystem::path& dataDirectory);

// Writes one attempt. Every Add goes to the file at once; the flush to the
// disk follows when the last one is kSyncInterval old.
class AttemptWriter {
public:
    const std::string& Id() const { return id_; }
    bool Add(const EntryRecord& entry, SteadyTime now);
    bool Add(const LoadSample& sample, SteadyTime now);
    // Flushes what waits when the last flush is kSyncInterval old.
    bool SyncIfDue(SteadyTime now);
    // Writes the outcome and flushes; nothing may follow.
    bool Finish(const AttemptOutcome& outcome);
    // False once any write or flush has failed: the front end tells the
    // trainee that the attempt is not being kept.
    bool Healthy() const { return healthy_; }

private:
    friend class AttemptStore;
    AttemptWriter(AppendOnlyFile file, std::string id, SteadyTime now)
        : file_(std::move(file)), id_(std::move(id)), lastSync_(now) {}
    bool Write(const std::string& line, SteadyTime now);
    bool Sync(SteadyTime now);

    AppendOnlyFile file_;
    std::string id_;
    SteadyTime lastSync_;
    bool pending_ = false;
    bool finished_ = false;
    bool healthy_ = true;
};

enum class AttemptState { Finished, Interrupted, UnderWay };

struct StoredAttempt {
    std::string Id;
    AttemptState State = AttemptState::Interrupted;
    AttemptRecord Record;
    int IgnoredLines = 0;  // torn or garbled lines left out
};

struct DeleteAllResult {
    int Removed = 0;
    int InUse = 0;  // attempts another trainer is still writing: kept
    int Failed = 0;
};

class AttemptStore {
public:
    explicit AttemptStore(std::filesystem::path directory) : directory_(std::move(directory)) {}
    const std::filesystem::path& Directory() const { return directory_; }

    // Starts an attempt's file with its header, flushed; none when the
    // directory cannot be made or written.
    std::optional<AttemptWriter> Begin(const AttemptHeader& header, SteadyTime now);

    // Every attempt whose file has a readable header, oldest first.
    std::vector<StoredAttempt> List() const;

    // One attempt, by the id List gave; an attempt under way is kept.
    RemoveResult Delete(const std::string& id);
    DeleteAllResult DeleteAll();

    // Every attempt in one file of JSON lines, replaced durably.
    bool Export(const std::filesystem::path& target) const;

private:
    std::filesystem::path directory_;
};

// An attempt's id names its file: letters, digits and '-' only, so that no
// id from outside can point at another file.
bool IsAttemptId(const std::string& id);

// The attempts as one text of JSON lines: what Export writes.
std::string ExportText(const std::vector<StoredAttempt>& attempts);

}  // namespace trainer
