// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/dialog_pause.h"

#include "shell/movie_window.h"
#include "shell/window_lookups.h"
#include "win/win32.h"

// Brackets a scope, as in ChooseFileToOpen: the constructor remembers the active window only if it
// has a controller, and otherwise window_ stays null, which makes the destructor do nothing.
ControllerPausedForDialog::ControllerPausedForDialog() {
    HWND active = ActiveMovieWindow();
    if (IsWindow(active) && ControllerOfWindow(active) != nullptr) {
        window_ = active;
        ActivateMovieWindow(active, false);
    }
}

ControllerPausedForDialog::~ControllerPausedForDialog() {
    if (window_ != nullptr && IsWindow(window_) && ActiveMovieWindow() == window_) {
        ActivateMovieWindow(window_, true);
    }
}
