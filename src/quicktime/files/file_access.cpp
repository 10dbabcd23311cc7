// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/files/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "base/full_io.h"
#include "base/regular_file.h"
#include "quicktime/files/file_errors.h"
#include "quicktime/files/ref_nums.h"

namespace {

// Keeps a table of open files under reference numbers and carries out reads, writes, seeks and
// size changes on their descriptors. FSpOpenDF opens a plain file, takes a number and adds the
// entry; the calls that follow find it again through WithFile, and FSClose takes it out and gives
// the number back. The mark is the descriptor's own file offset, so it is not stored separately.
// One mutex guards the table and is held while a call works on a file, so a descriptor is not
// closed in the middle of a read or write.
struct OpenFile {
    UniqueFd fd;
    bool canRead = false;
    bool canWrite = false;
};

struct OpenFiles {
    std::mutex mutex;
    std::map<std::int16_t, OpenFile> byRefNum;
};

OpenFiles& Files() {
    static OpenFiles files;
    return files;
}

// Runs `f` on the open file of `refNum` under the table's lock; -51 when
// there is none.
template <typename F>
OSErr WithFile(std::int16_t refNum, F f) {
    OpenFiles& files = Files();
    std::lock_guard lock(files.mutex);
    auto it = files.byRefNum.find(refNum);
    if (it == files.byRefNum.end()) return rfNumErr;
    // Runs with the mutex still held, so `f` must not call anything here that locks the table
    // again: std::mutex is not recursive.
    return f(it->second);
}

// Opens without blocking (a named pipe would otherwise wait for a writer)
// and accepts only a plain file.
OSErr OpenPlainFile(const char* path, int access, UniqueFd& out) {
    RegularFile file = OpenRegularFileWithAccess(path, access);
    if (file.error != 0) return FileErrorFromErrno(file.error);
    if (!file) return notAFileErr;
    out = std::move(file.fd);
    return noErr;
}

OSErr FileSize(int fd, long& size) {
    struct stat info;
    if (::fstat(fd, &info) != 0) return FileErrorFromErrno(errno);
    size = static_cast<long>(info.st_size);
    return noErr;
}

}  // namespace

OSErr FSpOpenDF(const FileSpec* spec, std::int8_t permission, std::int16_t* refNum) {
    if (spec == nullptr || refNum == nullptr) return paramErr;
    const std::string path = FileSpecPath(*spec);
    if (path.empty()) return bdNamErr;
    OpenFile file;
    OSErr err = noErr;
    switch (permission) {
        case fsCurPerm:
            err = OpenPlainFile(path.c_str(), O_RDWR, file.fd);
            file.canRead = true;
            // Set from the first attempt, before the retry below changes `err`: a file that opens
            // just for reading keeps canWrite false, and FSWrite then answers wrPermErr.
            file.canWrite = err == noErr;
            if (err == permErr || err == wPrErr)
                err = OpenPlainFile(path.c_str(), O_RDONLY, file.fd);
            break;
        case fsRdPerm:
            err = OpenPlainFile(path.c_str(), O_RDONLY, file.fd);
            file.canRead = true;
            break;
        case fsWrPerm:
            err = OpenPlainFile(path.c_str(), O_WRONLY, file.fd);
            file.canWrite = true;
            break;
        case fsRdWrPerm:
        case fsRdWrShPerm:
            err = OpenPlainFile(path.c_str(), O_RDWR, file.fd);
            file.canRead = file.canWrite = true;
            break;
        default:
            return paramErr;
    }
    // A read-only file system comes back as wPrErr; callers get the one code for a refused
    // permission.
    if (err == wPrErr) err = permErr;
    if (err != noErr) return err;
    const std::int16_t number = TakeRefNum();
    if (number == 0) return tmfoErr;
    OpenFiles& files = Files();
    std::lock_guard lock(files.mutex);
    // emplace would leave an existing entry alone, so the number must not be in the table already;
    // FSClose erases the entry before it returns the number.
    files.byRefNum.emplace(number, std::move(file));
    *refNum = number;
    return noErr;
}

OSErr FSRead(std::int16_t refNum, long* count, void* buffer) {
    if (count == nullptr || *count < 0 || (buffer == nullptr && *count > 0)) return paramErr;
    return WithFile(refNum, [&](OpenFile& file) -> OSErr {
        // The request is saved because `*count` becomes the result. A refused read reports 0
        // bytes; an unknown number fails earlier and leaves `*count` as it was.
        const long wanted = *count;
        *count = 0;
        if (!file.canRead) return permErr;
        const IoResult got = ReadFully(file.fd.get(), buffer, static_cast<std::size_t>(wanted));
        *count = static_cast<long>(got.count);
        if (got.error != 0) return FileErrorFromErrno(got.error);
        // With 30 bytes left and 100 wanted, `*count` is 30 and the answer is eofErr. Asking for 0
        // bytes at the end is noErr, since 0 is not less than 0.
        return *count < wanted ? eofErr : noErr;
    });
}

OSErr FSWrite(std::int16_t refNum, long* count, const void* buffer) {
    if (count == nullptr || *count < 0 || (buffer == nullptr && *count > 0)) return paramErr;
    return WithFile(refNum, [&](OpenFile& file) -> OSErr {
        const long wanted = *count;
        *count = 0;
        if (!file.canWrite) return wrPermErr;
        const IoResult put = WriteFully(file.fd.get(), buffer, static_cast<std::size_t>(wanted));
        *count = static_cast<long>(put.count);
        // The count is already stored, so after a failure part way the caller still sees how much
        // was written.
        if (put.error != 0) return FileErrorFromErrno(put.error);
        return noErr;
    });
}

OSErr SetFPos(std::int16_t refNum, std::int16_t posMode, long posOffset) {
    return WithFile(refNum, [&](OpenFile& file) -> OSErr {
        long end = 0;
        if (OSErr err = FileSize(file.fd.get(), end); err != noErr) return err;
        const off_t mark = ::lseek(file.fd.get(), 0, SEEK_CUR);
        if (mark < 0) return FileErrorFromErrno(errno);
        long target = 0;
        switch (posMode) {
            case fsAtMark:
                return noErr;
            case fsFromStart:
                target = posOffset;
                break;
            case fsFromLEOF:
                target = end + posOffset;
                break;
            case fsFromMark:
                target = static_cast<long>(mark) + posOffset;
                break;
            default:
                return paramErr;
        }
        // In a 100-byte file with the mark at 40, fsFromMark with -50 gives -10, and the mark is
        // left alone.
        if (target < 0) return posErr;
        const bool pastEnd = target > end;
        // From the same mark, +80 gives 120: the seek goes to 100 and the answer is eofErr.
        if (::lseek(file.fd.get(), pastEnd ? end : target, SEEK_SET) < 0)
            return FileErrorFromErrno(errno);
        return pastEnd ? eofErr : noErr;
    });
}

OSErr GetFPos(std::int16_t refNum, long* position) {
    if (position == nullptr) return paramErr;
    return WithFile(refNum, [&](OpenFile& file) -> OSErr {
        const off_t mark = ::lseek(file.fd.get(), 0, SEEK_CUR);
        if (mark < 0) return FileErrorFromErrno(errno);
        *position = static_cast<long>(mark);
        return noErr;
    });
}

OSErr GetEOF(std::int16_t refNum, long* logicalEOF) {
    if (logicalEOF == nullptr) return paramErr;
    return WithFile(refNum, [&](OpenFile& file) { return FileSize(file.fd.get(), *logicalEOF); });
}

OSErr SetEOF(std::int16_t refNum, long logicalEOF) {
    if (logicalEOF < 0) return paramErr;
    return WithFile(refNum, [&](OpenFile& file) -> OSErr {
        if (!file.canWrite) return wrPermErr;
        if (::ftruncate(file.fd.get(), logicalEOF) != 0) return FileErrorFromErrno(errno);
        // ftruncate does not move the offset. With the mark at 80 and a cut to 50, the mark is set
        // to 50; left at 80, the next write would leave a gap of zeros.
        const off_t mark = ::lseek(file.fd.get(), 0, SEEK_CUR);
        if (mark > logicalEOF && ::lseek(file.fd.get(), logicalEOF, SEEK_SET) < 0)
            return FileErrorFromErrno(errno);
        return noErr;
    });
}

OSErr FSClose(std::int16_t refNum) {
    OpenFile file;
    {
        OpenFiles& files = Files();
        std::lock_guard lock(files.mutex);
        auto it = files.byRefNum.find(refNum);
        if (it == files.byRefNum.end()) return rfNumErr;
        file = std::move(it->second);
        files.byRefNum.erase(it);
    }
    ReturnRefNum(refNum);
    // Closing happens outside the lock, and its result counts because a late write error can
    // surface here.
    return file.fd.close() == 0 ? noErr : ioErr;
}
