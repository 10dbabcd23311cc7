// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "quicktime/base/movie_rect.h"

// The line "Time remaining: " of the progress window and its estimate.

// Below this fraction done (3/128) the line shows its label only.
inline constexpr Fixed kFirstEstimateFraction = 0x600;

// The seconds still to go when `fraction` (16.16, 0 to 1) of the work took
// `elapsedTicks`: the elapsed time scaled up to the whole, less what has
// passed, in 16.16 steps as the window has always rounded them, but in
// 64 bits, so a long operation (past 32767 ticks) or a long estimate is
// never wrapped or negative. `fraction` must be above 0.
std::uint64_t RemainingSeconds(Fixed fraction, std::uint32_t elapsedTicks);

// "1 second", "30 seconds"; empty below kFirstEstimateFraction or past 1.
std::string TimeRemainingText(Fixed fraction, std::uint32_t elapsedTicks);

// Draws the line into `box` of the current port: the label at its bottom
// left in the application font at size 8, the rest of the box erased, and
// the estimate behind the label.
void DrawTimeRemaining(const MovieRect& box, Fixed fraction, std::uint32_t elapsedTicks);
