// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/x_screen.h"

#include <QGuiApplication>
#include <QString>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <sstream>

// Drives and inspects windows on an X display by running xdotool and ffmpeg as child processes,
// passing windows around as the id strings xdotool prints. The waiting helpers repeat a lookup
// until it holds or the limit passes. Input meant for a given window goes through FocusWindow
// first. The last check asks Qt instead of the tools.
bool HaveXdotool() { return RunProcess("xdotool", {"version"}).exitCode == 0; }

bool Xdotool(const std::vector<std::string>& arguments) {
    return RunProcess("xdotool", arguments).exitCode == 0;
}

std::future<ProcessResult> XdotoolInBackground(std::vector<std::string> arguments) {
    // The task owns its arguments, so the caller's may go. The async policy starts it at once on
    // another thread; destroying the returned future waits for it to end.
    return std::async(std::launch::async, [arguments = std::move(arguments)] {
        return RunProcess("xdotool", arguments);
    });
}

std::vector<std::string> VisibleWindows(const std::string& pattern, bool byClass) {
    const ProcessResult found = RunProcess(
        "xdotool", {"search", "--onlyvisible", byClass ? "--classname" : "--name", pattern});
    std::vector<std::string> windows;
    // The exit code is not consulted: a search that prints nothing gives an empty list.
    std::istringstream lines(found.out);
    for (std::string id; std::getline(lines, id);)
        if (!id.empty()) windows.push_back(id);
    return windows;
}

std::string WaitForWindow(const std::string& pattern, std::chrono::milliseconds limit) {
    std::string window;
    (void)WaitUntil(
        [&] {
            const std::vector<std::string> windows = VisibleWindows(pattern);
            // When several windows match, the first listed wins; a timeout leaves the string
            // empty, which is why the wait's own answer is dropped.
            if (!windows.empty()) window = windows.front();
            return !window.empty();
        },
        limit, std::chrono::milliseconds(20));
    return window;
}

bool WaitForNoWindow(const std::string& pattern, std::chrono::milliseconds limit) {
    return WaitUntil([&] { return VisibleWindows(pattern).empty(); }, limit,
                     std::chrono::milliseconds(20));
}

WindowGeometry GeometryOf(const std::string& window) {
    const ProcessResult shell = RunProcess("xdotool", {"getwindowgeometry", "--shell", window});
    WindowGeometry geometry;
    std::istringstream lines(shell.out);
    for (std::string line; std::getline(lines, line);) {
        // Called only after the prefix matched, so the offset stays inside the line: "WIDTH=640"
        // skips 6 characters and reads 640.
        auto value = [&](const char* key) { return std::atoi(line.c_str() + std::strlen(key)); };
        if (line.rfind("X=", 0) == 0) geometry.x = value("X=");
        if (line.rfind("Y=", 0) == 0) geometry.y = value("Y=");
        if (line.rfind("WIDTH=", 0) == 0) geometry.width = value("WIDTH=");
        if (line.rfind("HEIGHT=", 0) == 0) geometry.height = value("HEIGHT=");
    }
    return geometry;
}

std::string FocusedWindow() {
    const ProcessResult focused = RunProcess("xdotool", {"getwindowfocus"});
    // Cutting the newline lets FocusWindow compare this with a bare id.
    return focused.exitCode == 0 ? focused.out.substr(0, focused.out.find('\n')) : std::string();
}

bool FocusWindow(const std::string& window) {
    // --sync returns once the server has moved the focus; the check after it
    // holds the test to that.
    if (!Xdotool({"windowfocus", "--sync", window})) return false;
    return WaitUntil([&] { return FocusedWindow() == window; }, kWaitLimit,
                     std::chrono::milliseconds(20));
}

bool Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> arguments = {"key", "--delay", "60"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    return Xdotool(arguments);
}

bool KeysTo(const std::string& window, const std::vector<std::string>& keys) {
    // If the focus did not move, no keys are sent, so they cannot land in another window.
    return FocusWindow(window) && Keys(keys);
}

bool TypeTo(const std::string& window, const std::string& text) {
    return FocusWindow(window) && Xdotool({"type", "--delay", "10", text});
}

bool ClickAt(int x, int y) {
    // One xdotool run chains both commands, so the click follows the move.
    return Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
}

QImage Screenshot(const std::string& path) {
    const char* display = std::getenv("DISPLAY");
    // -y lets repeated grabs overwrite the same path, as WaitForScreen needs; the pointer is left
    // out of the picture.
    const ProcessResult grab =
        RunProcess("ffmpeg", {"-loglevel", "error", "-y", "-f", "x11grab", "-draw_mouse", "0", "-i",
                              display != nullptr ? display : ":0", "-frames:v", "1", path});
    if (grab.exitCode != 0) return {};
    // One fixed pixel format whatever the file decoded to; an unreadable file stays a null image.
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

ScreenWait WaitForScreen(const std::string& path, const std::function<bool(const QImage&)>& shows,
                         std::chrono::milliseconds limit) {
    ScreenWait wait;
    // Each read is a process of its own, which paces the loop by itself.
    wait.shown = WaitUntil(
        [&] {
            wait.screen = Screenshot(path);
            // shows is never handed a null image. After a timeout, wait.screen still holds the
            // last grab for the test to report.
            return !wait.screen.isNull() && shows(wait.screen);
        },
        limit, std::chrono::milliseconds(0));
    return wait;
}

std::string ScreenshotPath(const std::string& fallback, const std::string& suffix) {
    const char* kept = std::getenv("KAZMO_SCREENSHOT");
    return (kept != nullptr ? std::string(kept) : fallback) + suffix;
}

bool ShownWindowsAreExposed() {
    // With no visible window the answer is false, not an empty truth.
    bool any = false;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible()) continue;
        if (!window->isExposed()) return false;
        any = true;
    }
    return any;
}
