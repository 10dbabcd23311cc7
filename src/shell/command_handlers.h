// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "quicktime/base/file_spec.h"
#include "quicktime/movie/movie_types.h"
#include "win/win_types.h"

// The commands the shell routes but does not carry out itself: the
// documents' (new, open, save, edit), the clip import and the export and
// hint commands. The program's entry fills the table before it runs the
// shell; a command whose handler is not set is routed all the same and then
// does nothing. Tests put recording handlers in, to see each command arrive
// where it should, exactly once.
struct CommandHandlers {
    // Documents.
    std::function<bool()> newMovieDocument;
    // `movie` and `file` may each be none: neither asks the person for a file.
    std::function<bool(Movie movie, const FileSpec* file)> openMovieDocument;
    // True only when the movie was written (or had nothing to write).
    std::function<bool(HWND window)> saveMovieDocument;
    std::function<OSErr(HWND window)> saveMovieDocumentAs;
    std::function<void(HWND window, WPARAM command)> handleEditCommand;

    // Application commands.
    std::function<void()> importClip;
    // The clip at `path`, imported as Import imports a chosen one (a drop).
    std::function<void(const std::string& path)> importClipFile;
    std::function<void()> openForConversion;
    std::function<void(Movie movie, const FileSpec& file)> exportToWindowFile;
    std::function<void(Movie movie, bool allowSettingsDialog)> hintMovie;
    std::function<void(Movie movie)> exportMovie;
};

// The table in use; empty until set.
const CommandHandlers& Handlers();
void SetCommandHandlers(CommandHandlers handlers);
