// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "quicktime/base/file_spec.h"
#include "quicktime/base/service_status.h"
#include "quicktime/movie/movie_types.h"

// The export commands: the movie goes to the engine's export dialog
// (destination, format, options), which writes it where the person
// confirms, replacing a file there only once the export is complete.
// Each answers 0, -128 when the person cancelled or stopped it, or the
// export's error; nothing happens without a movie.

// Export (File / Export): proposes "E:/Clips/Win/<last imported clip>.mov".
[[nodiscard]] OSErr ExportMovie(Movie movie);

// Ctrl+2: proposes the file behind the window (`file`, copied whole).
[[nodiscard]] OSErr ExportToWindowFile(Movie movie, const FileSpec& file);

// The path the Export command proposes for `clipName` (a cut to 255
// characters happens when it becomes a FileSpec's name).
std::string ProposedExportPath(const std::string& clipName);
