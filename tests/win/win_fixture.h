// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <memory>

#include "message_log.h"
#include "resources/app_resources.h"
#include "support/gui_application.h"
#include "support/scripted_prompter.h"
#include "win/desktop.h"
#include "win/input.h"
#include "win/null_display.h"
#include "win/win32.h"

// A fresh desktop for each test, a NullDisplay and a ScriptedPrompter, the
// program's resources registered, and recording window classes: "Plain"
// (DefWindowProcA), "Frame" (an MDI frame whose WM_CREATE makes an MDI
// client, DefFrameProcA) and "Child" (DefMDIChildProcA).
class WinTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    HWND CreatePlain(DWORD style, int x = 10, int y = 20, int width = 200, int height = 150,
                     HWND parent = nullptr);
    // A visible frame with its MDI client; `client` is set.
    HWND CreateFrame();
    HWND CreateChild(const char* title);

    MessageLog& log() { return MessageLog::Instance(); }
    void ExpectSequence(const std::vector<ExpectedMessage>& expected) {
        std::string problem = log().Compare(expected);
        EXPECT_TRUE(problem.empty()) << problem;
    }

    NullDisplay display;
    ScriptedPrompter prompter;
    std::unique_ptr<DesktopScope> desktop;
    HWND client = nullptr;
    DWORD ticks = 1000;  // the test's clock

  public:
    // The MDI client of the last frame made, for the frame procedure.
    static HWND frameClient;
};
