// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "shell_fixture.h"
#include "support/scoped_environment.h"
#include "support/scratch_folder.h"

// The program headless with its real document commands in the handler
// table (New, Open, Save, Save As, the edit commands), a simulated clock,
// movies made by FFmpeg, and the desktop's recent-documents list and the
// program's state folder (its recovery copies) kept in the scratch folder.
class DocumentTest : public ShellTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A motion-JPEG movie of `frames` frames at ten a second, each frame
    // different: one of FFmpeg's test patterns (testsrc, testsrc2) with its
    // frame counter.
    std::filesystem::path MakeMovie(const std::string& name, int frames = 20,
                                    const std::string& pattern = "testsrc");

    FileSpec SpecOf(const std::filesystem::path& path);
    // Opens the file into a new window, the opening's export dialog
    // cancelled; the window, or none.
    HWND OpenFile(const std::filesystem::path& path);

    // A key stroke as the person types it: with Ctrl through the program's
    // loop and its accelerators, else straight to the focused window.
    void Press(int key, unsigned modifiers = 0);
    // A command as the menu gives it, to the frame.
    void Command(UINT command);
    // Makes `window` the active movie window, as a click on it does.
    void Activate(HWND window);
    // The simulated clock runs on by `ms`, the loop taking what comes.
    void Run(DWORD ms);

    Movie MovieOf(HWND window);
    // Frames `first` to `first + count` of the window's movie selected, as
    // a drag along the bar does.
    static void SelectFrames(HWND window, int first, int count);
    // Those frames selected and cut, as Ctrl+X does.
    static void CutFrames(HWND window, int first, int count);
    TimeValue Duration(HWND window);
    // The movie's duration in frames of a tenth of a second.
    int FrameCount(HWND window);

    // The decoded frames of a file's video, one checksum each, from ffmpeg.
    static std::vector<std::string> DecodedFrames(const std::filesystem::path& path);
    static std::vector<char> FileBytes(const std::filesystem::path& path);
    // The recent-documents list as written.
    std::string RecentList();
    // The last question asked was the program's message box of a failed
    // write, over the frame, saying `text`.
    void ExpectFailureMessage(const std::string& text);

    DWORD ticks = 1000;
    ScratchFolder folder;
    // XDG_DATA_HOME and XDG_STATE_HOME point into `folder`; a test may set
    // more here, each put back after it.
    ScopedEnvironment environment;
    std::filesystem::path stateHome() const { return folder / "state"; }
};

// `frames` from `first` on.
std::vector<std::string> Slice(const std::vector<std::string>& frames, size_t first, size_t count);
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b);
