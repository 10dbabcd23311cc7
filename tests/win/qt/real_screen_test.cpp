// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QWidget>

#include <chrono>
#include <thread>

#include "app/real_screen.h"
#include "win/desktop.h"
#include "win/message_api.h"
#include "win/qt/qt_display.h"
#include "win/system_api.h"
#include "win/window_api.h"

namespace {

using namespace std::chrono_literals;

// Brings up the real Qt-backed screen and drives it through the Win32-style calls the program
// uses. One test follows a window from class registration to destruction and checks that its Qt
// view keeps in step; the others time the idle wait, once ended by a wake from another thread and
// once by its timeout. The fixture installs the screen for each test and keeps a pointer to its
// display.
LRESULT PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// The program's way up, as its main will take it, on Qt's offscreen screen.
class RealScreenTest : public testing::Test {
  protected:
    void SetUp() override {
        screen_ = InstallRealScreen(argc_, argv_);
        ASSERT_NE(screen_, nullptr);
        display_ = dynamic_cast<QtDisplay*>(&screen_->display());
        ASSERT_NE(display_, nullptr);
    }

    // The arguments are members so that they outlast SetUp, and they stand before screen_ so that
    // they are destroyed after it.
    int argc_ = 1;
    char name_[16] = "kazmo";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<RealScreen> screen_;
    // Not owned: it points into the display held by screen_ and is valid only as long as that is.
    QtDisplay* display_ = nullptr;
};

TEST_F(RealScreenTest, AWindowOfTheLayerAppearsAsAQtWindow) {
    WNDCLASSEXA windowClass{};
    windowClass.lpfnWndProc = PlainProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "RealScreenTestWindow";
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    HWND window =
        CreateWindowExA(0, "RealScreenTestWindow", "Kazmo Clip Converter", WS_OVERLAPPEDWINDOW, 20,
                        20, 320, 240, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    QWidget* view = display_->ViewOf(window);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isVisible());
    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), "Kazmo Clip Converter");
    RECT client{};
    GetClientRect(window, &client);
    // The view stands for the client area alone, not the 320 by 240 outer size given at creation.
    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    EXPECT_EQ(view->size(), QSize(client.right, client.bottom));
    SetWindowTextA(window, "walk.mov");
    EXPECT_EQ(view->windowTitle(), "walk.mov");
    DestroyWindow(window);
    EXPECT_EQ(display_->ViewOf(window), nullptr);
}

TEST_F(RealScreenTest, TheIdleLoopSleepsUntilWoken) {
    std::thread waker([this] {
        std::this_thread::sleep_for(100ms);
        display_->Wake();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(display_->WaitForInput(-1));
    // Joining is required before the thread object goes out of scope, since destroying a joinable
    // thread ends the process.
    waker.join();
    // The waker may begin its 100 ms sleep before start is read, so the measured time can fall a
    // little short; 90 ms allows for that.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 90ms);
}

TEST_F(RealScreenTest, TheIdleLoopEndsAtItsTimerWithoutInput) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(display_->WaitForInput(80));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 75ms);
}

}  // namespace
