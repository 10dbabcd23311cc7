// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "quicktime/movie/movies.h"

// Damaged movies for the decoder tests: made by ffmpeg, then the bytes of
// the samples from `firstDamaged` on overwritten with noise, sizes kept, so
// the reader takes the file and the decoder gets garbage.

// ffmpeg makes `frames` frames of a 64x48 test picture at 25 per second in
// groups of `group` with `encode` (codec options) into `path`, a movie file;
// false with `err` when it cannot.
bool MakeDamagedMovie(const std::filesystem::path& path, const std::vector<std::string>& encode,
                      int frames, int group, int firstDamaged, std::string& err);

// Opens the movie file read-only; null when the reader refuses it.
Movie OpenMovieForDecoding(const std::filesystem::path& path);

// The presentation times of the samples, in presentation order.
std::vector<TimeValue64> PresentationTimes(const SampleTable& samples);
