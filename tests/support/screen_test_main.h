// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main of the screen tests (kazmo_screen_test_main): a real X display,
// the virtual server run_under_xvfb starts, not Qt's offscreen one.

// The arguments main was given, for a test that starts the program's own
// real screen (which makes its application from them).
int& ScreenTestArgc();
char** ScreenTestArgv();
