// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/win_fixture.h"

// The queue's order, the message loop's calls, timers and the time and
// place of the last message.

namespace {

using Queue = WinTest;

// Keeps the log's order but drops messages to other windows, so a test can compare the exact
// sequence one window received.
std::vector<UINT> Numbers(const std::vector<LoggedMessage>& entries, HWND window) {
    std::vector<UINT> numbers;
    for (const LoggedMessage& entry : entries)
        if (entry.window == window) numbers.push_back(entry.message);
    return numbers;
}

TEST_F(Queue, SendRunsAtOncePostWaitsForTheLoop) {
    HWND window = CreatePlain(WS_OVERLAPPED);
    // The log starts after the window exists, which keeps the messages of its creation out of the
    // comparison.
    log().Start();
    PostMessageA(window, WM_USER + 7, 1, 2);
    EXPECT_TRUE(log().entries().empty());
    SendMessageA(window, WM_USER + 8, 3, 4);
    EXPECT_EQ(Numbers(log().entries(), window), std::vector<UINT>{WM_USER + 8});
    PumpMessages();
    log().Stop();
    // The message posted first arrives last: the send went straight to the procedure, the post
    // waited for the pump.
    EXPECT_EQ(Numbers(log().entries(), window), (std::vector<UINT>{WM_USER + 8, WM_USER + 7}));
}

TEST_F(Queue, PostedMessagesComeBeforePaintAndPaintBeforeTimers) {
    HWND window = CreatePlain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Takes the messages and the first paint that come with a new visible window, so that only
    // what is queued below can appear in the order.
    PumpMessages();
    SetTimer(window, 5, 100, nullptr);
    // The 100 ms timer is now overdue, so it comes last because of its rank and not because it was
    // not yet due.
    ticks += 200;
    InvalidateRect(window, nullptr, TRUE);
    PostMessageA(window, WM_USER + 1, 0, 0);
    std::vector<UINT> order;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(message.message);
        // Dispatching matters here: WM_PAINT keeps coming back until the procedure validates the
        // window.
        DispatchMessageA(&message);
        // Ends the test with a failed comparison instead of an endless loop should a paint or
        // timer keep returning.
        if (order.size() > 10) break;
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_PAINT, WM_TIMER}));
}

TEST_F(Queue, ATimerFiresWhenDueAndStopsWhenKilled) {
    HWND window = CreatePlain(WS_OVERLAPPED);
    EXPECT_EQ(SetTimer(window, 9, 50, nullptr), 9u);
    log().Start();
    // No time has passed since SetTimer, so nothing is due yet.
    PumpMessages();
    EXPECT_TRUE(log().entries().empty());
    ticks += 50;
    PumpMessages();
    ticks += 120;  // late: one WM_TIMER, not two
    PumpMessages();
    // The 500 ms that follow would cover ten periods, yet the count must stay at two.
    KillTimer(window, 9);
    ticks += 500;
    PumpMessages();
    log().Stop();
    ASSERT_EQ(Numbers(log().entries(), window), (std::vector<UINT>{WM_TIMER, WM_TIMER}));
    EXPECT_EQ(log().entries()[0].wParam, 9u);
}

TEST_F(Queue, TheQuitMessageEndsTheLoopWithItsCode) {
    HWND window = CreatePlain(WS_OVERLAPPED);
    PostMessageA(window, WM_USER + 2, 0, 0);
    PostQuitMessage(7);
    MSG message;
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), TRUE);
    EXPECT_EQ(message.message, WM_USER + 2);  // posted messages first
    // GetMessageA returns FALSE for WM_QUIT, which ends a loop, but still fills in the message,
    // with the exit code in wParam.
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), FALSE);
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 7u);
}

// Waiting here would block for good, as no message, timer or input can arrive; the layer answers
// FALSE so that the loop returns.
TEST_F(Queue, AHeadlessLoopWithNothingToWaitForEnds) {
    MSG message;
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), FALSE);
}

TEST_F(Queue, TimeAndCursorOfTheLastMessage) {
    HWND window = CreatePlain(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300);
    PumpMessages();
    ticks = 5000;
    InjectMouseMove(POINT{40, 60});
    // The clock moves on between the input and its removal, so the 5000 below proves that the time
    // is that of the event and not of the peek.
    ticks = 6000;
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, window, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    EXPECT_EQ(GetMessageTime(), 5000);
    EXPECT_EQ(GetMessagePos(), static_cast<DWORD>(MAKELONG(40, 60)));
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 40);
}

TEST_F(Queue, UpdateWindowPaintsAtOnceAndTheSurfaceHoldsWhatWasDrawn) {
    // Static, because a lambda used as a window procedure cannot capture anything.
    static COLORREF fill = RGB(200, 10, 20);
    WNDCLASSEXA painter;
    painter.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_PAINT) {
            PAINTSTRUCT paint;
            // BeginPaint also validates the update region; without it the window would go on
            // asking for a paint and the queue would never be empty.
            HDC dc = BeginPaint(window, &paint);
            HBRUSH brush = CreateSolidBrush(fill);
            FillRect(dc, &paint.rcPaint, brush);
            DeleteObject(AsGdiObject(brush));
            EndPaint(window, &paint);
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    };
    painter.lpszClassName = "Painter";
    ASSERT_NE(RegisterClassExA(&painter), 0);
    HWND window = CreateWindowExA(0, "Painter", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100,
                                  100, nullptr, nullptr, nullptr, nullptr);
    int drawsBefore = display.drawCount();
    // No pump runs here: UpdateWindow has to send WM_PAINT straight to the procedure.
    UpdateWindow(window);
    EXPECT_GT(display.drawCount(), drawsBefore);
    const QImage* surface = WindowSurface(window);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->pixelColor(5, 5), QColor(200, 10, 20));
    EXPECT_TRUE(QueueIsEmpty());  // painted: nothing left to paint
    // An invalid region alone counts as work in the queue, though nothing was posted.
    InvalidateRect(window, nullptr, FALSE);
    EXPECT_FALSE(QueueIsEmpty());
}

TEST_F(Queue, MessageBoxesGoToThePrompterAndBeepsToTheDisplay) {
    HWND frame = CreateFrame();
    // The answer has to be set up before the call, which then returns it.
    prompter.ExpectMessageBox(IDNO);
    MessageBeep(MB_DEFAULT_BEEP);
    EXPECT_EQ(MessageBoxA(frame, "Save?", "Kazmo Clip Converter",
                          MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_SETFOREGROUND),
              IDNO);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].text, "Save?");
    EXPECT_EQ(prompter.asked()[0].caption, "Kazmo Clip Converter");
    EXPECT_EQ(prompter.asked()[0].flags, MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    EXPECT_EQ(prompter.asked()[0].owner, frame);
    EXPECT_EQ(display.beeps(), std::vector<UINT>{MB_DEFAULT_BEEP});
    // A modal box disables its owner while it is up, so the owner must be usable again afterwards.
    EXPECT_TRUE(IsWindowEnabled(frame));
}

TEST_F(Queue, StringsAndIconsFromTheResources) {
    char text[256];
    // The returned length leaves out the terminator: "Kazmo Clip Converter" has 20 characters.
    EXPECT_EQ(LoadStringA(GetModuleHandleA(nullptr), 1, text, sizeof text), 20);
    EXPECT_STREQ(text, "Kazmo Clip Converter");
    LoadStringA(GetModuleHandleA(nullptr), 2000, text, sizeof text);
    EXPECT_STREQ(text,
                 "Do you want to save changes to the Morvalen document \"%s\" before closing it?");
    EXPECT_EQ(LoadStringA(GetModuleHandleA(nullptr), 2001, text, 10), 9);  // cut to the room
    EXPECT_EQ(LoadStringA(GetModuleHandleA(nullptr), 77, text, sizeof text), 0);
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101));
    EXPECT_NE(icon, nullptr);
    // Loading the same icon again gives the same handle, not a second copy.
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101)), icon);
    EXPECT_NE(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(102)), nullptr);
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(103)), nullptr);
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
}

TEST_F(Queue, CommandLineAndModulePath) {
    char path[300];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    EXPECT_GT(length, 0u);
    EXPECT_EQ(std::string(path), ExecutableFilePath());
    // Unlike LoadStringA, a cut path returns the full buffer size: 4 here, for three characters
    // and the terminator.
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, 4), 4u);  // cut short
    EXPECT_EQ(std::string(path).size(), 3u);
    SetProcessCommandLine("C:\\kazmo.exe a.mov b.mov");
    EXPECT_STREQ(GetCommandLineA(), "C:\\kazmo.exe a.mov b.mov");
}

}  // namespace
