// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clip_destinations.h"

#include <filesystem>
#include <system_error>

#include "movie_conversion.h"

namespace fs = std::filesystem;

// Decides where a clip's output goes and whether something is there already. DestinationFor picks
// the path, and that path is what ExistingDestination looks up on disk and SamePlaceKey turns into
// a form two clips can be compared by.
std::string DestinationFor(const ConvertSettings& settings, const ExportOptions& options,
                           const std::string& clip) {
    if (!settings.movie.empty()) return settings.movie;
    const std::string movie = MoviePathForClip(clip, settings.folder);
    // An export without -o takes the format's extension.
    return ExportsBeyondMovie(options) ? ExportPathFor(movie, options) : movie;
}

std::string SamePlaceKey(const std::string& path) {
    // The key is worked out from the text alone: "a/../b.mov" and "b.mov" meet, while symbolic
    // links are not followed. If the current folder cannot be had, the path as given is normalized
    // instead.
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    return (error ? fs::path(path) : absolute).lexically_normal().string();
}

std::string ExistingDestination(const std::string& destination, const ExportOptions& options) {
    if (ExportsBeyondMovie(options)) return ExistingExportFile(destination, options, 1);
    std::error_code error;
    // The link itself is looked at, so a symbolic link whose target is gone still counts as
    // existing.
    return fs::exists(fs::symlink_status(destination, error)) ? destination : std::string();
}

std::string SkippedLine(const std::string& clip, const std::string& existing) {
    return clip + ": skipped, " + existing + " exists already";
}
