// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/window_sizing.h"

#include <algorithm>
#include <cstdint>

#include "quicktime/controller/movie_controller.h"
#include "quicktime/graphics/graphics_import.h"
#include "quicktime/movie/movies.h"
#include "quicktime/toolbox/quickdraw.h"
#include "shell/movie_window.h"
#include "shell/window_lookups.h"

namespace {

// Set while a narrow movie's bar is widened: the controller reports its
// new size to the action filter, which would fit the window again in the
// middle of this fit.
bool wideningBar = false;

// The bar made `width` wide under a movie that keeps its size at the top
// left: a small movie's bar then holds its speaker, play, a slider to drag,
// the step buttons and the grow box, and an empty movie's bar spans the
// window. The window's size limits are the controller's bounds, so they
// must hold the whole width too.
void WidenBar(Movie movie, MovieController controller, MovieRect& content, int width) {
    MovieRect box{};
    GetMovieBox(movie, &box);
    const MovieRect wide{content.top, content.left, content.bottom,
                         static_cast<std::int16_t>(content.left + width)};
    wideningBar = true;
    // The controller stretches the movie over the bounds it is given; the
    // movie's own box is put back, and the bar stays as wide. The window is
    // painted anew once it is sized.
    if (MCSetControllerBoundsRect(controller, &wide) == noErr) {
        SetMovieBox(movie, &box);
        (void)MCGetControllerBoundsRect(controller, &content);
    }
    wideningBar = false;
}

}  // namespace

void FitWindowToContent(WindowRecordHandle record) {
    if (wideningBar) return;
    windowSizingInProgress = true;
    if (record == nullptr) {
        windowSizingInProgress = false;
        return;
    }
    HWND window = RecordPointer(record)->window;
    MovieRect content{};
    if (IsImageWindow(window)) {
        (void)GraphicsImportGetBoundsRect(RecordPointer(record)->imageImporter, &content);
    } else if (!IsMovieWindow(window)) {
        windowSizingInProgress = false;
        return;
    } else {
        Movie movie = RecordPointer(record)->movie;
        GetMovieBox(movie, &content);
        MovieController controller = RecordPointer(record)->controller;
        const bool barShown = MCGetVisible(controller) != 0;
        if (barShown) {
            (void)MCGetControllerBoundsRect(controller, &content);
        }
        const bool empty = content.left == content.right;
        if (empty) {
            content.left = 0;
            content.right = static_cast<std::int16_t>(WindowWidth(window));
        }
        const int width = std::max<int>(content.right - content.left, kNarrowestMovieContent);
        if (barShown && MCIsControllerAttached(controller) == 1 &&
            (empty || width != content.right - content.left)) {
            WidenBar(movie, controller, content, width);
        }
    }
    SizeWindow(PortOfWindow(window), static_cast<std::int16_t>(content.right - content.left),
               static_cast<std::int16_t>(content.bottom - content.top), true);
    windowSizingInProgress = false;
}
