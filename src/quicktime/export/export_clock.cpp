// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/export_clock.h"

#include <ctime>

#include "quicktime/movie/movie_files.h"

// Reads the movie files' clock by swapping in an empty one and putting it back; without one,
// shifts the system's 1970-based seconds to 1904.
std::uint32_t ExportTimeNow() {
    MovieFileClock clock = SetMovieFileClock({});
    SetMovieFileClock(clock);
    if (clock) return clock();
    constexpr std::uint64_t k1904To1970 = 2082844800u;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::time(nullptr)) + k1904To1970);
}
