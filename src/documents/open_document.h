// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "quicktime/base/file_spec.h"
#include "quicktime/file_dialogs/standard_file.h"
#include "quicktime/movie/movie_types.h"
#include "win/win_types.h"

// Opening a document into a new movie window: a movie file, a still image,
// or a movie handed in (New) with the file that names it. True when a
// window now shows it. Without movie and file the person chooses the file.
// On failure everything acquired is released, a movie handed in too.
[[nodiscard]] bool OpenMovieDocument(Movie movie, const FileSpec* file);

// The open-file dialog with preview; -128 when cancelled, -50 without a
// place for the answer.
[[nodiscard]] OSErr ChooseFileToOpen(std::int16_t typeCount, const OSType* types,
                                     FileFilterProcPtr filter, FileSpec* chosen);
// The Open command's filter: hides nothing.
[[nodiscard]] bool ShowEveryFile(CInfoPBRec* entry);

// The window's caption from the file's display name, optionally adding the
// file to the recent documents.
void SetWindowTitleFromFile(HWND window, const FileSpec& file, bool addToRecentDocuments);
// Into `title` (kTitleSize bytes, zero-ended): the shell's display name of
// the path; for a path that names no file, what follows its last slash
// (and, in a name of the drive form "C:\untitled.mov", its last
// backslash).
inline constexpr std::size_t kTitleSize = 260;
void FileDisplayName(const std::string& path, char* title);
