// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

// A FileSpec names a file as the program passes it to every file operation and
// keeps it in each window record: volume, parent folder id and a counted
// name (one length byte, then up to 255 characters). The program makes its
// own with volume 0, parent id 0 and the file's full path as the name.
// Packed to 262 bytes, as the program copies it whole.
#pragma pack(push, 2)
struct FileSpec {
    std::int16_t vRefNum = 0;
    std::int32_t parID = 0;
    unsigned char name[256] = {};
};
#pragma pack(pop)
static_assert(sizeof(FileSpec) == 262);

// The name as text (for the program's FileSpecs, the full path; for a FileSpec
// whose path passes 255 characters, its folder, found by the folder id,
// joined with its file name).
std::string FileSpecPath(const FileSpec& spec);

// Sets the name from text; false when it is longer than 255 characters
// (the FileSpec is then left with an empty name).
bool SetFileSpecPath(FileSpec& spec, const std::string& path);
