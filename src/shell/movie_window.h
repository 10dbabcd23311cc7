#pragma once

#include "win/win_types.h"

// Movie windows: MDI children of class PendrelChild, each with its
// WindowRecord from creation to destruction.

inline constexpr const char* kMovieWindowClassName = "PendrelChild";

// A new, empty movie window, hidden until its caller has filled and sized
// it, with the keyboard focus; none when it could not be made.
HWND CreateMovieWindow();

LRESULT MovieWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The size limits of a window that shows a movie or an image: its content
// plus the frame and caption, as minimum, maximum and maximised size.
// Without content the system's values stay.
void ComputeWindowSizeLimits(HWND window, MINMAXINFO* limits);
