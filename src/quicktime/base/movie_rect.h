// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The movie engine's rectangle: four signed 16-bit values in the order top,
// left, bottom, right (a movie's box, a controller's bounds, an image's
// natural bounds).
struct MovieRect {
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t bottom = 0;
    std::int16_t right = 0;

    friend bool operator==(const MovieRect&, const MovieRect&) = default;
};

// 16.16 fixed-point values (rates, track dimensions, progress fractions).
using Fixed = std::int32_t;
inline constexpr Fixed fixed1 = 0x10000;
