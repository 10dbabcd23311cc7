// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// What kvdconvert does with a clip alone, without the movie engine: these
// run in the small front program, so that they cost only their own memory.

inline constexpr int kExitRefused = 1;

// Prints the reason on standard error as "kvdconvert: ..."; answers 1.
int Refuse(const std::string& problem);

// --info CLIP: the header's fields and the whole frames.
int PrintInfo(const std::string& path);

// --bitmaps [-f] DIR CLIP: the frames as numbered bitmaps in DIR, the
// whole set or none; without -f no frame file is written over.
struct BitmapsCommand {
    std::string folder;
    std::string clip;
    bool replace = false;
};

// Whether the words are the --bitmaps command (-f may come first).
bool IsBitmapsCommand(const std::vector<std::string>& args);
// Reads the command's words; false with `problem` for a usage error.
[[nodiscard]] bool ParseBitmapsCommand(const std::vector<std::string>& args,
                                       BitmapsCommand& command, std::string& problem);
int WriteBitmaps(const BitmapsCommand& command);
