// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "clip/clip_reader.h"

// kvdconvert --bitmaps: a clip's frames as DIR/temp_1.bmp, temp_2.bmp, ...
// placed as a whole set or not at all. The frames are written into a hidden
// folder of this process's own inside DIR (on the same file system, so that
// each is placed by a rename), and moved to their names only once every one
// was written; a set that cannot be placed in full is taken back. Without
// `replace` no frame file that exists is written over: the first one is
// named and nothing is written.

// The first of DIR's frame files 1 to frames + 1 that exists, empty when
// none does (one past the set counts: an earlier, longer set would read as
// part of the new one).
std::string ExistingFrameFile(const std::string& folder, std::uint32_t frames);

// Writes the opened clip's frames into `folder` (ending in '/'); false with
// `problem` naming the file and the reason. Stops when a stop is requested,
// leaving nothing.
[[nodiscard]] bool WriteFrameFileSet(OpenedClip& clip, const std::string& folder, bool replace,
                                     std::string& problem);
