// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/files/file_errors.h"

#include <cerrno>

// Translates errno values into the engine's status codes for the other file calls; a value without
// a case of its own, 0 included, becomes ioErr, so ask only after an operation has failed.
OSErr FileErrorFromErrno(int error) {
    switch (error) {
        case ENOENT:
            return fnfErr;
        case EEXIST:
            return dupFNErr;
        case EACCES:
        case EPERM:
            return permErr;
        // Kept apart from permErr; FSpOpenDF with fsCurPerm retries on either.
        case EROFS:
            return wPrErr;
        case ENOSPC:
        case EDQUOT:
            return dskFulErr;
        case EFBIG:
            return fsDataTooBigErr;
        case EMFILE:
        case ENFILE:
            return tmfoErr;
        case ENOTDIR:
            return dirNFErr;
        case ENAMETOOLONG:
            return bdNamErr;
        case EISDIR:
            return notAFileErr;
        case ENOTEMPTY:
            return fBsyErr;
        case ENOMEM:
            return memFullErr;
        default:
            return ioErr;
    }
}
