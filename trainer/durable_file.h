// The few file operations the attempt store needs, each one flushed to the
// disk before it answers: a POSIX version (fsync) and a Win32 one
// (FlushFileBuffers), chosen by the build. No error throws; each answers
// whether it worked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace trainer {

// A file this process created and alone appends to. While it is open, other
// processes can see that it is in use (IsInUse) and cannot delete it.
class AppendOnlyFile {
public:
    // Creates the file, failing if it exists already (O_EXCL, CREATE_NEW),
    // and flushes the directory entry.
    static std::optional<AppendOnlyFile> CreateNew(const std::filesystem::path& path);

    AppendOnlyFile(AppendOnlyFile&& other) noexcept;
    AppendOnlyFile& operator=(AppendOnlyFile&& other) noexcept;
    AppendOnlyFile(const AppendOnlyFile&) = delete;
    AppendOnlyFile& operator=(const AppendOnlyFile&) = delete;
    ~AppendOnlyFile();

    // Writes all the bytes (into the system's cache: a killed process loses
    // none of them, a power cut may).
    bool Append(std::string_view bytes);
    // Flushes what was written to the disk.
    bool Sync();

private:
    explicit AppendOnlyFile(std::intptr_t handle) : handle_(handle) {}
    void Close();
    std::intptr_t handle_;
};

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Writes the file under a temporary name, flushes it, renames it over the
// target and flushes the directory: a reader sees the old file or the new.
bool ReplaceFileDurably(const std::filesystem::path& target, std::string_view bytes);

// Creates the directory and its parents, flushing each one created.
bool CreateDirectoriesDurably(const std::filesystem::path& directory);

// Whether another open AppendOnlyFile holds the file. When it does not, the
// file is removed (flushing the directory) by RemoveUnlessInUse.
bool IsInUse(const std::filesystem::path& path);
enum class RemoveResult { Removed, InUse, Failed };
RemoveResult RemoveUnlessInUse(const std::filesystem::path& path);

// The user's own data directory: $XDG_DATA_HOME, else ~/.local/share, on
// Linux; %LOCALAPPDATA% on Windows. Empty when the environment names none.
std::filesystem::path UserDataDirectory();

// The XDG rule on its own: XDG_DATA_HOME when it is an absolute path, else
// HOME/.local/share when HOME is one, else empty.
std::filesystem::path XdgDataHome(std::string_view xdgDataHome, std::string_view home);

}  // namespace trainer
