// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/win_types.h"

// The program from start to end: the engine brought up, the window classes
// and the frame made, the files of the command line opened, the message
// loop run until Quit, and everything taken down again. `instance` is the
// module whose resources (resources/app_resources.h) are registered;
// `showMode` how the frame first shows. Answers the exit code: 0 when
// start-up fails (the engine's failure with its message), else the quit
// message's.
[[nodiscard]] int RunApplication(HINSTANCE instance, int showMode);

// RunApplication in its three steps, for callers that act between them.
// StartApplication runs start-up up to the message loop; false when the
// program is to end at once with exit code 0 (anything it brought up is
// already down again).
[[nodiscard]] bool StartApplication(HINSTANCE instance, int showMode);
// The message loop, until the quit message; answers its exit code.
[[nodiscard]] int RunMessageLoop();
// The exit sequence: the resource file closed, the engine taken down.
void EndApplication();

// The start-up step, once the frame is visible: the frame opens the files
// named on the command line.
void ApplicationStartup();
