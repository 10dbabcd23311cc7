// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

#include "quicktime/controller/movie_controller.h"
#include "quicktime/movie/movies.h"
#include "win/win_types.h"

// A movie file opened through the public calls as the program opens one
// (active, its file closed again); none when it cannot be opened.
Movie OpenMovieFileAt(const std::filesystem::path& path);

// Offers a window procedure's message to the controller as the program's
// movie window does: as an event, with the queue's time and cursor position.
void OfferMessageToController(MovieController controller, HWND window, UINT message, WPARAM wParam,
                              LPARAM lParam);
