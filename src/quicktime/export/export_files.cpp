/*
 * Holds an export's output under temporary names until it is complete. Create reserves a name for
 * each destination, the exporter fills the file, and Commit checks and flushes all of them before
 * the first rename. Until Commit has finished, the destructor unlinks the temporary names.
 */
#include "quicktime/export/export_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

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
    std::filesystem::path folder = finalPath.parent_path();
    if (folder.empty()) folder = ".";
    // Shared by all exports in the process, while the pid separates processes: "clip.avi" may
    // become ".clip.avi.4711.3.part".
    static unsigned counter = 0;
    for (int tries = 0; tries < 100; ++tries) {
        temp = folder / ("." + finalPath.filename().string() + "." + std::to_string(::getpid()) +
                         "." + std::to_string(++counter) + ".part");
        // O_EXCL fails on a name already present instead of opening that file; only this failure
        // leads to another try.
        const int fd = ::open(temp.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            entries_.push_back({finalPath, temp});
            return noErr;
        }
        if (errno != EEXIST) return ExportWriteError(errno);
    }
    return ioErr;
}

OSErr ExportFiles::Commit() {
    // A separate pass, so that a taken name or a failed flush is found while no destination has
    // changed.
    for (const Entry& entry : entries_) {
        std::error_code ec;
        if (!replace_ && std::filesystem::exists(entry.finalPath, ec)) return dupFNErr;
        if (OSErr err = SyncFile(entry.temp); err != noErr) return err;
    }
    for (const Entry& entry : entries_) {
        if (::rename(entry.temp.c_str(), entry.finalPath.c_str()) != 0)
            return ExportWriteError(errno);
    }
    committed_ = true;
    // Old files go last, after every new one has its name.
    if (replace_)
        for (const std::filesystem::path& path : stale_) ::unlink(path.c_str());
    return noErr;
}
