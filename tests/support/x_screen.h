// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/wait.h"

// The X server as a person at it sees it and works it: windows found by
// their names, the keyboard's focus, real keys and clicks through xdotool,
// and the screen read by ffmpeg. For the screen tests, whether the windows
// are the test's own or another process's.

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// Whether xdotool runs at all.
bool HaveXdotool();

// xdotool with `arguments`; true when it succeeded.
bool Xdotool(const std::vector<std::string>& arguments);
// The same on a thread of its own, for a test whose message loop must run
// while xdotool waits for what it did to arrive.
std::future<ProcessResult> XdotoolInBackground(std::vector<std::string> arguments);

// The visible windows whose name (or, with `byClass`, class name) matches
// the extended regular expression `pattern`, as xdotool names them.
std::vector<std::string> VisibleWindows(const std::string& pattern, bool byClass = false);
// The first of them, waited for; empty when none showed within `limit`.
std::string WaitForWindow(const std::string& pattern, std::chrono::milliseconds limit = kWaitLimit);
// Waits until no visible window's name matches; false when one still did.
bool WaitForNoWindow(const std::string& pattern, std::chrono::milliseconds limit = kWaitLimit);

WindowGeometry GeometryOf(const std::string& window);

// The window that has the keyboard's focus, as xdotool names it.
std::string FocusedWindow();
// Gives `window` the keyboard's focus and waits until the server says it
// has it.
bool FocusWindow(const std::string& window);

// Real keys, to whichever window has the focus.
bool Keys(const std::vector<std::string>& keys);
// `window` focused first, then the keys or the text.
bool KeysTo(const std::string& window, const std::vector<std::string>& keys);
bool TypeTo(const std::string& window, const std::string& text);
// The mouse moved to (x, y) (waiting until it is there), then button 1
// clicked.
bool ClickAt(int x, int y);

// The whole screen as ffmpeg grabs it from the X server, kept at `path`
// (PNG); a null image when it could not be read.
QImage Screenshot(const std::string& path);

// Reads the screen (kept at `path`) until `shows` holds for it. Answers the
// last screen read; `shown` tells whether it showed what was waited for.
struct ScreenWait {
    QImage screen;
    bool shown = false;
};
ScreenWait WaitForScreen(const std::string& path, const std::function<bool(const QImage&)>& shows,
                         std::chrono::milliseconds limit = kWaitLimit);

// Where a screenshot is kept: KAZMO_SCREENSHOT (or `fallback`) with
// `suffix` after it, e.g. ".open.png".
std::string ScreenshotPath(const std::string& fallback, const std::string& suffix = {});

// Every top-level window this process shows is exposed on the server:
// mapped, and told to paint. False while a shown one is not yet.
bool ShownWindowsAreExposed();
