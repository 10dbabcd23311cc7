// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/frame_window.h"

#include "shell/about_box.h"
#include "shell/command_line.h"
#include "shell/command_numbers.h"
#include "shell/command_routing.h"
#include "shell/file_drops.h"
#include "shell/menu_states.h"
#include "shell/quit.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "win/message_crackers.h"
#include "win/win32.h"

namespace {

// Its window menu would be the frame menu's fourth popup; MORVALEN has two,
// so the client has none.
constexpr int kWindowMenuPosition = 3;

void CreateMdiClient(HWND frame) {
    CLIENTCREATESTRUCT client{GetSubMenu(GetMenu(frame), kWindowMenuPosition), kFirstMdiChildId};
    // Created with no size, as DefFrameProcA fits the client to the frame when it gets the frame's
    // WM_SIZE.
    mdiClient = CreateWindowExA(0, "mdiclient", nullptr,
                                WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 0,
                                frame, reinterpret_cast<HMENU>(kMdiClientId), appInstance, &client);
}

// Every movie window, from the active one down the z-order. The next one
// is found before the current one is asked, as the current one may go; one
// that stays (a cancelled prompt) does not stop the walk.
void CloseEveryWindow() {
    HWND window = ActiveMovieWindow();
    while (window != nullptr) {
        HWND next = NextWindow(window);
        SendMessageA(window, WM_CLOSE, 0, 0);
        window = next;
    }
}

LRESULT HandleFrameCommand(HWND frame, WPARAM wParam, LPARAM lParam) {
    const UINT command = CommandIdOf(wParam);
    switch (command) {
        case kTileCommand:
            SendMessageA(mdiClient, WM_MDITILE, 0, 0);
            return 0;
        case kCascadeCommand:
            SendMessageA(mdiClient, WM_MDICASCADE, 0, 0);
            return 0;
        case kArrangeIconsCommand:
            SendMessageA(mdiClient, WM_MDIICONARRANGE, 0, 0);
            return 0;
        case kCloseAllCommand:
            CloseEveryWindow();
            return 0;
        case kAboutCommand:
            ShowAboutBox();
            return 0;
        case kNewCommand:
        case kOpenCommand:
        case kCloseCommand:
        case kQuitCommand:
            RouteFileCommand(nullptr, wParam);
            return 0;
        case kSaveCommand:
        case kSaveAsCommand:
            if (HWND active = ActiveMovieWindow(); IsWindow(active)) {
                SendMessageA(active, WM_COMMAND, wParam, lParam);
            }
            return 0;
        default:
            break;
    }
    HWND active = ActiveMovieWindow();
    if (IsWindow(active)) {
        SendMessageA(active, WM_COMMAND, wParam, lParam);
    } else if (active == nullptr) {
        (void)RouteApplicationCommand(wParam);  // the default procedure follows
    }
    return DefFrameProcA(frame, mdiClient, WM_COMMAND, wParam, lParam);
}

}  // namespace

LRESULT FrameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreateMdiClient(window);
            AdjustMenus(nullptr, GetMenu(window), 0);
            // Files dropped on the frame or any movie window come here.
            DragAcceptFiles(window, TRUE);
            if (mdiClient != nullptr) {
                ShowWindow(mdiClient, SW_SHOW);
            }
            return 0;
        case WM_DESTROY:
            ShutdownCleanup();
            PostQuitMessage(0);
            break;
        case WM_ACTIVATE:
            if (HWND active = ActiveMovieWindow(); IsWindow(active)) {
                SendMessageA(active, WM_ACTIVATE, wParam, lParam);
            }
            break;
        case WM_CLOSE:
            if (!quitting) {
                SendMessageA(window, WM_COMMAND, kQuitCommand, 0);
                return 0;
            }
            break;
        case WM_COMMAND:
            return HandleFrameCommand(window, wParam, lParam);
        case WM_INITMENU: {
            HMENU menu = HandleFromWParam<HMENU>(wParam);
            if (menu != GetMenu(window)) {
                return 1;
            }
            return AdjustMenus(ActiveMovieWindow(), menu, KeyModifiers());
        }
        case kOpenCommandLineFilesMessage:
            OpenCommandLineFiles();
            return 0;
        case WM_DROPFILES:
            OpenDroppedFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        default:
            break;
    }
    return DefFrameProcA(window, mdiClient, message, wParam, lParam);
}
