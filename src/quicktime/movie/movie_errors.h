// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/base/movie_status.h"

// The last error of the movie calls (GetMoviesError). One user-interface
// thread makes these calls; the value is per thread all the same.
// SetMoviesError records `err` and answers it, for a call that returns its
// status; RecordMoviesError records it for a call whose result is something
// else (a movie, a time, nothing).
[[nodiscard]] OSErr SetMoviesError(OSErr err);
void RecordMoviesError(OSErr err);
