/*
 * Does the durable file work on Windows, where share modes serve as the lock. CreateNew shares
 * only reading, so while an AppendOnlyFile holds its handle, opens that ask to write or delete
 * fail with a sharing violation; IsInUse and RemoveUnlessInUse report that error as in use. Append
 * passes bytes to WriteFile and Sync flushes them. ReplaceFileDurably writes a temporary file and
 * moves it over the target.
 */
#include <windows.h>

#include <cstdlib>
#include <cwchar>

#include "trainer/durable_file.h"

namespace trainer {

namespace {

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::intptr_t Raw(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }
// INVALID_HANDLE_VALUE, not zero, marks an object that owns nothing; Close, Append and Sync test
// for it.
const std::intptr_t kNone = Raw(INVALID_HANDLE_VALUE);

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile counts in a DWORD, so larger input goes in pieces of at most 1 GiB: 2.5 GiB
        // takes writes of 1, 1 and 0.5 GiB. The size is compared before the cast, which would cut
        // off the high bits of a larger one.
        DWORD chunk = bytes.size() > 1u << 30 ? 1u << 30 : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// Opening with every share but FILE_SHARE_DELETE fails while an
// AppendOnlyFile (which shares only reading) holds the file.
HANDLE OpenToRemove(const std::filesystem::path& path) {
    return CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::optional<AppendOnlyFile> AppendOnlyFile::CreateNew(const std::filesystem::path& path) {
    // Readers may look; no one else may write or delete while it is open.
    // GENERIC_WRITE, not FILE_APPEND_DATA alone: FlushFileBuffers needs it.
    // Only this handle writes a file it created, so each write lands at the end.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    return AppendOnlyFile(Raw(file));
}

AppendOnlyFile::AppendOnlyFile(AppendOnlyFile&& other) noexcept : handle_(other.handle_) {
    other.handle_ = kNone;
}

AppendOnlyFile& AppendOnlyFile::operator=(AppendOnlyFile&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        other.handle_ = kNone;
    }
    return *this;
}

AppendOnlyFile::~AppendOnlyFile() { Close(); }

void AppendOnlyFile::Close() {
    if (handle_ != kNone) CloseHandle(Handle(handle_));
    handle_ = kNone;
}

bool AppendOnlyFile::Append(std::string_view bytes) {
    return handle_ != kNone && WriteAll(Handle(handle_), bytes);
}

bool AppendOnlyFile::Sync() { return handle_ != kNone && FlushFileBuffers(Handle(handle_)); }

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    // Sharing writes lets this open succeed while an AppendOnlyFile holds the file; without it the
    // writer's access would conflict.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string text;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            CloseHandle(file);
            return std::nullopt;
        }
        if (got == 0) break;
        text.append(buffer, got);
    }
    CloseHandle(file);
    return text;
}

bool ReplaceFileDurably(const std::filesystem::path& target, std::string_view bytes) {
    std::filesystem::path temporary = target;
    temporary += L".tmp-" + std::to_wstring(GetCurrentProcessId());
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool written = WriteAll(file, bytes) && FlushFileBuffers(file);
    // Closed before the move: this handle shares nothing, and renaming an open file needs delete
    // sharing.
    CloseHandle(file);
    // MOVEFILE_WRITE_THROUGH returns once the rename is on the disk.
    if (!written || !MoveFileExW(temporary.c_str(), target.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

bool CreateDirectoriesDurably(const std::filesystem::path& directory) {
    // NTFS journals its directory changes: nothing to flush by hand.
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    // The outcome is judged by whether the directory exists now, so one that was already there, or
    // that another process just made, counts as success.
    return std::filesystem::is_directory(directory, error);
}

bool IsInUse(const std::filesystem::path& path) {
    HANDLE file = OpenToRemove(path);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return false;
    }
    // Other failures, such as a missing file, count as not in use.
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

RemoveResult RemoveUnlessInUse(const std::filesystem::path& path) {
    // One call both tests and removes, so the answer cannot go stale in between. An open
    // AppendOnlyFile does not share deletion, which makes DeleteFileW fail.
    if (DeleteFileW(path.c_str())) return RemoveResult::Removed;
    return GetLastError() == ERROR_SHARING_VIOLATION ? RemoveResult::InUse : RemoveResult::Failed;
}

std::filesystem::path UserDataDirectory() {
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    // An unset or empty variable gives an empty path.
    if (local == nullptr || *local == L'\0') return {};
    return std::filesystem::path(local);
}

}  // namespace trainer
