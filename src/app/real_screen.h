// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class Display;
class Prompter;

// The real screen of the program: Qt's application object, the Qt display
// and prompter, and the window layer brought up over them. The program's
// main makes it first, before it registers its resources and window
// classes, and keeps it until its message loop has ended; dropping it
// destroys the windows still open, then the layer, the display and Qt.
class RealScreen {
  public:
    virtual ~RealScreen() = default;
    virtual Display& display() = 0;
    virtual Prompter& prompter() = 0;
};

// `argc` and `argv` must outlive the screen (Qt keeps them). At most one
// window layer exists at a time: call it once.
std::unique_ptr<RealScreen> InstallRealScreen(int& argc, char** argv);
