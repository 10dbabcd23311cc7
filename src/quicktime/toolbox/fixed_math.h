// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quicktime/base/movie_rect.h"

// 16.16 fixed-point arithmetic. Results that leave the 32-bit range are
// pinned to its ends (0x7FFFFFFF, -0x80000000), as a division by zero is.

// a × b, rounded to the nearest 1/65536.
Fixed FixMul(Fixed a, Fixed b);
// a ÷ b, rounded; b = 0 gives the largest value of a's sign.
Fixed FixDiv(Fixed a, Fixed b);
// numerator ÷ denominator of two whole numbers as 16.16.
Fixed FixRatio(std::int16_t numerator, std::int16_t denominator);
// A whole number as 16.16 (pinned past ±32767).
Fixed Long2Fix(long value);
// The whole number nearest to a 16.16 value (halves away from zero).
long Fix2Long(Fixed value);
// The same, for callers that take the 16-bit result.
std::int16_t FixRound(Fixed value);
