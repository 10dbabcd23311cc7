// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/movie/movie_progress.h"

// Passes the progress of one step of an export (a movie writer reporting
// 0 to 1) on to the export's own report as the part [from, from + span) of
// it, so the person sees one fraction that only grows. Installed as the
// progress procedure of the movie the step works on; a stop asked through
// the export's report stops the step.
class ProgressRelay {
  public:
    ProgressRelay(MovieProgress& to, double from, double span)
        : to_(to), from_(from), span_(span) {}
    void InstallOn(MovieObject& movie);

  private:
    [[nodiscard]] static OSErr Relay(Movie movie, std::int16_t message, std::int16_t operation,
                                     Fixed fraction, long refcon);
    MovieProgress& to_;
    double from_;
    double span_;
};
