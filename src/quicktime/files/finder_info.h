// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quicktime/base/file_spec.h"
#include "quicktime/base/four_char_code.h"
#include "quicktime/base/service_status.h"

// Creating and deleting files, and their Finder information: the file type
// and creator recorded when the program created the file, otherwise the
// type recognised from the file's content.

using ScriptCode = std::int16_t;
inline constexpr ScriptCode smSystemScript = -1;

struct FInfo {
    OSType fdType = 0;
    OSType fdCreator = 0;
    std::uint16_t fdFlags = 0;
    std::int16_t fdLocationV = 0;
    std::int16_t fdLocationH = 0;
    std::int16_t fdFldr = 0;
};

inline constexpr OSType kUnknownFileType = FOUR_CC("????");

// Creates an empty file and records its type and creator. -48 when a file
// of that name exists already, -120 when its folder does not.
[[nodiscard]] OSErr FSpCreate(const FileSpec* spec, OSType creator, OSType fileType,
                              ScriptCode scriptTag);

// Deletes a file (or an empty folder). -43 when there is none, -47 for a
// folder that is not empty.
[[nodiscard]] OSErr FSpDelete(const FileSpec* spec);

// The file's type and creator: as recorded by FSpCreate or FSpSetFInfo,
// else the type its content shows ('????' when unknown) and creator '????'.
// -43 when the file does not exist.
[[nodiscard]] OSErr FSpGetFInfo(const FileSpec* spec, FInfo* info);
// Records a type and creator for an existing file.
[[nodiscard]] OSErr FSpSetFInfo(const FileSpec* spec, const FInfo* info);

// Where the record is kept: in the file's extended attributes
// (user.kazmo.type, user.kazmo.creator), or, on a file system without them,
// in a table of this process keyed by device and inode. Tests turn the
// attributes off to exercise the table.
void SetFinderInfoAttributesEnabled(bool enabled);
