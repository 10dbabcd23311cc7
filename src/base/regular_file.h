// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/stat.h>

#include <string>

#include "base/unique_fd.h"

// Opening a file a person named. A named pipe with no writer, a terminal or a
// tape would block an ordinary open or read, or change state when opened;
// only a regular file is opened, and anything else is refused with its kind.

enum class FileKind {
    kRegular,
    kFolder,
    kNamedPipe,
    kDevice,  // character or block
    kSocket,
    kOther,
};

// What the refusal says of a path of this kind: "is a named pipe", "is a
// device", "is a folder", ... (empty for a regular file).
const char* FileKindReason(FileKind kind);

FileKind KindOfMode(mode_t mode);

struct RegularFile {
    UniqueFd fd;                         // open (and blocking) when the file was opened
    int error = 0;                       // errno when the path could not be opened or examined
    FileKind kind = FileKind::kRegular;  // what the path names, when it was refused for its kind
    struct stat info {};                 // the open file's status

    explicit operator bool() const { return static_cast<bool>(fd); }
    // Why the file was not opened, for a message: the kind's reason or the
    // system's text for the error; empty when it was opened.
    std::string Reason() const;
};

// Opens `path` for reading (or reading and writing) only when it names a
// regular file; links are followed. The open never blocks and never makes a
// terminal ours; the descriptor is closed on exec.
[[nodiscard]] RegularFile OpenRegularFile(const char* path);
[[nodiscard]] RegularFile OpenRegularFileForUpdate(const char* path);
// With the access mode given: O_RDONLY, O_WRONLY or O_RDWR.
[[nodiscard]] RegularFile OpenRegularFileWithAccess(const char* path, int access);
