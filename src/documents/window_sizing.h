// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/window_record.h"

// The narrowest content area of a movie window with its bar shown: 80
// pixels of buttons and a slider of 80, and room in the caption above for
// the first dozen characters of the title.
inline constexpr int kNarrowestMovieContent = 160;

// Makes the window's content area the size of what it shows: the image of
// an image window, the movie with its bar for a movie window. A movie
// narrower than kNarrowestMovieContent keeps its size at the top left, its
// bar spanning that width. A window without either keeps its size.
void FitWindowToContent(WindowRecordHandle record);
