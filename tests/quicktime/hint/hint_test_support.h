// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "quicktime/components/components.h"
#include "quicktime/movie/movies.h"

// Hinting a movie through the hint exporter's component calls, as the
// program does, and opening what it wrote.

// The hint exporter ('spit'/'MooV'/'hint'), opened.
ComponentInstance OpenHintExporter();

// Hints `source` into `path` with packets of at most `packetSize` bytes;
// answers the exporter's status, and its unhinted tracks' reasons in
// `unhinted` when given.
OSErr HintInto(Movie source, const std::filesystem::path& path, std::uint32_t packetSize,
               std::vector<std::string>* unhinted = nullptr);

// A hinted movie, opened read-only from its file.
struct HintedMovie {
    std::filesystem::path path;
    std::int16_t ref = 0;
    Movie movie = nullptr;
    HintedMovie() = default;
    HintedMovie(const HintedMovie&) = delete;
    HintedMovie& operator=(const HintedMovie&) = delete;
    ~HintedMovie();
};

// Hints `source` into `path` (which must succeed) and opens the result.
void Hint(Movie source, const std::filesystem::path& path, HintedMovie& hinted,
          std::vector<std::string>* unhinted = nullptr, std::uint32_t packetSize = 1450);
