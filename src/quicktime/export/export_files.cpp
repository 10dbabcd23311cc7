// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/export_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "quicktime/movie/file_placement.h"

namespace {

// Fsyncs the file so that a rename never publishes a file whose bytes are
// still only in the cache (ext4 may otherwise show an empty file after a
// crash).
OSErr SyncFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ExportWriteError(errno);
    const int result = ::fsync(fd);
    // Saved before close, which may change errno.
    const int error = errno;
    ::close(fd);
    return result == 0 ? noErr : ExportWriteError(error);
}

// From this many files on, one flush of the whole file system costs less
// than a flush of each file: every fsync of a new file waits for a journal
// commit of its own, a few milliseconds each on ext4.
constexpr std::size_t kSyncFileSystemFrom = 16;

// Flushes every file of the file system that holds `path` (syncfs reports
// a write error of any file since Linux 5.8).
OSErr SyncFileSystemOf(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ExportWriteError(errno);
    const int result = ::syncfs(fd);
    const int error = errno;
    ::close(fd);
    return result == 0 ? noErr : ExportWriteError(error);
}

}  // namespace

OSErr ExportWriteError(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return dskFulErr;
        case ENOENT:
        case ENOTDIR:
            return dirNFErr;
        case EROFS:
            return wPrErr;
        case EACCES:
        case EPERM:
            return wrPermErr;
        default:
            return ioErr;
    }
}

ExportFiles::~ExportFiles() {
    if (committed_) return;
    for (const Entry& entry : entries_) ::unlink(entry.temp.c_str());
}

OSErr ExportFiles::Create(const std::filesystem::path& finalPath, std::filesystem::path& temp) {
    UniqueFd fd;
    return Create(finalPath, temp, fd);
}

OSErr ExportFiles::Create(const std::filesystem::path& finalPath, std::filesystem::path& temp,
                          UniqueFd& fd) {
    fd.reset();
    const std::filesystem::path folder = finalPath.parent_path();
    {
        // What exports that were killed left in this folder goes first.
        std::lock_guard<std::mutex> lock(mutex_);
        if (!swept_ || sweptFolder_ != folder) {
            (void)RemoveDeadProcessesTemporaries(folder);
            swept_ = true;
            sweptFolder_ = folder;
        }
    }
    static std::atomic<unsigned> counter{0};
    for (int tries = 0; tries < 100; ++tries) {
        temp = TemporaryPathFor(finalPath, ++counter, ".part");
        fd.reset(::open(temp.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666));
        if (fd) {
            std::lock_guard<std::mutex> lock(mutex_);
            entries_.push_back({finalPath, temp});
            return noErr;
        }
        if (errno != EEXIST) return ExportWriteError(errno);
    }
    return ioErr;
}

void ExportFiles::MarkFlushed(const std::filesystem::path& temp) {
    std::lock_guard<std::mutex> lock(mutex_);
    flushed_.insert(temp.native());
}

OSErr ExportFiles::Commit() {
    std::vector<const Entry*> unflushed;
    for (const Entry& entry : entries_)
        if (!flushed_.count(entry.temp.native())) unflushed.push_back(&entry);
    const bool syncWhole = unflushed.size() >= kSyncFileSystemFrom;
    for (const Entry& entry : entries_) {
        std::error_code ec;
        if (!replace_ && std::filesystem::exists(entry.finalPath, ec)) return dupFNErr;
        if (!std::filesystem::exists(entry.temp, ec))
            return ExportWriteError(ec ? ec.value() : ENOENT);
    }
    for (const Entry* entry : unflushed)
        if (!syncWhole)
            if (OSErr err = SyncFile(entry->temp); err != noErr) return err;
    // The files of one folder are on one file system: one flush for them.
    std::filesystem::path lastSynced;
    for (std::size_t i = 0; syncWhole && i < unflushed.size(); ++i) {
        const std::filesystem::path folder = unflushed[i]->temp.parent_path();
        if (i > 0 && folder == lastSynced) continue;
        if (OSErr err = SyncFileSystemOf(unflushed[i]->temp); err != noErr) return err;
        lastSynced = folder;
    }
    // Without `replace` each file is placed so that it cannot overwrite one
    // that appeared meanwhile (another export to the same name); when one
    // is refused, the files this export placed already go again, so that
    // no half sequence stays.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const int placed = PlaceFile(entries_[i].temp, entries_[i].finalPath, replace_);
        if (placed == 0) continue;
        if (!replace_)
            for (std::size_t j = 0; j < i; ++j) ::unlink(entries_[j].finalPath.c_str());
        return placed == EEXIST ? dupFNErr : ExportWriteError(placed);
    }
    committed_ = true;
    std::filesystem::path lastFolder;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::filesystem::path folder = entries_[i].finalPath.parent_path();
        if (i == 0 || folder != lastFolder) SyncFolder(folder);
        lastFolder = folder;
    }
    if (replace_)
        for (const std::filesystem::path& path : stale_) ::unlink(path.c_str());
    return noErr;
}
