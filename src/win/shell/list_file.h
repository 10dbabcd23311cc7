// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "base/unique_fd.h"

// The file operations behind the recently-used list: a bounded read that
// notes which file it read, an advisory lock shared by our writers, and a
// replacement that goes through a temporary file and a rename, so a reader
// sees the old list or the new one and never half of either.

// Which file a path named when it was read: a later writer that renamed its
// own file over it changes the inode; one that wrote in place changes the
// size or the modification time. The change time is left out on purpose:
// keeping a file aside with a hard link changes it without changing the file.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifyNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of what `path` names now (links followed); exists is false
// when nothing is there.
FileIdentity CurrentIdentity(const std::string& path);

enum class ListReadStatus {
    kOk,          // bytes hold the whole file
    kMissing,     // no file of that name
    kTooLarge,    // larger than the limit; bytes is empty
    kNotRegular,  // a folder, a device (/dev/null), a pipe ...: left alone
    kError,       // no permission or an input error: left alone
};

struct ListFileContent {
    ListReadStatus status = ListReadStatus::kError;
    std::string bytes;
    FileIdentity identity;  // of the file read, taken from the open descriptor
    mode_t mode = 0600;     // its permission bits, for the file that replaces it
};

// Reads the whole file if it is a regular file of at most maxBytes. Opening
// does not block on a pipe and does not make a terminal ours.
ListFileContent ReadListFile(const std::string& path, std::size_t maxBytes);

// An exclusive advisory lock (flock) on a lock file of its own, held until
// the owner goes. Our writers take it around each read-modify-write so none
// of them loses another's entry. The lock file is never removed: removing it
// would let two writers lock two different files.
class ListLock {
  public:
    // Waits up to `patience` for the lock; valid() tells whether it was got.
    ListLock(const std::string& lockPath, std::chrono::milliseconds patience);
    [[nodiscard]] bool valid() const { return static_cast<bool>(fd_); }

  private:
    UniqueFd fd_;
};

enum class ReplaceStatus {
    kReplaced,
    kChangedMeanwhile,  // the target is no longer the file that was read; nothing written
    kWriteFailed,       // nothing replaced; the target is as it was
};

// Writes `bytes` to a new temporary file beside `path`, with permission bits
// `mode`, flushes it to disk and renames it over `path`, then flushes the
// folder. Just before the rename the target's identity is compared with
// `expected`: a writer that does not take our lock (another program) may have
// replaced the file since it was read, and its entries must not be lost, so
// the caller reads again instead. `beforeRename` runs after the temporary
// file is complete and before that check; tests use it to act as such a
// writer or to stop the process there.
[[nodiscard]] ReplaceStatus ReplaceListFile(const std::string& path, const std::string& bytes,
                                            mode_t mode, const FileIdentity& expected,
                                            const std::function<void()>& beforeRename);

// Keeps the file at `path` under a new name beside it, `path` + `suffix`
// (then + "-2", "-3" ... when taken), without touching its content; the new
// name is stored in `keptAs`. A hard link is tried first, so `path` stays in
// place until a new list is renamed over it; a file system without hard links
// gets a rename that never replaces an existing file.
[[nodiscard]] bool KeepFileAside(const std::string& path, const std::string& suffix,
                                 std::string& keptAs);

// Creates `folder` and the folders above it that are missing, each with
// permission bits 0700 (as the XDG base directory rules ask for).
[[nodiscard]] bool MakeFolders(const std::string& folder);
