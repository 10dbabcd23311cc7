// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"

// Helpers of the movie tests: movies of 'raw ' frames made in the test,
// saving and reopening them, and what ffprobe/ffmpeg say about a file.

// Holds the movie files' clock at a fixed time while it lives, so that the
// same movie written twice gives the same bytes.
class FixedMovieFileClock {
  public:
    static constexpr std::uint32_t kNow = 3'800'000'000u;  // seconds since 1904
    FixedMovieFileClock() : previous_(SetMovieFileClock([] { return kNow; })) {}
    ~FixedMovieFileClock() { SetMovieFileClock(previous_); }
    FixedMovieFileClock(const FixedMovieFileClock&) = delete;
    FixedMovieFileClock& operator=(const FixedMovieFileClock&) = delete;

  private:
    MovieFileClock previous_;
};

// The bytes of 'raw ' frame `index` of a width x height movie: a pattern
// that differs in every frame, row and column.
std::vector<std::uint8_t> RawTestFrame(int width, int height, int index);

// A movie with one video track of `frames` 'raw ' frames, each lasting one
// unit of `timeScale` (movie and media), appended to a spool source.
Movie MakeRawMovie(int width, int height, int frames, TimeScale timeScale);

// Flattens `movie` into `path` as Save As does (0x41 / 0x90000000); the new
// movie is disposed of. Returns the status.
OSErr SaveMovieAs(Movie movie, const std::filesystem::path& path);

// Opens `path` with `permission` and reads its movie; the movie file stays
// open in `refNum`. Null on error (with `err`).
Movie OpenMovie(const std::filesystem::path& path, std::int8_t permission, std::int16_t* refNum,
                OSErr* err = nullptr);

// `ffprobe -show_streams -count_frames` of the file's streams, as key=value
// maps (one per stream); empty when ffprobe fails.
std::vector<std::map<std::string, std::string>> ProbeStreams(const std::filesystem::path& path);

// The MD5 checksums of the decoded frames, from `ffmpeg -f framemd5`.
std::vector<std::string> FrameChecksums(const std::filesystem::path& path);

// The MD5 checksums of the first video stream's frames as ffmpeg outputs
// them with `-fps_mode passthrough` (each stored frame once, none made up
// for a constant rate); `ignoreEdits` gives every stored frame in
// presentation order instead of what the edit list shows.
std::vector<std::string> PassthroughFrameChecksums(const std::filesystem::path& path,
                                                   bool ignoreEdits = false);

// The MD5 of `bytes` in hex, as framemd5 prints it.
std::string Md5Hex(const std::vector<std::uint8_t>& bytes);

// The 'raw ' frame as plain RGB rows (no row padding): what a decoder gives.
std::vector<std::uint8_t> UnpaddedRgb(const std::vector<std::uint8_t>& frame, int width,
                                      int height);

// How many top-level atoms of `type` the file holds.
int CountTopLevelAtoms(const std::filesystem::path& path, FourCharCode type);
