// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "command_line.h"

// kvdconvert's export options: the converted movie handed on to one of the
// movie engine's export components, or to its hint exporter.
//
//   --format mov|mp4|avi|png|jpeg|bmp   (mov: the converted movie itself)
//   --hint                              a movie hinted for RTP streaming
//   --quality N                         mp4: 0 best ... 51 (default 23);
//                                       avi: 2 best ... 31 (default 3)
//   --packet-size N                     --hint: largest RTP packet (1450)
//   --sdp MOVIE                         print the SDP a hinted movie holds

struct ExportOptions {
    std::string format = "mov";
    bool hint = false;
    int quality = -1;     // -1: the exporter's default
    int packetSize = -1;  // -1: the hint exporter's default
};

// Adds the export options' rows to kvdconvert's option table, writing
// into `options`; a value that is not understood refuses the command line.
void AddExportOptions(OptionTable& table, ExportOptions& options);

// Whether the options make sense together (quality for mp4 and avi only,
// packet size only with --hint, --hint only for mov); `problem` says why
// not, with the range a value must be in.
[[nodiscard]] bool ExportOptionsValid(const ExportOptions& options, std::string& problem);

// Whether anything is exported beyond the converted movie.
bool ExportsBeyondMovie(const ExportOptions& options);

// The file name the export writes for a clip's movie path (its extension
// replaced by the format's: "walk.mp4", "walk.png" for walk1.png ...).
std::string ExportPathFor(const std::string& moviePath, const ExportOptions& options);

// The file of the export at `exportPath` that exists already, empty when
// none does: the export itself, or for an image sequence the first of its
// `frames` numbered images that exists ("walk3.png").
std::string ExistingExportFile(const std::string& exportPath, const ExportOptions& options,
                               std::uint32_t frames);

// Exports the converted movie at `moviePath` into `exportPath` with the
// chosen component and settings, showing progress; false with `problem`
// set when it fails (nothing is left at `exportPath` then, and an earlier
// file there stays as it was). `announce` gets what was written. The
// movie engine must be running.
[[nodiscard]] bool ExportConvertedMovie(const std::string& moviePath, const std::string& exportPath,
                                        const ExportOptions& options, bool replace,
                                        std::string& announce, std::string& problem);

struct MovieConversion;

// Converts the clip of `job` and exports the movie to `job.moviePath`.
// Images and AVI are exported straight from the clip's movie made in
// memory; MPEG-4, hinted movies and movies built through frame bitmaps go
// through a temporary movie file beside the export, removed afterwards.
[[nodiscard]] bool ConvertAndExport(const MovieConversion& job, const ExportOptions& options,
                                    std::string& announce, std::string& problem);

// kvdconvert --sdp MOVIE: prints the session description of a hinted
// movie (the movie's session lines, then each hint track's); 1, saying
// which, when the file is missing, is no movie, or has no hint track.
int PrintSessionDescription(const std::string& moviePath);
