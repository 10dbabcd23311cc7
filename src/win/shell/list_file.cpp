// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/shell/list_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "base/full_io.h"

namespace {

// Reads a regular file up to a size limit, replaces it through a temporary file and a rename,
// takes a lock with a time limit, sets files aside and creates folders. ReadListFile returns the
// file's identity with its bytes; ReplaceListFile compares an expected identity with the current
// one just before renaming and gives up when they differ. Neither of them takes ListLock, so a
// caller that wants reading and replacing to exclude other lock holders must hold it across both.
long long Nanoseconds(const timespec& time) {
    return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

FileIdentity IdentityOf(const struct stat& info) {
    FileIdentity identity;
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modifyNanoseconds = Nanoseconds(info.st_mtim);
    return identity;
}

// "/a/b" gives "/a" and "b" gives "."; "/b" needs its own case, because the text before its slash
// is empty.
std::string FolderOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Removes the temporary file on every path that does not rename it.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return path_; }
    // To be called once the rename has succeeded: the empty path tells the destructor that nothing
    // is left to remove.
    void Kept() { path_.clear(); }

  private:
    std::string path_;
};

}  // namespace

FileIdentity CurrentIdentity(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) return IdentityOf(info);
    FileIdentity identity;
    if (errno != ENOENT) {
        // Unknown is not "missing": it must never match an identity taken
        // from a successful read, nor the absence of a file.
        identity.exists = true;
        identity.inode = static_cast<ino_t>(-1);
        identity.size = -1;
    }
    return identity;
}

ListFileContent ReadListFile(const std::string& path, std::size_t maxBytes) {
    ListFileContent content;
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, so the check for a
    // regular file below is reached.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd) {
        content.status = errno == ENOENT ? ListReadStatus::kMissing : ListReadStatus::kError;
        return content;
    }
    struct stat info;
    if (::fstat(fd.get(), &info) != 0) return content;
    if (!S_ISREG(info.st_mode)) {
        content.status = ListReadStatus::kNotRegular;
        return content;
    }
    // Taken from the open descriptor before reading, so it describes the very file being read even
    // if the path is given to another one meanwhile.
    content.identity = IdentityOf(info);
    content.mode = info.st_mode & 0777;
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        content.status = ListReadStatus::kTooLarge;
        return content;
    }
    // The file may grow while it is read: read at most one byte past the
    // limit, which tells "too large" without reading on.
    content.bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t total = 0;
    for (;;) {
        if (total == content.bytes.size()) {
            if (total > maxBytes) {
                content.bytes.clear();
                content.status = ListReadStatus::kTooLarge;
                return content;
            }
            // Total is at most maxBytes here, so the buffer grows by at least one byte: a full
            // 101-byte buffer becomes 4298, or maxBytes + 1 if that is less.
            content.bytes.resize(std::min(maxBytes + 1, total * 2 + 4096));
        }
        const std::size_t room = content.bytes.size() - total;
        const IoResult got = ReadFully(fd.get(), content.bytes.data() + total, room);
        if (got.error != 0) {
            content.bytes.clear();
            return content;
        }
        total += got.count;
        // A short count is taken as the end of the file. An unchanged 100-byte file gets a
        // 101-byte buffer and so finishes in one pass.
        if (got.count < room) break;
    }
    content.bytes.resize(total);
    content.status = ListReadStatus::kOk;
    return content;
}

ListLock::ListLock(const std::string& lockPath, std::chrono::milliseconds patience) {
    UniqueFd fd(
        ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600));
    if (!fd) return;
    auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // A blocking flock has no time limit, so the lock is tried without waiting and retried
        // every 5 ms until the deadline.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            // fd_ receives the descriptor only once the lock is held; the returns below leave it
            // unset.
            fd_ = std::move(fd);
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) return;
        // Tested after the attempt, so a patience of zero still tries once.
        if (std::chrono::steady_clock::now() >= deadline) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

ReplaceStatus ReplaceListFile(const std::string& path, const std::string& bytes, mode_t mode,
                              const FileIdentity& expected,
                              const std::function<void()>& beforeRename) {
    // The temporary file lies beside the target because rename cannot cross file systems. mkostemp
    // writes the name it chose into this string.
    std::string pattern = path + ".XXXXXX";
    UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd) return ReplaceStatus::kWriteFailed;
    TemporaryFile temporary(pattern);
    if (!WriteFully(fd.get(), bytes.data(), bytes.size()).Complete(bytes.size()))
        return ReplaceStatus::kWriteFailed;
    // mkostemp creates the file with mode 0600; fchmod sets the wanted bits exactly, without the
    // umask.
    if (::fchmod(fd.get(), mode & 0777) != 0) return ReplaceStatus::kWriteFailed;
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (::fsync(fd.get()) != 0) return ReplaceStatus::kWriteFailed;
    if (fd.close() != 0) return ReplaceStatus::kWriteFailed;

    if (beforeRename) beforeRename();
    // On a mismatch the target stays untouched and the temporary file is removed on return.
    if (CurrentIdentity(path) != expected) return ReplaceStatus::kChangedMeanwhile;
    if (::rename(temporary.path().c_str(), path.c_str()) != 0) return ReplaceStatus::kWriteFailed;
    temporary.Kept();

    // The rename itself is durable only once the folder is flushed too.
    UniqueFd folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A failed flush does not change the answer, since the file has already been replaced.
    if (folder) ::fsync(folder.get());
    return ReplaceStatus::kReplaced;
}

bool KeepFileAside(const std::string& path, const std::string& suffix, std::string& keptAs) {
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        std::string candidate = path + suffix;
        if (attempt > 1) candidate += "-" + std::to_string(attempt);
        // link fails with EEXIST instead of overwriting, so earlier copies survive. With suffix
        // ".bad" the names tried are "x.bad", "x.bad-2", "x.bad-3" and so on.
        if (::link(path.c_str(), candidate.c_str()) == 0) {
            keptAs = candidate;
            return true;
        }
        if (errno == EEXIST) continue;
        // These errors mean a hard link cannot be made here, so the file is renamed instead. After
        // that the original path is gone, whereas a link leaves it in place.
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != EXDEV)
            return false;
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) ==
            0) {
            keptAs = candidate;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool MakeFolders(const std::string& folder) {
    if (folder.empty()) return false;
    std::string::size_type at = 0;
    while (at != std::string::npos) {
        // Searching from at + 1 passes over a leading slash: "/a/b" yields "/a", then "/a/b", and
        // the search then ends the loop.
        at = folder.find('/', at + 1);
        std::string prefix = folder.substr(0, at);
        if (prefix.empty()) continue;
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info;
    // EEXIST above is also reported for a plain file, so the result counts only if the full path
    // is a folder.
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
