/*
 * Keeps each attempt in a file of its own, made at the start and only appended to while the
 * attempt runs. Begin creates the file, writes its header and returns the writer, which adds
 * entries and samples, syncs them to disk at intervals and closes with the outcome. List reads the
 * files back and works out each attempt's state from its outcome and from whether its file is in
 * use. Deletion leaves files in use alone, and the export joins the listed attempts into one text.
 */
#include "trainer/attempt_store.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>

#include "trainer/attempt_serial.h"

namespace trainer {

namespace {

constexpr const char* kExtension = ".jsonl";
constexpr int kNameTries = 16;

// 20270103T134500Z-1a2b3c4d: sorts by start, unique by the random tail.
std::string NewId(std::int64_t utcMillis, std::uint32_t random) {
    // Whole seconds only, 1999 ms giving second 1, so attempts begun within one second differ only
    // in the random tail.
    std::time_t seconds = static_cast<std::time_t>(utcMillis / 1000);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &seconds);
#else
    gmtime_r(&seconds, &utc);
#endif
    // With a four-digit year the text is 25 characters, of letters, digits and hyphens only, which
    // IsAttemptId accepts.
    char text[80];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ-%08x", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<unsigned>(random));
    return text;
}

// The id a file in the folder names, or "" when it names none. As UTF-8:
// a narrow string() of a name outside the system's code page throws on
// Windows.
std::string IdOf(const std::filesystem::path& path) {
    // Other files in the folder yield "", so listing and deleting pass them by.
    if (path.extension() != kExtension) return "";
    std::u8string stem = path.stem().u8string();
    std::string id(stem.begin(), stem.end());
    return IsAttemptId(id) ? id : "";
}

std::filesystem::path FileOf(const std::filesystem::path& directory, const std::string& id) {
    return directory / (id + kExtension);
}

}  // namespace

std::filesystem::path XdgDataHome(std::string_view xdgDataHome, std::string_view home) {
    // Only an absolute path counts; a relative or empty one falls through to the home directory,
    // and an empty path is returned when neither serves.
    if (!xdgDataHome.empty() && xdgDataHome.front() == '/')
        return std::filesystem::path(xdgDataHome);
    if (!home.empty() && home.front() == '/')
        return std::filesystem::path(home) / ".local" / "share";
    return {};
}

std::filesystem::path AttemptsDirectory(const std::filesystem::path& dataDirectory) {
    return dataDirectory / "dozator" / "attempts";
}

bool IsAttemptId(const std::string& id) {
    // Without dots or slashes an id stays a plain file name, so FileOf cannot lead out of the
    // attempts directory.
    if (id.empty() || id.size() > 64) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '-';
    });
}

// Refuses lines after the outcome, as the reader would ignore them. Any failure clears healthy_,
// and none of these methods sets it again.
bool AttemptWriter::Write(const std::string& line, SteadyTime now) {
    if (finished_ || !file_.Append(line)) return healthy_ = false;
    pending_ = true;
    return SyncIfDue(now);
}

bool AttemptWriter::Sync(SteadyTime now) {
    // On failure pending_ stays set and lastSync_ keeps its old time, so a later SyncIfDue tries
    // again.
    if (!file_.Sync()) return healthy_ = false;
    pending_ = false;
    lastSync_ = now;
    return healthy_;
}

bool AttemptWriter::Add(const EntryRecord& entry, SteadyTime now) {
    return Write(EntryLine(entry), now);
}

bool AttemptWriter::Add(const LoadSample& sample, SteadyTime now) {
    return Write(SampleLine(sample), now);
}

bool AttemptWriter::SyncIfDue(SteadyTime now) {
    if (pending_ && now - lastSync_ >= kSyncInterval) return Sync(now);
    return healthy_;
}

bool AttemptWriter::Finish(const AttemptOutcome& outcome) {
    if (finished_ || !file_.Append(OutcomeLine(outcome))) return healthy_ = false;
    // Set before the sync, so even if that fails no second outcome can be appended.
    finished_ = true;
    // There is no current time here, so the last one is passed back unchanged.
    return Sync(lastSync_);
}

std::optional<AttemptWriter> AttemptStore::Begin(const AttemptHeader& header, SteadyTime now) {
    if (!CreateDirectoriesDurably(directory_)) return std::nullopt;
    std::random_device entropy;
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        // Each try draws a new tail, so a name already taken is unlikely to come up again.
        std::string id = NewId(header.StartedUtcMillis, entropy());
        auto file = AppendOnlyFile::CreateNew(FileOf(directory_, id));
        if (!file) continue;  // taken by another trainer this very second, or unwritable
        if (!file->Append(HeaderLine(header)) || !file->Sync()) {
            // Let go before the removal, which spares a file that is still in use.
            file.reset();
            RemoveUnlessInUse(FileOf(directory_, id));
            return std::nullopt;
        }
        return AttemptWriter(std::move(*file), std::move(id), now);
    }
    return std::nullopt;
}

std::vector<StoredAttempt> AttemptStore::List() const {
    std::vector<StoredAttempt> attempts;
    std::error_code error;
    // With the error code given, a folder that cannot be opened yields an empty list instead of an
    // exception.
    for (const auto& item : std::filesystem::directory_iterator(directory_, error)) {
        const std::filesystem::path& path = item.path();
        std::string id = IdOf(path);
        if (id.empty()) continue;
        auto text = ReadWholeFile(path);
        if (!text) continue;
        ParsedHistory parsed = ParseHistory(*text);
        if (parsed.Attempts.empty()) continue;
        StoredAttempt stored;
        stored.Id = id;
        stored.Record = std::move(parsed.Attempts.front());
        stored.IgnoredLines = parsed.IgnoredLines;
        // A second header in one file is out of place: its lines are left out.
        for (std::size_t i = 1; i < parsed.Attempts.size(); ++i) {
            const AttemptRecord& extra = parsed.Attempts[i];
            // Counts the extra header and what was read under it: 3 entries, 5 samples and an
            // outcome make 1 + 3 + 5 + 1 = 10.
            stored.IgnoredLines +=
                1 + static_cast<int>(extra.Journal.size() + extra.Samples.size() +
                                     (extra.Outcome ? 1 : 0));
        }
        // The outcome decides first; only a file without one is checked for use, which tells a
        // running attempt from one that was broken off.
        stored.State = stored.Record.Outcome ? AttemptState::Finished
                       : IsInUse(path)       ? AttemptState::UnderWay
                                             : AttemptState::Interrupted;
        attempts.push_back(std::move(stored));
    }
    std::sort(attempts.begin(), attempts.end(), [](const StoredAttempt& a, const StoredAttempt& b) {
        if (a.Record.Header.StartedUtcMillis != b.Record.Header.StartedUtcMillis)
            return a.Record.Header.StartedUtcMillis < b.Record.Header.StartedUtcMillis;
        // Settles equal start times, so the order does not depend on how the folder is walked.
        return a.Id < b.Id;
    });
    return attempts;
}

RemoveResult AttemptStore::Delete(const std::string& id) {
    if (!IsAttemptId(id)) return RemoveResult::Failed;
    return RemoveUnlessInUse(FileOf(directory_, id));
}

DeleteAllResult AttemptStore::DeleteAll() {
    DeleteAllResult result;
    // Collected first, because removing files during the walk leaves it unspecified what the
    // iterator still visits.
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(directory_, error)) {
        if (!IdOf(item.path()).empty()) files.push_back(item.path());
    }
    for (const auto& path : files) {
        switch (RemoveUnlessInUse(path)) {
            case RemoveResult::Removed:
                ++result.Removed;
                break;
            case RemoveResult::InUse:
                ++result.InUse;
                break;
            case RemoveResult::Failed:
                ++result.Failed;
                break;
        }
    }
    return result;
}

std::string ExportText(const std::vector<StoredAttempt>& attempts) {
    std::string text;
    // An attempt without an outcome simply ends where the next header begins, so ParseHistory can
    // separate them again.
    for (const StoredAttempt& attempt : attempts) text += SerializeAttempt(attempt.Record);
    return text;
}

bool AttemptStore::Export(const std::filesystem::path& target) const {
    return ReplaceFileDurably(target, ExportText(List()));
}

}  // namespace trainer
