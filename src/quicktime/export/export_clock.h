// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The time written into exported movies, in seconds since 1904: the movie
// files' clock (SetMovieFileClock), so a test that sets it gets the same
// bytes twice, else the system's.
std::uint32_t ExportTimeNow();
