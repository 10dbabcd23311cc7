// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Icon pictures of the program in XPM text form: 101 (the program) and 102
// (a movie window), each 32 x 32 and 16 x 16.
extern const char* const kProgramIconLarge[];
extern const char* const kProgramIconSmall[];
extern const char* const kMovieIconLarge[];
extern const char* const kMovieIconSmall[];
