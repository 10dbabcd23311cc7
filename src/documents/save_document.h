// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quicktime/base/file_spec.h"
#include "quicktime/base/status.h"
#include "quicktime/movie/movie_types.h"
#include "win/win_types.h"

// Save and Save As of a movie window's document. The document is marked
// clean only when its movie was written: after a failed update, or a Save
// As that failed or was cancelled, it stays changed, and closing it asks
// again.

// Writes the movie back into its open file, or runs Save As when it has
// none. True when the movie was written; false as well for a window without
// a movie (an image window).
[[nodiscard]] bool SaveMovieDocument(HWND window);

// Writes a self-contained, fast-start copy of the movie into a file the
// person names, then makes that file the document's: the movie and its
// controller are read anew from it, the old file is closed and the window
// is titled after the new one. An existing file is replaced only once the
// new one is complete, so a failure or a cancel leaves it as it was. -50
// without a movie, -128 when cancelled, else the engine's error; the
// record stays as it was on every failure.
[[nodiscard]] OSErr SaveMovieDocumentAs(HWND window);

// Makes the movie's preferred volume the magnitude of its current volume
// (which is negative while muted), so that the saved movie plays as loud as
// it sounds now; 0 when they agree already.
[[nodiscard]] OSErr UpdatePreferredVolume(Movie movie);

// The save-file dialog with a prompt and a proposed name (counted), after
// the active movie window's controller is deactivated. -50 without the
// three answers' places; otherwise 0, with `chosen` false when cancelled.
[[nodiscard]] OSErr ChooseFileToSave(const unsigned char* prompt, const unsigned char* defaultName,
                                     FileSpec* file, bool* chosen, bool* replacing);
