// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "quicktime/base/four_char_code.h"

// An atom the engine does not interpret, kept whole (header included) so
// that writing the movie again gives it back byte for byte.
struct RawAtom {
    FourCharCode type = 0;
    std::vector<std::uint8_t> bytes;

    friend bool operator==(const RawAtom&, const RawAtom&) = default;
};
