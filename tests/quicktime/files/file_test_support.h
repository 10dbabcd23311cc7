// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "quicktime/files/file_specs.h"

// A FileSpec for a path, made the way the program makes its own.
inline FileSpec SpecFor(const std::string& path) {
    FileSpec spec;
    (void)NativePathNameToFSSpec(path.c_str(), &spec, 0);
    return spec;
}

// A counted name for FSMakeFSSpec.
inline std::basic_string<unsigned char> Counted(const std::string& text) {
    std::basic_string<unsigned char> counted(1, static_cast<unsigned char>(text.size()));
    counted.append(text.begin(), text.end());
    return counted;
}
