// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// On a real screen (Xvfb), Escape typed and a click on a modeless dialog's
// button while the program is busy in a long operation, with no message loop
// running, reach the operation's poll: the display is asked for waiting
// input when the queue is polled.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "app/real_screen.h"
#include "quicktime/events/event_polling.h"
#include "quicktime/resources/built_in_resources.h"
#include "quicktime/resources/resource_files.h"
#include "quicktime/toolbox/dialogs.h"
#include "resources/progress_window_resources.h"
#include "support/message_pump.h"
#include "support/run_process.h"
#include "support/screen_test_main.h"
#include "support/wait.h"
#include "support/x_screen.h"
#include "win/message_api.h"
#include "win/window_api.h"

namespace {

using Clock = std::chrono::steady_clock;

// A long operation: short bursts of work with a poll between them, as a
// progress procedure's updates come; `busy` tells it has begun. Answers the
// event that stopped it.
bool BusyUntilPolled(std::uint16_t mask, std::chrono::seconds limit, EventRecord& event,
                     std::atomic<bool>& busy) {
    const auto end = Clock::now() + limit;
    busy = true;
    while (Clock::now() < end) {
        const auto burst = Clock::now() + std::chrono::milliseconds(5);
        volatile unsigned work = 0;
        while (Clock::now() < burst) work = work + 1;
        if (GetNextEvent(mask, &event)) return true;
    }
    return false;
}

TEST(PollOnScreen, EscapeTypedDuringALongOperationReachesThePoll) {
    ASSERT_TRUE(HaveXdotool()) << "xdotool is missing";
    std::unique_ptr<RealScreen> screen = InstallRealScreen(ScreenTestArgc(), ScreenTestArgv());
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "PollScreen";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "PollScreen", "busy", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                                  100, 100, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SetFocus(window);
    // The window on the server, where the keys typed over it go.
    ASSERT_TRUE(PumpMessagesUntil([] {
        return ShownWindowsAreExposed() && !VisibleWindows("^busy$").empty();
    })) << "the window did not show";
    POINT centre{150, 100};
    ClientToScreen(window, &centre);
    const std::string x = std::to_string(centre.x), y = std::to_string(centre.y);

    // Typed once the operation is under way.
    std::atomic<bool> busy = false;
    auto typed = std::async(std::launch::async, [&] {
        (void)WaitUntil([&] { return busy.load(); });
        return RunProcess("xdotool", {"mousemove", "--sync", x, y, "key", "Escape"});
    });
    EventRecord event;
    bool seen = BusyUntilPolled(keyDownMask, std::chrono::seconds(60), event, busy);
    EXPECT_EQ(typed.get().exitCode, 0);
    ASSERT_TRUE(seen) << "the Escape never reached the poll";
    EXPECT_EQ(event.message & charCodeMask, 0x1Bu);

    DestroyWindow(window);
}

bool stopHit = false;
std::int16_t StopHit(EventRecord*, DialogPtr, std::int16_t item) {
    if (item == kProgressStopItem) stopHit = true;
    return 0;
}

// A click on the progress window's Stop button while the operation works in
// long steps, redrawing the window after each (drawing outside the loop lets
// the window system's other events in, but holds input back): the click
// reaches the next poll, whichever way the operation polls.
TEST(PollOnScreen, AClickOnAModelessStopButtonReachesTheLongOperationsPoll) {
    ASSERT_TRUE(HaveXdotool()) << "xdotool is missing";
    std::unique_ptr<RealScreen> screen = InstallRealScreen(ScreenTestArgc(), ScreenTestArgv());
    RegisterProgressWindowResources();
    FileSpec self;
    ASSERT_TRUE(SetFileSpecPath(self, "/proc/self/exe"));
    const std::int16_t resourceFile = FSpOpenResFile(&self, 1);
    ASSERT_GT(resourceFile, 0);

    using Poll = bool (*)(DialogPtr dialog, ControlHandle stop);
    const struct {
        const char* name;
        Poll poll;
    } cases[] = {
        {"a pending press tracked in the button",
         [](DialogPtr dialog, ControlHandle stop) {
             EventRecord event;
             if (!GetNextEvent(mDownMask, &event)) return false;
             SetPort(dialog);
             GlobalToLocal(&event.where);
             return TrackControl(stop, event.where, nullptr) != 0;
         }},
        {"the dialog's own handling of its messages",
         [](DialogPtr, ControlHandle) {
             MSG message;
             while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
             return stopHit;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stopHit = false;
        DialogPtr dialog = GetNewDialog(kProgressDialogId, nullptr, kInFrontOfAllWindows);
        ASSERT_NE(dialog, nullptr);
        SetModelessDialogCallbackProc(dialog, StopHit);
        MacShowWindow(dialog);
        ControlHandle stop = nullptr, bar = nullptr;
        ASSERT_EQ(GetDialogItemAsControl(dialog, kProgressStopItem, &stop), noErr);
        ASSERT_EQ(GetDialogItemAsControl(dialog, kProgressBarItem, &bar), noErr);
        SetControlMaximum(bar, 100);
        // The dialog on the server, where the real mouse finds its button.
        ASSERT_TRUE(PumpMessagesUntil(ShownWindowsAreExposed)) << "the dialog did not show";
        std::int16_t kind = 0;
        Handle handle = nullptr;
        Rect box;
        GetDialogItem(dialog, kProgressStopItem, &kind, &handle, &box);
        POINT centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        ClientToScreen(static_cast<HWND>(GetDialogNativeWindow(dialog)), &centre);
        const std::string x = std::to_string(centre.x), y = std::to_string(centre.y);
        // Clicked once the operation is under way.
        std::atomic<bool> busy = false;
        auto clicked = std::async(std::launch::async, [&] {
            (void)WaitUntil([&] { return busy.load(); });
            // From elsewhere: a move to where the mouse already is never ends.
            return RunProcess("xdotool",
                              {"mousemove", "1", "1", "mousemove", "--sync", x, y, "click", "1"});
        });
        bool stopped = false;
        const auto end = Clock::now() + std::chrono::seconds(60);
        for (int step = 0; Clock::now() < end && !stopped; ++step) {
            busy = true;
            const auto burst = Clock::now() + std::chrono::milliseconds(150);
            volatile unsigned work = 0;
            while (Clock::now() < burst) work = work + 1;
            SetControlValue(bar, step % 100);
            DrawDialog(dialog);
            stopped = c.poll(dialog, stop);
        }
        EXPECT_EQ(clicked.get().exitCode, 0);
        EXPECT_TRUE(stopped) << "the click never reached the poll";
        DisposeDialog(dialog);
    }
    CloseResFile(resourceFile);
}

}  // namespace
