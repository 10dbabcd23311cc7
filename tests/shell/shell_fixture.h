// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/command_handlers.h"
#include "shell/window_record.h"
#include "support/scripted_prompter.h"
#include "win/desktop.h"
#include "win/null_display.h"
#include "win/win32.h"

// The program headless: a fresh desktop over a NullDisplay, the scripted
// prompter, the program's resources, and command handlers that write what
// reaches them into one ordered event log, together with the prompts asked
// and the close and destroy messages of the windows a test watches.
class ShellTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Start-up as the program's main runs it, up to the message loop.
    void Start();
    // The program's own loop, until nothing more can come; its exit code.
    int RunLoop();

    // A movie window as the document commands leave it: titled, shown,
    // watched (its close and destroy go to the log), changed or not.
    HWND OpenWindow(const std::string& title, bool dirty = false);
    WindowRecord* Record(HWND window);
    // Logs the frame's commands, close and destroy from now on.
    void WatchFrame();

    // The log since the last call, emptied.
    std::vector<std::string> TakeEvents();

    // What the Save handler answers (true: written, the record made clean).
    bool saveWrites = true;

    NullDisplay display;
    ScriptedPrompter prompter;
    std::unique_ptr<DesktopScope> desktop;

  public:
    static std::vector<std::string> events;
    static std::string TitleOf(HWND window);
};

// The close prompt's texts, as a person reads them.
std::string ClosingQuestion(const std::string& title);
std::string QuittingQuestion(const std::string& title);
