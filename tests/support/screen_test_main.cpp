// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The main of the screen tests: each runs on a display of its own, which
// run_under_xvfb starts; without one the test cannot run at all.

#include "support/screen_test_main.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

int savedArgc = 0;
char** savedArgv = nullptr;

}  // namespace

int& ScreenTestArgc() { return savedArgc; }
char** ScreenTestArgv() { return savedArgv; }

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "%s: no X display; run it through run_under_xvfb\n", argv[0]);
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The session bus is not part of what is tested, and under a sanitizer
    // its library's one-time allocations read as leaks.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    ::testing::InitGoogleTest(&argc, argv);
    savedArgc = argc;
    savedArgv = argv;
    return RUN_ALL_TESTS();
}
