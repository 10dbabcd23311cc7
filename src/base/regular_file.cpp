// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Opens a path in stages, each of which can end the attempt: look at the path, open it, look again
// through the descriptor, then restore blocking mode. The public openers differ only in the access
// mode they pass here. The result carries a descriptor only when all stages passed; otherwise
// `error` or `kind` tells why, and Reason() turns that into text.
RegularFile Open(const char* path, int access) {
    RegularFile file;
    // A look before the open leaves devices unopened (opening some of them
    // acts); the status of the open descriptor below is what counts, since
    // the path may name something else by then.
    struct stat before {};
    if (::stat(path, &before) != 0) {
        file.error = errno;
        return file;
    }
    file.kind = KindOfMode(before.st_mode);
    // `error` stays 0 here, which is how Reason() knows to speak of the kind.
    if (file.kind != FileKind::kRegular) return file;

    // O_NONBLOCK keeps the open from waiting if the path has become a named pipe since the look
    // above.
    UniqueFd fd(::open(path, access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) {
        file.error = errno;
        return file;
    }
    if (::fstat(fd.get(), &file.info) != 0) {
        file.error = errno;
        return file;
    }
    file.kind = KindOfMode(file.info.st_mode);
    // Returning here closes the descriptor, since the local `fd` still owns it.
    if (file.kind != FileKind::kRegular) return file;
    const int flags = ::fcntl(fd.get(), F_GETFL);
    // Only O_NONBLOCK is taken off; the other status flags are written back as they were read.
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        file.error = errno;
        return file;
    }
    file.fd = std::move(fd);
    return file;
}

}  // namespace

FileKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::kRegular;
    if (S_ISDIR(mode)) return FileKind::kFolder;
    if (S_ISFIFO(mode)) return FileKind::kNamedPipe;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::kDevice;
    if (S_ISSOCK(mode)) return FileKind::kSocket;
    return FileKind::kOther;
}

const char* FileKindReason(FileKind kind) {
    switch (kind) {
        case FileKind::kRegular:
            return "";
        case FileKind::kFolder:
            return "is a folder";
        case FileKind::kNamedPipe:
            return "is a named pipe";
        case FileKind::kDevice:
            return "is a device";
        case FileKind::kSocket:
            return "is a socket";
        case FileKind::kOther:
            break;
    }
    return "is not a regular file";
}

std::string RegularFile::Reason() const {
    if (fd) return {};
    // The error comes before the kind: after a failed open `kind` is still kRegular, whose text is
    // empty.
    if (error != 0) {
        char buffer[256];
        return strerror_r(error, buffer, sizeof buffer);
    }
    return FileKindReason(kind);
}

RegularFile OpenRegularFileWithAccess(const char* path, int access) {
    // The mask drops any other flag, such as O_CREAT or O_TRUNC, so a caller cannot create or
    // empty a file through this.
    return Open(path, access & O_ACCMODE);
}

RegularFile OpenRegularFile(const char* path) { return Open(path, O_RDONLY); }

RegularFile OpenRegularFileForUpdate(const char* path) { return Open(path, O_RDWR); }
