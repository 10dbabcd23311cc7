// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/files/finder_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <utility>

#include "base/unique_fd.h"
#include "quicktime/files/file_errors.h"
#include "quicktime/files/file_type.h"

namespace {

// Creates and deletes files and keeps a type and a creator code for them. FSpCreate and
// FSpSetFInfo both store through Record, which writes two extended attributes or, where the file
// system refuses them, an entry in a mutex-guarded table that lasts as long as the process.
// FSpGetFInfo asks in the same order and falls back on the file's content. The table goes by
// device and inode, so Forget drops entries whose inode number may come to mean another file.
constexpr const char* kTypeAttribute = "user.kazmo.type";
constexpr const char* kCreatorAttribute = "user.kazmo.creator";

std::atomic<bool> attributesEnabled{true};

using FileKey = std::pair<dev_t, ino_t>;

// Records of files on file systems without extended attributes.
struct RecordedTypes {
    std::mutex mutex;
    std::map<FileKey, std::pair<OSType, OSType>> byFile;
};

RecordedTypes& Recorded() {
    static RecordedTypes recorded;
    return recorded;
}

void EncodeCode(OSType code, unsigned char out[4]) {
    // Shifts of 24, 16, 8 and 0 put the high byte first, so 0x4D6F6F56 is stored as 4D 6F 6F 56
    // whatever the machine's byte order.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(code >> (24 - 8 * i));
}

bool ReadCodeAttribute(const std::string& path, const char* name, OSType& code) {
    unsigned char bytes[4];
    // A shorter value gives another count and a longer one fails with ERANGE, so only exactly four
    // bytes are taken as a code.
    if (::getxattr(path.c_str(), name, bytes, sizeof(bytes)) != 4) return false;
    code = (OSType(bytes[0]) << 24) | (OSType(bytes[1]) << 16) | (OSType(bytes[2]) << 8) | bytes[3];
    return true;
}

// Records type and creator; on a file system without user attributes, in
// this process's table.
OSErr Record(const std::string& path, OSType type, OSType creator) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return FileErrorFromErrno(errno);
    if (attributesEnabled) {
        unsigned char bytes[4];
        EncodeCode(type, bytes);
        if (::setxattr(path.c_str(), kTypeAttribute, bytes, 4, 0) == 0) {
            EncodeCode(creator, bytes);
            if (::setxattr(path.c_str(), kCreatorAttribute, bytes, 4, 0) == 0) return noErr;
        }
        // errno is from whichever setxattr failed. Refused attributes lead on to the table; other
        // failures, such as a full disk, go to the caller.
        if (errno != ENOTSUP && errno != EPERM) return FileErrorFromErrno(errno);
    }
    RecordedTypes& recorded = Recorded();
    std::lock_guard lock(recorded.mutex);
    recorded.byFile[{info.st_dev, info.st_ino}] = {type, creator};
    return noErr;
}

void Forget(const struct stat& info) {
    RecordedTypes& recorded = Recorded();
    std::lock_guard lock(recorded.mutex);
    recorded.byFile.erase({info.st_dev, info.st_ino});
}

}  // namespace

void SetFinderInfoAttributesEnabled(bool enabled) { attributesEnabled = enabled; }

OSErr FSpCreate(const FileSpec* spec, OSType creator, OSType fileType, ScriptCode /*scriptTag*/) {
    if (spec == nullptr) return paramErr;
    const std::string path = FileSpecPath(*spec);
    if (path.empty()) return bdNamErr;
    // O_EXCL makes an existing file fail with dupFNErr instead of being opened.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd) {
        const OSErr err = FileErrorFromErrno(errno);
        // With O_CREAT a missing file is no error, so ENOENT points to the folder.
        return err == fnfErr ? dirNFErr : err;
    }
    struct stat info;
    if (::fstat(fd.get(), &info) == 0) Forget(info);  // an inode reused from a deleted file
    if (fd.close() != 0) return ioErr;
    return Record(path, fileType, creator);
}

OSErr FSpDelete(const FileSpec* spec) {
    if (spec == nullptr) return paramErr;
    const std::string path = FileSpecPath(*spec);
    if (path.empty()) return bdNamErr;
    struct stat info;
    // lstat, so a symbolic link is judged and removed itself, not what it points to.
    if (::lstat(path.c_str(), &info) != 0) return FileErrorFromErrno(errno);
    const int result = S_ISDIR(info.st_mode) ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
    if (result != 0) {
        const OSErr err = FileErrorFromErrno(errno);
        // A folder with entries may be reported as EEXIST as well as ENOTEMPTY; both become
        // fBsyErr.
        return errno == EEXIST ? fBsyErr : err;
    }
    // The count is from before the removal: 1 was the last name, while with 2 another name still
    // leads to the file and its record.
    if (info.st_nlink <= 1) Forget(info);
    return noErr;
}

OSErr FSpGetFInfo(const FileSpec* spec, FInfo* info) {
    if (spec == nullptr || info == nullptr) return paramErr;
    const std::string path = FileSpecPath(*spec);
    if (path.empty()) return bdNamErr;
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) return FileErrorFromErrno(errno);
    FInfo result;
    result.fdCreator = kUnknownFileType;
    bool known = false;
    if (attributesEnabled && ReadCodeAttribute(path, kTypeAttribute, result.fdType)) {
        known = true;
        if (!ReadCodeAttribute(path, kCreatorAttribute, result.fdCreator))
            result.fdCreator = kUnknownFileType;
    }
    if (!known) {
        RecordedTypes& recorded = Recorded();
        std::lock_guard lock(recorded.mutex);
        auto it = recorded.byFile.find({status.st_dev, status.st_ino});
        if (it != recorded.byFile.end()) {
            result.fdType = it->second.first;
            result.fdCreator = it->second.second;
            known = true;
        }
    }
    // Content is looked at only when no type was recorded, and only for plain files; a folder gets
    // type 0. The creator stays kUnknownFileType.
    if (!known) result.fdType = S_ISREG(status.st_mode) ? RecognizeFileType(path) : 0;
    *info = result;
    return noErr;
}

OSErr FSpSetFInfo(const FileSpec* spec, const FInfo* info) {
    if (spec == nullptr || info == nullptr) return paramErr;
    const std::string path = FileSpecPath(*spec);
    if (path.empty()) return bdNamErr;
    return Record(path, info->fdType, info->fdCreator);
}
