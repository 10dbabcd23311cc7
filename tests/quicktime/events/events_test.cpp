// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <vector>

#include "quicktime/events/event_polling.h"
#include "quicktime/events/native_events.h"
#include "toolbox/desktop_fixture.h"
#include "win/system_api.h"

// Native messages as event records, and polling the queue without waiting
// while the program is busy.

namespace {

using Events = DesktopTest;

// One native message and what its event must say. For a key, eventMessage holds the virtual key in
// bits 8 to 15 and the character below it: space is 0x20 twice, so 0x2020.
struct NativeCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::uint16_t what;
    std::uint32_t eventMessage;
};

TEST_F(Events, NativeMessagesBecomeEventsOfTheirKind) {
    HWND window = CreateShownWindow(0, 0, 50, 50);
    // An event's message has 32 bits, so a window is named by the low 32 bits of its handle.
    const auto self = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window));
    // Bit 30 of a key press's lParam says the key was already down, which turns keyDown into
    // autoKey. With no Shift held the letter comes out small: 'A' gives 0x4161.
    const NativeCase cases[] = {
        {"left press", WM_LBUTTONDOWN, 0, 0, mouseDown, 0},
        {"left release", WM_LBUTTONUP, 0, 0, mouseUp, 0},
        {"space", WM_KEYDOWN, VK_SPACE, 0, keyDown, (VK_SPACE << 8) | ' '},
        {"a held key repeats", WM_KEYDOWN, 'A', LPARAM{1} << 30, autoKey, ('A' << 8) | 'a'},
        {"escape", WM_KEYDOWN, VK_ESCAPE, 0, keyDown, (VK_ESCAPE << 8) | 0x1B},
        {"left arrow", WM_KEYDOWN, VK_LEFT, 0, keyDown, (VK_LEFT << 8) | 0x1C},
        {"period", WM_KEYDOWN, VK_OEM_PERIOD, 0, keyDown, (VK_OEM_PERIOD << 8) | '.'},
        {"key release", WM_KEYUP, VK_RETURN, 0, keyUp, (VK_RETURN << 8) | 0x0D},
        {"a character says nothing new", WM_CHAR, 'a', 0, nullEvent, 0},
        {"painting", WM_PAINT, 0, 0, updateEvt, self},
        {"the window's timer is idle time", WM_TIMER, 1, 0, nullEvent, 0},
        {"mdi activation", WM_MDIACTIVATE, 0, reinterpret_cast<LPARAM>(window), activateEvt, self},
    };
    for (const NativeCase& c : cases) {
        MSG message;
        message.hwnd = window;
        message.message = c.message;
        message.wParam = c.wParam;
        message.lParam = c.lParam;
        // Native time is in milliseconds and an event's in ticks, 60 to the second: 2000 * 60 /
        // 1000 = 120.
        message.time = 2000;
        message.pt = POINT{30, 40};
        EventRecord event;
        // True even for messages that end as nullEvent: the answer tells that there was a message
        // to convert, and only the null pointer at the end gets false.
        ASSERT_TRUE(WinEventToMacEvent(&message, &event)) << c.name;
        EXPECT_EQ(event.what, c.what) << c.name;
        EXPECT_EQ(event.message, c.eventMessage) << c.name;
        EXPECT_EQ(event.when, 120u) << c.name;
        // A Point puts the vertical first, so x 30, y 40 becomes {40, 30}.
        EXPECT_EQ(event.where, (Point{40, 30})) << c.name;
    }
    MSG activate;
    activate.hwnd = window;
    activate.message = WM_MDIACTIVATE;
    // lParam names the window that gains activation. When it is the receiver itself the active
    // flag is set; any other value, such as the 0 below, means the receiver is losing it.
    activate.lParam = reinterpret_cast<LPARAM>(window);
    EventRecord event;
    WinEventToMacEvent(&activate, &event);
    EXPECT_EQ(event.modifiers & activeFlag, activeFlag);
    activate.lParam = 0;
    WinEventToMacEvent(&activate, &event);
    EXPECT_EQ(event.modifiers & activeFlag, 0) << "the window losing activation";
    EXPECT_FALSE(WinEventToMacEvent(nullptr, &event));
}

TEST_F(Events, ModifiersComeFromTheKeyboardStateOfTheMessage) {
    HWND window = CreateShownWindow(0, 0, 50, 50);
    SetFocus(window);
    EventRecord event;
    bool sawCommandPeriod = false;
    // Control stands for the command key. Its own press may come as an event too, so the loop
    // takes every waiting key and one match is enough. It also empties the queue, so the plain
    // period below is judged alone.
    InjectKeyStroke(VK_OEM_PERIOD, kControl);
    while (GetNextEvent(keyDownMask, &event)) sawCommandPeriod |= IsCmdChar(&event, '.');
    EXPECT_TRUE(sawCommandPeriod);
    InjectKeyStroke(VK_OEM_PERIOD, kNoModifiers);
    bool plainPeriod = false;
    while (GetNextEvent(keyDownMask, &event)) plainPeriod |= IsCmdChar(&event, '.');
    EXPECT_FALSE(plainPeriod) << "without the command key it is only a period";
    InjectKeyStroke('B', kShift);
    ASSERT_TRUE(GetNextEvent(keyDownMask, &event));
    // Shift's own press comes first, with no character: 0x10 << 8 is 0x1000. It is skipped to
    // reach the letter.
    while (event.message == ((VK_SHIFT << 8) | 0) && GetNextEvent(keyDownMask, &event)) {
    }
    EXPECT_EQ(event.modifiers & shiftKey, shiftKey);
    EXPECT_EQ(event.message & charCodeMask, 'B');
}

// A window procedure is given no context of the test's, so the counts are kept out here and the
// test sets them to zero before use.
int keysSeen = 0;
int pressesSeen = 0;
LRESULT CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) ++keysSeen;
    if (message == WM_LBUTTONDOWN) ++pressesSeen;
    // Everything goes on to the default handling, so counting does not change how the window
    // behaves.
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(Events, APolledEventIsConsumedAndReachesNoWindow) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = CountingProc;
    windowClass.lpszClassName = "Counting";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "Counting", "", WS_OVERLAPPED | WS_VISIBLE, 100, 100, 200, 150,
                                  nullptr, nullptr, nullptr, nullptr);
    // Messages from creating and showing the window are delivered first, so the queue is empty
    // when the counts restart and the first poll finds nothing. Focus then sends the keys to this
    // window.
    PumpMessages();
    SetFocus(window);
    keysSeen = pressesSeen = 0;
    EventRecord event;
    EXPECT_FALSE(GetNextEvent(mDownMask | keyDownMask, &event)) << "nothing pending: no wait";
    EXPECT_EQ(event.what, nullEvent);

    // The window covers x 100 to 300 and y 100 to 250 on the desktop, so this point lies inside
    // it. The click goes in before the key, which the order of the polled events must repeat.
    InjectMouseClick(POINT{150, 140});
    InjectKeyStroke(VK_ESCAPE);
    ASSERT_TRUE(GetNextEvent(mDownMask | keyDownMask, &event));
    EXPECT_EQ(event.what, mouseDown) << "the oldest first";
    Point local = event.where;
    // GlobalToLocal works in the current port, so the window's port must be made current first.
    // The result is held against ScreenToClient, with the axes swapped for Point.
    SetPort(CreatePortAssociation(window, nullptr, 0));
    GlobalToLocal(&local);
    POINT expected{150, 140};
    ScreenToClient(window, &expected);
    EXPECT_EQ(local, (Point{static_cast<std::int16_t>(expected.y),
                            static_cast<std::int16_t>(expected.x)}));
    ASSERT_TRUE(GetNextEvent(keyDownMask, &event));
    EXPECT_EQ(event.message & charCodeMask, 0x1Bu);
    EXPECT_FALSE(GetNextEvent(mDownMask | keyDownMask, &event));
    // Whatever is still queued is now delivered. Had a poll only copied its event, the press or
    // the key would reach CountingProc here.
    PumpMessages();
    EXPECT_EQ(keysSeen, 0);
    EXPECT_EQ(pressesSeen, 0);

    // The reverse case: a poll that does not ask for keys must leave the key queued, so that the
    // pump delivers it exactly once.
    InjectKeyStroke(VK_SPACE);
    EXPECT_FALSE(GetNextEvent(mDownMask, &event)) << "a key is not taken by a mouse mask";
    PumpMessages();
    EXPECT_EQ(keysSeen, 1);
    DestroyPortAssociation(GetNativeWindowPort(window));
}

TEST_F(Events, InputArrivingDuringALongOperationIsSeenByItsPoll) {
    HWND window = CreateShownWindow(0, 0, 50, 50);
    SetFocus(window);
    // The display holds the press until the program asks: the operation is
    // busy and never waits in the loop.
    int asked = 0;
    display.SetIdleHandler([&] {
        // The first four questions bring nothing; the fifth puts the Escape in the queue and
        // answers true.
        if (++asked != 5) return false;
        InjectKeyStroke(VK_ESCAPE);
        return true;
    });
    int stoppedAtStep = -1;
    // At most 20 polls, so a poll that never asks the display fails the test instead of hanging
    // it.
    for (int step = 0; step < 20 && stoppedAtStep < 0; ++step) {
        EventRecord event;
        if (GetNextEvent(keyDownMask, &event) && (event.message & charCodeMask) == 0x1B)
            stoppedAtStep = step;
    }
    EXPECT_GE(asked, 5);
    EXPECT_GE(stoppedAtStep, 0) << "the Escape arrived while the operation ran";
    // The handler refers to the local asked, so it must be gone before the test returns.
    display.SetIdleHandler(nullptr);
}

}  // namespace
