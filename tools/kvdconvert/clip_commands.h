// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// What kvdconvert does with a clip alone, without the movie engine: these
// run in the small front program, so that they cost only their own memory.

inline constexpr int kExitRefused = 1;

// Prints the reason on standard error as "kvdconvert: ..."; answers 1.
int Refuse(const std::string& problem);

// --info CLIP: the header's fields and the whole frames.
int PrintInfo(const std::string& path);

// --bitmaps DIR CLIP: the frames as numbered bitmaps in DIR.
int WriteBitmaps(std::string folder, const std::string& path);
