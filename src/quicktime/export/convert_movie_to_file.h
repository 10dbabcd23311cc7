// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quicktime/base/file_spec.h"
#include "quicktime/components/components.h"
#include "quicktime/movie/movie_types.h"

// ConvertMovieToFile flags.
inline constexpr std::int32_t showUserSettingsDialog = 0x2;
inline constexpr std::int32_t movieToFileOnlyExport = 0x4;
inline constexpr std::int32_t movieFileSpecValid = 0x8;
inline constexpr std::int32_t createMovieFileDeleteCurFileFlag = std::int32_t(0x80000000u);

// Converts the movie (or `onlyTrack`) into a file through an export
// component. With `userComp` that exporter writes to `outputFile`;
// without one, showUserSettingsDialog puts the export dialog to the person
// (the format list holds every export component that exports files, and
// a plain self-contained movie first unless movieToFileOnlyExport is set;
// the destination proposed is `outputFile` with movieFileSpecValid, else
// "untitled"; Options runs the chosen exporter's settings dialog), and
// without the dialog the exporter whose subtype is `fileType` ('MooV' when
// 0) is used. An existing file is replaced only with bit 31 (else -48),
// and only once the new one is complete. Cancel answers -128; so does a
// progress procedure that stops the export with -128 (other stops -2019).
// `resId` (may be null) receives -1, the movie in the file's data.
// `creator` and `scriptTag` are accepted; Finder information is not
// recorded by this system.
[[nodiscard]] OSErr ConvertMovieToFile(Movie movie, Track onlyTrack, FileSpec* outputFile,
                                       OSType fileType, OSType creator, std::int16_t scriptTag,
                                       std::int16_t* resId, std::int32_t flags,
                                       ComponentInstance userComp);
