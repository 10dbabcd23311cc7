// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win_fixture.h"

// Gives window tests a fresh desktop and three window classes whose procedures log a message
// before handling it. SetUp builds the desktop and registers the classes, the Create helpers make
// windows of them, and TearDown takes everything down again. Creating a frame runs FrameProc,
// which makes the MDI client and leaves its handle in this static member, from where CreateFrame
// copies it into the fixture. Child windows need that handle, so CreateFrame has to come before
// CreateChild.
HWND WinTest::frameClient = nullptr;

namespace {

// Recording comes before the default handling, so messages that the handling itself sends appear
// in the log after the one that caused them.
LRESULT PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageLog::Instance().Record(window, message, wParam, lParam);
    return CallDefault(PlainProc, [&] { return DefWindowProcA(window, message, wParam, lParam); });
}

// The procedure the client had before FrameProc replaced it; RecordingClientProc passes every
// message on to it.
WNDPROC clientProc = nullptr;

// The MDI client's own procedure, recorded when a test asks for it.
LRESULT RecordingClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (MessageLog::Instance().recordsClient())
        MessageLog::Instance().Record(window, message, wParam, lParam);
    return CallWindowProcA(clientProc, window, message, wParam, lParam);
}

LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageLog::Instance().Record(window, message, wParam, lParam);
    if (message == WM_CREATE) {
        CLIENTCREATESTRUCT data{nullptr, 1310};
        WinTest::frameClient = CreateWindowExA(
            0, "mdiclient", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0, 0,
            0, window, reinterpret_cast<HMENU>(3244), GetModuleHandleA(nullptr), &data);
        // SetWindowLongPtrA returns the procedure it replaces. The swap happens after creation, so
        // the client's own creation messages do not reach RecordingClientProc.
        clientProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            WinTest::frameClient, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingClientProc)));
        ShowWindow(WinTest::frameClient, SW_SHOW);
        // Zero lets the creation go on; -1 would refuse the frame.
        return 0;
    }
    return CallDefault(FrameProc, [&] {
        return DefFrameProcA(window, WinTest::frameClient, message, wParam, lParam);
    });
}

LRESULT ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageLog::Instance().Record(window, message, wParam, lParam);
    return CallDefault(ChildProc,
                       [&] { return DefMDIChildProcA(window, message, wParam, lParam); });
}

void Register(const char* name, WNDPROC proc, LPCSTR menu) {
    WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Win32 takes a system colour as a brush when it is given as the index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = name;
    windowClass.lpszMenuName = menu;
    windowClass.hIcon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101));
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
}

}  // namespace

// Must run before any window class is registered, because Register loads an icon and the frame
// class names a menu from these resources.
void WinTest::SetUpTestSuite() {
    EnsureGuiApplication();
    RegisterApplicationResources();
}

// The desktop comes first, since the classes are registered on it. The same three names are
// registered for every test, so they must not outlive the previous test's desktop. Time stands
// still unless a test changes ticks.
void WinTest::SetUp() {
    desktop = std::make_unique<DesktopScope>(display, prompter);
    SetTickSource([this]() { return ticks; });
    Register("Plain", PlainProc, nullptr);
    Register("Frame", FrameProc, kMainMenuName);
    Register("Child", ChildProc, nullptr);
    log().Stop();
}

// The log is shared by all tests, so its state is reset here, and it is stopped before the desktop
// goes. The static client handle is cleared because it would otherwise name a window of a desktop
// that is gone.
void WinTest::TearDown() {
    log().Stop();
    log().RecordClient(false);
    desktop.reset();
    frameClient = nullptr;
}

HWND WinTest::CreatePlain(DWORD style, int x, int y, int width, int height, HWND parent) {
    return CreateWindowExA(0, "Plain", "plain", style, x, y, width, height, parent, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

HWND WinTest::CreateFrame() {
    HWND frame =
        CreateWindowExA(0, "Frame", "Kazmo Clip Converter", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                        nullptr, GetModuleHandleA(nullptr), nullptr);
    // WM_CREATE is handled inside CreateWindowExA, so the handle is already set here.
    client = frameClient;
    ShowWindow(frame, SW_SHOWNORMAL);
    UpdateWindow(frame);
    return frame;
}

HWND WinTest::CreateChild(const char* title) {
    return CreateWindowExA(WS_EX_MDICHILD, "Child", title, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, client, nullptr, GetModuleHandleA(nullptr),
                           nullptr);
}
