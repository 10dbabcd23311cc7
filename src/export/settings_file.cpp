// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/settings_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/unique_fd.h"
#include "quicktime/files/file_access.h"
#include "quicktime/files/file_errors.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/files/finder_info.h"
#include "quicktime/movie/file_placement.h"

namespace {

// A file's data opened by reference number, closed when it goes.
class OpenedFile {
  public:
    OpenedFile() = default;
    ~OpenedFile() {
        // Covers the early returns; a file that never opened or was closed through Close is left
        // alone.
        if (open_) (void)FSClose(refNum_);
    }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    [[nodiscard]] OSErr Open(const FileSpec* spec) {
        const OSErr error = FSpOpenDF(spec, fsRdWrPerm, &refNum_);
        open_ = error == noErr;
        return error;
    }
    std::int16_t refNum() const { return refNum_; }
    // Closing explicitly lets the caller see an error that the destructor would drop. The flag is
    // cleared first, so the number is not closed a second time even when FSClose fails.
    [[nodiscard]] OSErr Close() {
        open_ = false;
        return FSClose(refNum_);
    }

  private:
    std::int16_t refNum_ = 0;
    bool open_ = false;
};

OSErr WriteBlock(std::int16_t refNum, Handle block) {
    long count = GetHandleSize(block);
    if (OSErr error = SetFPos(refNum, fsFromStart, 0); error != noErr) return error;
    // A handle's block may move in memory; locking keeps the pointer passed to FSWrite valid until
    // the write is over.
    HLock(block);
    OSErr error = FSWrite(refNum, &count, *block);
    HUnlock(block);
    if (error != noErr) return error;
    if (error = SetFPos(refNum, fsFromStart, count); error != noErr) return error;
    // Ends the file exactly behind the block, so nothing longer can trail it.
    return SetEOF(refNum, count);
}

// A file or a folder (the rename in it) flushed to the disk.
OSErr FlushToDisk(const std::string& path) {
    // Read-only, because a folder cannot be opened for writing and fsync accepts such a
    // descriptor.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd || ::fsync(fd.get()) != 0) return FileErrorFromErrno(errno);
    return noErr;
}

// A name beside `path` that no file holds yet, created empty and recorded
// with the settings file's type and creator.
OSErr CreateTemporaryBeside(const std::filesystem::path& path, FileSpec& temporary,
                            std::string& temporaryPath) {
    (void)RemoveDeadProcessesTemporaries(path.parent_path());
    // Starting from dupFNErr lets the loop run at all. Numbers 1 to 100 are tried while names are
    // taken; any other error ends it at once, and a hundred taken names return dupFNErr.
    OSErr error = dupFNErr;
    for (int attempt = 0; attempt < 100 && error == dupFNErr; ++attempt) {
        temporaryPath = TemporaryPathFor(path, static_cast<unsigned>(attempt) + 1, ".tmp").string();
        if (!SetFileSpecPath(temporary, temporaryPath)) return bdNamErr;
        error = FSpCreate(&temporary, kSettingsFileCreator, kSettingsFileType, smSystemScript);
    }
    return error;
}

}  // namespace

Handle ReadSettingsFile(const FileSpec* spec) {
    OpenedFile file;
    if (file.Open(spec) != noErr) return nullptr;
    long size = 0;
    // The size is checked before NewHandle, so a damaged or oversized file never decides how much
    // is allocated.
    if (SetFPos(file.refNum(), fsFromStart, 0) != noErr || GetEOF(file.refNum(), &size) != noErr ||
        size < 0 || size > kMaxSettingsFileSize) {
        return nullptr;
    }
    Handle block = NewHandle(size);
    if (block == nullptr) return nullptr;
    long count = size;
    HLock(block);
    const OSErr error = FSRead(file.refNum(), &count, *block);
    HUnlock(block);
    // A short read counts as a failure, so the caller gets a whole block or null. A returned block
    // is the caller's to dispose.
    if (error != noErr || count != size) {
        DisposeHandle(block);
        return nullptr;
    }
    return block;
}

// Builds the new file under a temporary name and renames it over the old one last, so a failure
// before the rename leaves the earlier settings whole.
OSErr WriteSettingsFile(Handle block, const FileSpec* spec) {
    if (block == nullptr || !IsHandleValid(block) || GetHandleSize(block) == 0 || spec == nullptr ||
        spec->name[0] == 0) {
        return paramErr;
    }
    const std::filesystem::path path = FileSpecPath(*spec);
    FileSpec temporary;
    std::string temporaryPath;
    // The temporary shares the target's folder because rename cannot cross file systems.
    OSErr error = CreateTemporaryBeside(path, temporary, temporaryPath);
    if (error != noErr) return error;
    {
        OpenedFile file;
        error = file.Open(&temporary);
        if (error == noErr) error = WriteBlock(file.refNum(), block);
        // An error reported only on closing still counts and keeps the rename from happening.
        if (error == noErr) error = file.Close();
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on an incomplete file.
    if (error == noErr) error = FlushToDisk(temporaryPath);
    if (error == noErr && std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        error = FileErrorFromErrno(errno);
    }
    if (error != noErr) {
        (void)FSpDelete(&temporary);
        return error;
    }
    // The settings are in place; a folder that cannot be flushed does not
    // undo that.
    (void)FlushToDisk(path.parent_path().empty() ? "." : path.parent_path().string());
    return noErr;
}
