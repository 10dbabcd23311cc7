// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include <cstddef>
#include <functional>
#include <vector>

#include "quicktime/export/shown_frames.h"
#include "quicktime/movie/movie_progress.h"

// Decodes the frames a video track shows, one after another, and hands
// each picture on; only the decoder's own state is held between frames.
// The fraction reported grows from `from` to `from + span` with the frames
// done. Stops at the first error, or when the progress procedure stops the
// export.
[[nodiscard]] OSErr PumpPictures(
    const TrackObject& track, const std::vector<ShownFrame>& frames, MovieProgress& progress,
    double from, double span,
    const std::function<OSErr(std::size_t index, const QImage& picture)>& take);

// The fraction [from, from + span) reported as `done` of `total`.
[[nodiscard]] OSErr ReportPart(MovieProgress& progress, double from, double span, std::size_t done,
                               std::size_t total);
