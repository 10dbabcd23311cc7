// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "win/win_types.h"

// Asking whether to save a changed movie window before it closes.

// String `stringId` (2000 or 2001) with `title` in place of its "%s", cut
// to 255 characters.
std::string SaveQuestionText(UINT stringId, const std::string& title);

// Beeps and asks with Yes, No and Cancel, owned by `window`; answers the
// button pressed (IDYES, IDNO, IDCANCEL).
[[nodiscard]] int AskSaveChanges(HWND window, UINT stringId, const std::string& title);

// WM_CLOSE of a movie window: asks when its record is marked changed, then
// destroys the window through the MDI client unless it is to stay. A
// Cancel, or a save that did not write the movie, keeps the window open
// with its changes and ends a Quit in progress.
void CloseMovieWindow(HWND window);
