// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRgb>

#include <vector>

#include "quicktime/controller/movie_controller.h"
#include "toolbox/desktop_fixture.h"

// A movie window as the program makes one: its procedure offers every
// message to the controller as an event first. The movie has `frames`
// frames of 160 × 8 pixels, 60 units each in a 600 scale (10 fps), frame i
// filled with FrameColor(i).
class ControllerTest : public DesktopTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    static QRgb FrameColor(int index);
    static Movie MakeMovie(int frames, int width = 160, int height = 8);

    // A window at (x, y) on the screen with a controller for `movie`, room
    // for the bar below it and `extraHeight` more.
    struct MovieWindow {
        HWND window = nullptr;
        GrafPtr port = nullptr;
        Movie movie = nullptr;
        MovieController controller = nullptr;
    };
    MovieWindow OpenMovieWindow(Movie movie, int x = 100, int y = 100, int extraHeight = 0);
    void CloseMovieWindow(MovieWindow& w);

    // The port's pixel in window coordinates.
    QRgb PixelAt(const MovieWindow& w, int x, int y) const;
    // A point of the window's client area on the screen.
    POINT OnScreen(const MovieWindow& w, int x, int y) const;
    // Lets `ms` of the test's clock pass and runs what is due.
    void Run(DWORD ms);

    std::vector<MovieWindow> windows_;
};
