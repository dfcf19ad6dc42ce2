/*
 * Stores files on a POSIX system so that finished changes reach the disk, and marks a file being
 * written as in use. AppendOnlyFile owns one descriptor: CreateNew makes and locks the file,
 * Append writes, and Sync flushes what was appended. The lock lasts as long as that descriptor
 * stays open, and IsInUse and RemoveUnlessInUse probe it through descriptors of their own. Changes
 * to names also flush the parent directory through SyncPath, since fsync on a file need not cover
 * its directory entry.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "trainer/durable_file.h"

namespace trainer {

namespace {

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

bool SyncPath(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// write may take only part of the bytes, so the rest is offered again: of 10 bytes with 4 taken,
// the next pass sends 6. After an error other than EINTR, part of the bytes may already be in the
// file.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::optional<AppendOnlyFile> AppendOnlyFile::CreateNew(const std::filesystem::path& path) {
    // O_EXCL makes an existing file an error, so the unlink on failure below is aimed at a file
    // this call made.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    // The lock says "in use" to other trainers; it goes with the process.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !SyncPath(path.parent_path())) {
        ::close(fd);
        ::unlink(path.c_str());
        return std::nullopt;
    }
    return AppendOnlyFile(fd);
}

AppendOnlyFile::AppendOnlyFile(AppendOnlyFile&& other) noexcept : handle_(other.handle_) {
    other.handle_ = -1;
}

AppendOnlyFile& AppendOnlyFile::operator=(AppendOnlyFile&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
}

AppendOnlyFile::~AppendOnlyFile() { Close(); }

void AppendOnlyFile::Close() {
    if (handle_ >= 0) ::close(Fd(handle_));
    handle_ = -1;
}

bool AppendOnlyFile::Append(std::string_view bytes) {
    return handle_ >= 0 && WriteAll(Fd(handle_), bytes);
}

bool AppendOnlyFile::Sync() { return handle_ >= 0 && ::fsync(Fd(handle_)) == 0; }

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

bool ReplaceFileDurably(const std::filesystem::path& target, std::string_view bytes) {
    std::filesystem::path temporary = target;
    // The temporary file sits beside the target, so rename stays within one file system and swaps
    // the content in one step. With process id 4242, data.json is first written as
    // data.json.tmp-4242.
    temporary += ".tmp-" + std::to_string(::getpid());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // Flushed before the rename, or a crash could leave the target's name on content that never
    // reached the disk.
    bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    std::filesystem::path parent = target.parent_path();
    // A false from here comes after the rename: the target already holds the new bytes, and only
    // the directory flush failed.
    return SyncPath(parent.empty() ? "." : parent);
}

bool CreateDirectoriesDurably(const std::filesystem::path& directory) {
    std::error_code error;
    if (std::filesystem::is_directory(directory, error)) return true;
    std::filesystem::path parent = directory.parent_path();
    // Parents come first: for a/b/c with only a present, b is made and a flushed, then c is made
    // and b flushed. A root is its own parent, which ends the recursion.
    if (!parent.empty() && parent != directory && !CreateDirectoriesDurably(parent)) return false;
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return SyncPath(parent.empty() ? "." : parent);
}

bool IsInUse(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A shared lock: two trainers looking at once do not see each other's
    // look as a writer.
    bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

RemoveResult RemoveUnlessInUse(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return RemoveResult::Failed;
    // Holding the lock while unlinking: no writer can take the file back,
    // since a writer only ever creates a new one.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close, which may change errno.
        bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? RemoveResult::InUse : RemoveResult::Failed;
    }
    bool removed = ::unlink(path.c_str()) == 0;
    ::close(fd);
    if (!removed) return RemoveResult::Failed;
    SyncPath(path.parent_path());
    return RemoveResult::Removed;
}

std::filesystem::path UserDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    return XdgDataHome(xdg ? xdg : "", home ? home : "");
}

}  // namespace trainer
