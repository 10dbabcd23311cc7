// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/movie/movie_model.h"

// Reports a long operation to the movie's progress procedure: open on
// Begin, updates with the fraction done, close when the reporter goes (on
// every path once open was sent). A non-zero answer stops the operation:
// Begin and Update then give -128 when the procedure said -128, else -2019.
// A stop request of the process (base/stop_request.h) gives -128 too.
class MovieProgress {
  public:
    MovieProgress(Movie movie, std::int16_t operation);
    ~MovieProgress();
    MovieProgress(const MovieProgress&) = delete;
    MovieProgress& operator=(const MovieProgress&) = delete;

    [[nodiscard]] OSErr Begin();
    // `done` of `total` units; sends an update only when the 16.16 fraction
    // moved by at least 1/256 since the last one, and always for the end.
    [[nodiscard]] OSErr Update(std::uint64_t done, std::uint64_t total);

  private:
    [[nodiscard]] OSErr Send(std::int16_t message, Fixed fraction);

    Movie movie_;
    MovieProgressProcPtr proc_ = nullptr;
    long refcon_ = 0;
    std::int16_t operation_;
    bool open_ = false;
    Fixed lastSent_ = -1;
};
