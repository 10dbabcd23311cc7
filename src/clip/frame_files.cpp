// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The names and the clearing of frame files in any folder, apart from the
// work folder beside the executable: what kvdconvert's front program uses
// without the window layer.
#include <unistd.h>

#include "clip/work_folder.h"

std::string FrameFilePathIn(const std::string& folder, std::uint32_t n) {
    return folder + "temp_" + std::to_string(n) + ".bmp";
}

std::uint32_t ClearFrameFilesIn(const std::string& folder) {
    std::uint32_t n = 1;
    while (n != 0 && ::unlink(FrameFilePathIn(folder, n).c_str()) == 0) ++n;
    return n - 1;
}
