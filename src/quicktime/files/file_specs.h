// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "quicktime/base/file_spec.h"
#include "quicktime/base/service_status.h"

// Making FileSpec records.
//
// A FileSpec's name holds the file's full path, as the program gives it. Its
// parent id names the file's folder: a number this engine hands out for
// each folder it has seen (0 is none). A FileSpec made from another's volume
// and parent id with a bare name therefore lands in the same folder, as the
// program does for a settings file beside a chosen destination.

// Counted names: one length byte, then up to 255 characters.
using ConstStr255Param = const unsigned char*;

// Fills `spec` for the file `name` (counted). With `dirID` 0 the name is the
// path, kept as given; with a folder id from an earlier FileSpec a relative name
// is taken inside that folder. A name that starts with '/' is a full path
// whatever the id. The FileSpec is filled even when no such file exists yet;
// the result says whether it does: 0, or -43 when the file (or its folder)
// is missing. A path past the 255 characters of the counted name is kept as
// its folder's id and its file name, which FileSpecPath joins again. -50
// without a name or FileSpec, -37 for an empty name or a file name past 255
// characters, -120 for a folder id this engine never gave.
[[nodiscard]] OSErr FSMakeFSSpec(std::int16_t vRefNum, std::int32_t dirID, ConstStr255Param name,
                                 FileSpec* spec);

// The same for a native path (zero-terminated) of any length the system
// takes; `flags` is unused.
[[nodiscard]] OSErr NativePathNameToFSSpec(const char* path, FileSpec* spec, long flags);

// The folder id of `folder` (a path), handed out on first use.
std::int32_t FolderIdOf(const std::string& folder);
// The folder behind an id; false for an id never handed out.
bool FolderOfId(std::int32_t id, std::string& folder);
