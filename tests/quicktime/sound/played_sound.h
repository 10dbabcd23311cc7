// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "quicktime/movie/movie_types.h"

// What the program plays, caught by SDL's disk driver, against what ffmpeg
// makes of the same movie: movies ffmpeg writes, its decode resampled to the
// output's form, and the comparison of the two.

inline constexpr int kPlayedRate = 48000;
inline constexpr int kPlayedChannels = 2;

// Points SDL's disk driver at `file` (and closes the device, so the next
// sound opens it there).
void CatchSoundIn(const std::filesystem::path& file);

// 16-bit samples of a raw file.
std::vector<std::int16_t> ReadSamples(const std::filesystem::path& file);

// A movie ffmpeg writes with a chirp (any slip of samples shows) coded by
// `codec` at `rate`, `seconds` long; with `videoRate` > 0 also a 'raw '
// picture of 32 × 24 at that many frames a second.
void MakeChirpMovie(const std::filesystem::path& path, const std::string& codec, int rate,
                    double seconds, int videoRate = 0);

// The movie file at `path` opened by the engine (null, with a failure, when
// it cannot be).
Movie OpenMovieAt(const std::filesystem::path& path);

// ffmpeg's decode of the movie's sound, resampled to the output's rate and
// channels, through the scratch file `raw`.
std::vector<std::int16_t> FfmpegSound(const std::filesystem::path& movie,
                                      const std::filesystem::path& raw);

// The device's file holds silence before the sound began; finds where the
// expected samples start and checks they follow in order, each within
// `tolerance`. Answers the frame of `played` they start at.
std::size_t ExpectPlayed(const std::vector<std::int16_t>& played,
                         const std::vector<std::int16_t>& expected, int tolerance);
