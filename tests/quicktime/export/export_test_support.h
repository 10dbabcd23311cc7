// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "quicktime/movie/movies.h"
#include "support/scripted_prompter.h"
#include "win/desktop.h"
#include "win/null_display.h"

// Helpers of the export tests.

// A smooth picture (gradients and a square that moves with `index`), as
// unpadded RGB rows: what a camera gives, so lossy codecs behave as they
// do on real clips.
std::vector<std::uint8_t> SmoothRgbFrame(int width, int height, int index);

// A movie of `frames` 'raw ' frames of SmoothRgbFrame, one unit of
// `timeScale` each (width a multiple of 4, so every reader agrees).
Movie MakeSmoothRawMovie(int width, int height, int frames, TimeScale timeScale);

// A movie of 'raw ' frames given as unpadded RGB rows, one unit of
// `timeScale` each.
Movie MakeRawMovieOf(const std::vector<std::vector<std::uint8_t>>& rgbFrames, int width, int height,
                     TimeScale timeScale);

// Adds a sound track of `frames` 16-bit mono big-endian PCM samples ('twos')
// at `rate`, one sample per audio frame.
void AddToneTrack(Movie movie, int rate, int frames);

// The frames ffmpeg decodes from `path` (its first video stream, or the
// numbered image files `pattern` names), as unpadded RGB rows.
std::vector<std::vector<std::uint8_t>> DecodeRgbFrames(const std::filesystem::path& path, int width,
                                                       int height);

// The peak signal-to-noise ratio of `decoded` against `source`, in dB
// over all frames (a large value when they are equal).
double Psnr(const std::vector<std::vector<std::uint8_t>>& source,
            const std::vector<std::vector<std::uint8_t>>& decoded);

// A desktop with a NullDisplay and a ScriptedPrompter for the questions
// the exports put.
struct PromptingDesktop {
    PromptingDesktop();
    NullDisplay display;
    ScriptedPrompter prompter;
    std::unique_ptr<DesktopScope> scope;
};
