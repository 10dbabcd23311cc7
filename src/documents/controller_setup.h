// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quicktime/base/movie_rect.h"
#include "quicktime/controller/movie_controller.h"
#include "quicktime/movie/movie_types.h"
#include "win/win_types.h"

// The movie controller of a movie window: made for the movie at the top
// left of the window's port, with its bar below it, editing and keys
// enabled, looping as the movie's 'LOOP' item asks, and an action filter
// that fits the window to the controller whenever the controller's size
// changes.

// The largest size a movie may be given by dragging its grow box: the
// desktop's, recomputed whenever a controller is set up for a resizable
// window.
extern MovieRect growBoxLimit;

// The controller for `movie` in `window`, which must have a record; none
// without movie, window or record, or when no controller could be made.
// The window is not resized here.
MovieController SetUpMovieController(Movie movie, HWND window);

// Window's palette flag, keyboard control on, drag and drop off.
void ApplyControllerPreferences(MovieController controller);

// The movie's 'LOOP' value (2, no looping, when there is none) and the
// status of reading it.
[[nodiscard]] OSErr ReadLoopingMode(Movie movie, std::int32_t* mode);
// Looping and palindrome looping as the mode says: 0 loops, 1 loops back
// and forth, anything else does not loop.
[[nodiscard]] OSErr ApplyLoopingMode(Movie movie, MovieController controller);

// The filter on every controller, with the window's record handle as
// reference value; it never handles an action itself.
[[nodiscard]] bool ControllerActionFilter(MovieController controller, mcAction action, void* params,
                                          long refCon);

// The rectangle's top, left, bottom and right, each kept to 16 bits.
void WindowsRectToMovieRect(const RECT& windowsRect, MovieRect* movieRect);
