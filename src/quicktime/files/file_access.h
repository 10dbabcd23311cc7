// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quicktime/base/file_spec.h"
#include "quicktime/base/service_status.h"
#include "quicktime/movie/movie_types.h"  // fsRdPerm, fsWrPerm, fsRdWrPerm

// A file's data opened by reference number: read, write, position, end of
// file, close. Each open file has its own position (the mark).

// Permissions of FSpOpenDF, beside fsRdPerm, fsWrPerm and fsRdWrPerm.
inline constexpr std::int8_t fsCurPerm = 0;     // read and write when allowed, else read
inline constexpr std::int8_t fsRdWrShPerm = 4;  // read and write, shared

// Position modes of SetFPos.
inline constexpr std::int16_t fsAtMark = 0;
inline constexpr std::int16_t fsFromStart = 1;
inline constexpr std::int16_t fsFromLEOF = 2;
inline constexpr std::int16_t fsFromMark = 3;

// Opens the file of `spec` with `permission`; the mark starts at 0.
// -43 when it does not exist, -54 when the permission is refused, -1302 for
// a folder or anything else that is not a plain file, -50 for a bad
// argument or permission.
[[nodiscard]] OSErr FSpOpenDF(const FileSpec* spec, std::int8_t permission, std::int16_t* refNum);

// Reads up to `*count` bytes at the mark and moves past them; `*count` says
// how many were read. Fewer than asked: -39.
[[nodiscard]] OSErr FSRead(std::int16_t refNum, long* count, void* buffer);
// Writes `*count` bytes at the mark; `*count` says how many were written.
// -61 for a file opened read-only, -34 when the disk fills.
[[nodiscard]] OSErr FSWrite(std::int16_t refNum, long* count, const void* buffer);

// Moves the mark. Before the start: -40 and the mark stays; past the end of
// file: -39 and the mark goes to the end.
[[nodiscard]] OSErr SetFPos(std::int16_t refNum, std::int16_t posMode, long posOffset);
[[nodiscard]] OSErr GetFPos(std::int16_t refNum, long* position);

[[nodiscard]] OSErr GetEOF(std::int16_t refNum, long* logicalEOF);
// Cuts or extends (with zeros) the file; a mark past the new end moves to it.
[[nodiscard]] OSErr SetEOF(std::int16_t refNum, long logicalEOF);

// Closes the file; -51 for a number that is not an open file.
[[nodiscard]] OSErr FSClose(std::int16_t refNum);
