// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/win_types.h"

// Movie windows: MDI children of class PendrelChild, each with its
// WindowRecord from creation to destruction.

inline constexpr const char* kMovieWindowClassName = "PendrelChild";

// Set only while the program itself resizes a movie window to its content:
// the window's size message then leaves the controller's rectangle alone,
// so fitting the window to the controller does not feed back into it.
extern bool windowSizingInProgress;

// A new, empty movie window, hidden until its caller has filled and sized
// it, with the keyboard focus; none when it could not be made.
HWND CreateMovieWindow();

LRESULT MovieWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The size limits of a window that shows a movie or an image: its content
// plus the frame and caption, as minimum, maximum and maximised size.
// Without content the system's values stay.
void ComputeWindowSizeLimits(HWND window, MINMAXINFO* limits);

// Steps of the window procedure: erasing what the controller left of the
// window's port, and (de)activating the window's controller.
void DrawMovieWindow(HWND window);
void ActivateMovieWindow(HWND window, bool activate);
