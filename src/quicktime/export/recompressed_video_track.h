// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/export/av_video_encoder.h"
#include "quicktime/export/shown_frames.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movie_progress.h"

// How a video track is recompressed into a QuickTime movie.
enum class MovieVideoFormat { kUncompressed, kPhotoJpeg, kPng, kH264 };

struct RecompressSettings {
    MovieVideoFormat format = MovieVideoFormat::kH264;
    int crf = 23;
    int jpegQuality = 3;
};

// Adds to `into` a track like `source` whose frames are the source's shown
// frames recompressed, one sample per frame in the movie's time scale, the
// samples spooled to an unlinked temporary file so that only one frame is
// in memory at a time. Progress goes from `from` to `from + span`.
[[nodiscard]] OSErr AddRecompressedVideoTrack(const TrackObject& source, MovieObject& into,
                                              const RecompressSettings& settings,
                                              MovieProgress& progress, double from, double span);
