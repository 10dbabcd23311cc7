// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class QApplication;

// The program's one Qt application object, made before any window. Without
// a display server to talk to (no DISPLAY or WAYLAND_DISPLAY) and no
// platform chosen in QT_QPA_PLATFORM, Qt would stop the program; it then
// draws offscreen instead, so that the program still runs. `argc` and
// `argv` must outlive the object, as Qt keeps them. (A file of its own:
// QtGui's X11 declarations name a type `Display`, as the window layer's
// display seam is named.)
struct QtApplicationDeleter {
    void operator()(QApplication* app) const;
};
using QtApplicationHandle = std::unique_ptr<QApplication, QtApplicationDeleter>;
QtApplicationHandle MakeQtApplication(int& argc, char** argv);

// Whether the application draws offscreen (nothing is shown).
bool QtApplicationIsOffscreen();
