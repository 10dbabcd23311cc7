// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "support/gui_application.h"
#include "support/scripted_prompter.h"
#include "win/desktop.h"
#include "win/input.h"
#include "win/null_display.h"
#include "win/win32.h"

// A fresh window layer for each test: a NullDisplay, a ScriptedPrompter,
// the test's own clock, and a window class "QtPortTest" whose windows are
// plain top-level windows (DefWindowProcA) that a test gives ports.
class DesktopTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A visible top-level window with a client area of `width` × `height`
    // at (`x`, `y`) on the screen.
    HWND CreateShownWindow(int x, int y, int width, int height);

    NullDisplay display;
    ScriptedPrompter prompter;
    std::unique_ptr<DesktopScope> desktop;
    DWORD ticks = 1000;
};
