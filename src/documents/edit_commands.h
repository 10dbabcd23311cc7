// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/base/movie_rect.h"
#include "quicktime/base/status.h"
#include "quicktime/controller/movie_controller.h"
#include "win/win_types.h"

// The edit commands of a movie window, carried out by its controller, which
// keeps the selection and the undo state. Undo, Cut, Paste and Clear mark
// the document changed and repaint the controller's area; Cut and Copy put
// what they took on the scrap, where Paste in any window finds it. A window
// without a controller (an image window) ignores them.
void HandleEditCommand(HWND window, WPARAM command);

// The whole movie as the selection; -50 without controller or movie.
[[nodiscard]] OSErr SelectWholeMovie(MovieController controller);
// An empty selection where the selection starts now; -50 without
// controller or movie.
[[nodiscard]] OSErr SelectNoMovie(MovieController controller);

// Left, top, right and bottom of the engine's rectangle, each widened with
// its sign.
void MovieRectToWindowsRect(const MovieRect& movieRect, RECT* windowsRect);
