// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cctype>
#include <cstring>

#include "win/gdi_api.h"
#include "win/menu_api.h"
#include "win/message_api.h"
#include "win/message_crackers.h"
#include "win/system_api.h"
#include "win/window_api.h"
#include "win/windows/window_internal.h"

// The default window procedure.

namespace {

// Supplies the behaviour a window gets for messages its own procedure passes on. DefWindowProcA
// looks the window up, switches on the message, and answers from the Window record or through a
// helper. Several defaults work by sending or posting further messages: a position change becomes
// WM_MOVE and WM_SIZE, a double-click on the caption becomes WM_SYSCOMMAND, and SC_CLOSE becomes
// WM_CLOSE. A sent message can destroy the window, which is why ReportPositionChange and the
// WM_SETCURSOR case look the record up again after one.
LRESULT SetText(Window& window, LPARAM lParam) {
    const char* text = PointerFromLParam<const char>(lParam);
    window.text = text ? text : "";
    NotifyDisplay(window.handle, kWindowCaption);
    return TRUE;
}

// The size includes the terminating zero, but the returned count does not: a text of 10 characters
// read into a buffer of 4 copies 3 and returns 3. Size 0 is turned away first, because size - 1
// would wrap round to a huge count.
LRESULT GetText(const Window& window, WPARAM size, LPARAM lParam) {
    char* buffer = PointerFromLParam<char>(lParam);
    if (!buffer || size == 0) return 0;
    size_t count = std::min<size_t>(window.text.size(), size - 1);
    std::memcpy(buffer, window.text.data(), count);
    buffer[count] = '\0';
    return static_cast<LRESULT>(count);
}

// The answer 0 means nothing was erased: the class has no background, or BrushColor gives no
// colour for it.
LRESULT EraseBackground(HWND handle, Window& window, HDC dc) {
    HBRUSH brush = window.windowClass ? window.windowClass->background : nullptr;
    COLORREF color;
    if (!brush || !BrushColor(brush, color)) return 0;
    RECT client;
    GetClientRect(handle, &client);
    FillRect(dc, &client, brush);
    return 1;
}

// Keeps a resizable window's new size within its tracking limits.
void ApplyTrackingLimits(HWND handle, Window& window, WINDOWPOS& position) {
    if (position.flags & SWP_NOSIZE) return;
    if (window.style & WS_MINIMIZE) return;
    // Resizable here means having WS_THICKFRAME, or being neither a popup nor a child. Other
    // windows keep the size they asked for.
    if (!((window.style & WS_THICKFRAME) || !(window.style & (WS_POPUP | WS_CHILD)))) return;
    MINMAXINFO limits = QueryMinMaxInfo(handle);
    // A maximised window may reach the larger of the maximised size and the largest tracking size,
    // and no minimum is applied to it.
    if (window.maximized) {
        position.cx =
            std::min<int>(position.cx, std::max(limits.ptMaxSize.x, limits.ptMaxTrackSize.x));
        position.cy =
            std::min<int>(position.cy, std::max(limits.ptMaxSize.y, limits.ptMaxTrackSize.y));
        return;
    }
    // The minimum is applied last, so it wins if the limits conflict: with a maximum of 150 and a
    // minimum of 200, a request for 180 becomes 150 and then 200.
    position.cx =
        std::max<int>(std::min<int>(position.cx, limits.ptMaxTrackSize.x), limits.ptMinTrackSize.x);
    position.cy =
        std::max<int>(std::min<int>(position.cy, limits.ptMaxTrackSize.y), limits.ptMinTrackSize.y);
}

void ReportPositionChange(HWND handle, const WINDOWPOS& position) {
    Window* window = LookUpWindow(handle);
    if (!window) return;
    RECT client = ClientRectInParent(*window);
    // The client origin travels as two 16-bit words, so a left edge of -10 is sent as 0xFFF6 and
    // has to be read back as a signed value.
    if (!(position.flags & SWP_NOCLIENTMOVE))
        SendMessageA(handle, WM_MOVE, 0,
                     MAKELPARAM(static_cast<WORD>(client.left), static_cast<WORD>(client.top)));
    // The WM_MOVE handler may have destroyed the window, so the earlier pointer cannot be used for
    // the size step.
    window = LookUpWindow(handle);
    if (!window) return;
    if (!(position.flags & SWP_NOCLIENTSIZE)) {
        WPARAM type = (window->style & WS_MINIMIZE) ? SIZE_MINIMIZED
                      : window->maximized           ? SIZE_MAXIMIZED
                                                    : SIZE_RESTORED;
        // A minimised window reports no client size.
        LPARAM size = type == SIZE_MINIMIZED ? 0
                                             : MAKELPARAM(static_cast<WORD>(RectWidth(client)),
                                                          static_cast<WORD>(RectHeight(client)));
        SendMessageA(handle, WM_SIZE, type, size);
    }
}

void BeginTracking(HWND handle, Window& window, LRESULT hit, LPARAM lParam) {
    WindowSystem* system = CurrentWindowSystem();
    // The sizing hit codes run without a gap from HTLEFT (10) to HTBOTTOMRIGHT (17), so one range
    // test covers the four edges and the four corners.
    bool sizing = hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
    bool moving = hit == HTCAPTION;
    bool box = hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON;
    if (!sizing && !moving && !box) return;
    // A maximised window is neither dragged nor sized, but presses on its caption buttons are
    // still tracked.
    if ((moving || sizing) && (window.maximized)) return;
    if (sizing && !(window.style & WS_THICKFRAME)) return;
    system->tracking.window = handle;
    system->tracking.hit = hit;
    system->tracking.start = PointFromLParam(lParam);
    system->tracking.startRect = window.rect;
    system->tracking.active = true;
    // Sent last, so the handler finds the tracking state complete. A press on a caption button
    // does not send it.
    if (moving || sizing) SendMessageA(handle, WM_ENTERSIZEMOVE, 0, 0);
}

// The popup of the bar whose title has `letter` as its mnemonic; -1 for
// none.
int PopupWithMnemonic(HMENU bar, char letter) {
    // std::tolower is undefined for negative values other than EOF, and an accented letter can be
    // negative where char is signed, hence the casts through unsigned char.
    const char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        char text[256] = {};
        GetMenuStringA(bar, static_cast<UINT>(i), text, static_cast<int>(sizeof text),
                       MF_BYPOSITION);
        // Only the first mnemonic of a title counts. In "A&&B &File" the pair "&&" is stepped
        // over, then "&F" is compared as 'f' and the scan of this title ends. The at[1] test keeps
        // a lone '&' at the end from being taken as a mnemonic.
        for (const char* at = text; *at && at[1]; ++at) {
            if (*at != '&') continue;
            if (at[1] == '&') {
                ++at;  // "&&" shows an ampersand
                continue;
            }
            if (std::tolower(static_cast<unsigned char>(at[1])) == wanted) return i;
            break;
        }
    }
    return -1;
}

// SC_KEYMENU: a child hands it to its top-level window, whose menu bar the
// display then works from the keyboard: the bar itself (lParam 0) or the
// popup of the mnemonic typed with Alt. A mnemonic no popup has beeps.
void EnterMenuBarByKey(HWND handle, LPARAM key) {
    Window* window = LookUpWindow(handle);
    if (!window) return;
    if (window->style & WS_CHILD) {
        Window* top = TopLevelOf(window);
        if (top && top->handle != handle) SendMessageA(top->handle, WM_SYSCOMMAND, SC_KEYMENU, key);
        return;
    }
    HMENU bar = GetMenu(handle);
    if (!bar || GetMenuItemCount(bar) <= 0 || !IsWindowEnabled(handle)) return;
    // The index stays -1 when no letter was typed, which asks the display for the bar itself and
    // not one of its popups.
    int index = -1;
    if (key != 0) {
        index = PopupWithMnemonic(bar, static_cast<char>(key));
        if (index < 0) {
            MessageBeep(0);
            return;
        }
    }
    CurrentWindowSystem()->display.EnterMenuBar(handle, index);
}

}  // namespace

LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowSystem* system = CurrentWindowSystem();
    Window* window = LookUpWindow(handle);
    // Both pointers are non-null below this point; a message for a window that no longer exists is
    // answered with 0.
    if (!system || !window) return 0;
    switch (message) {
        case WM_NCCREATE: {
            const auto* create = PointerFromLParam<const CREATESTRUCTA>(lParam);
            // The name can be a resource ordinal packed into the pointer. Reading that as a string
            // would follow an invalid address, so such a name leaves the text alone.
            if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName))
                window->text = create->lpszName;
            return TRUE;
        }
        case WM_SETTEXT:
            return SetText(*window, lParam);
        case WM_GETTEXT:
            return GetText(*window, wParam, lParam);
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(window->text.size());
        case WM_CLOSE:
            DestroyWindow(handle);
            return 0;
        // The BeginPaint and EndPaint pair draws nothing of its own but marks the window as
        // painted. Without it the update region would remain and WM_PAINT would keep coming.
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(handle, &paint);
            EndPaint(handle, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return EraseBackground(handle, *window, HandleFromWParam<HDC>(wParam));
        case WM_WINDOWPOSCHANGING:
            if (auto* position = PointerFromLParam<WINDOWPOS>(lParam))
                ApplyTrackingLimits(handle, *window, *position);
            return 0;
        case WM_WINDOWPOSCHANGED:
            if (const auto* position = PointerFromLParam<const WINDOWPOS>(lParam))
                ReportPositionChange(handle, *position);
            return 0;
        case WM_ACTIVATE:
            if (IsActivating(wParam) && !(window->style & WS_MINIMIZE)) {
                HWND focus = GetFocus();
                // Focus already on the window or on one of its descendants is left where it is, so
                // activation does not pull it out of a control.
                if (focus != handle && !IsChild(handle, focus)) SetFocus(handle);
            }
            return 0;
        case WM_NCACTIVATE:
            // The caption is drawn in the active or the inactive colours.
            window->captionActive = wParam != FALSE;
            NotifyDisplay(handle, kWindowActivation);
            return TRUE;
        case WM_MOUSEACTIVATE:
            // A child asks its parent first, and a non-zero answer from there is final. When the
            // parent uses this default too, the question climbs on to the next ancestor.
            if ((window->style & WS_CHILD) && window->parent) {
                LRESULT answer = SendMessageA(window->parent, WM_MOUSEACTIVATE, wParam, lParam);
                if (answer) return answer;
            }
            return MA_ACTIVATE;
        case WM_SETCURSOR: {
            // The parent may set the cursor first; its non-zero answer stops the child from
            // replacing it.
            if ((window->style & WS_CHILD) && window->parent &&
                SendMessageA(window->parent, WM_SETCURSOR, wParam, lParam))
                return TRUE;
            window = LookUpWindow(handle);
            if (!window) return FALSE;
            // Inside the client area the class cursor is used, and FALSE says there is none.
            // Elsewhere in the window the arrow is set.
            if (CrackHit(lParam).hitTest == HTCLIENT) {
                if (window->windowClass && window->windowClass->cursor) {
                    SetCursor(window->windowClass->cursor);
                    return TRUE;
                }
                return FALSE;
            }
            SetCursor(LoadCursorA(nullptr, IDC_ARROW));
            return TRUE;
        }
        case WM_NCHITTEST:
            return DefaultHitTest(*window, PointFromLParam(lParam));
        case WM_NCLBUTTONDOWN:
            // Scroll bars have a tracking routine of their own; BeginTracking takes captions,
            // borders and caption buttons and ignores other hits.
            if (HitTestOf(wParam) == HTHSCROLL || HitTestOf(wParam) == HTVSCROLL)
                BeginScrollBarTracking(handle, HitTestOf(wParam), PointFromLParam(lParam));
            else
                BeginTracking(handle, *window, HitTestOf(wParam), lParam);
            return 0;
        case WM_NCLBUTTONDBLCLK:
            // Posted and not sent, so the double-click is fully handled before the window changes
            // its state.
            if (HitTestOf(wParam) == HTCAPTION && (window->style & WS_MAXIMIZEBOX))
                PostMessageA(handle, WM_SYSCOMMAND, window->maximized ? SC_RESTORE : SC_MAXIMIZE,
                             lParam);
            return 0;
        case WM_SYSCOMMAND:
            switch (SystemCommandOf(wParam)) {
                case SC_CLOSE:
                    SendMessageA(handle, WM_CLOSE, 0, 0);
                    return 0;
                case SC_MINIMIZE:
                    ShowWindow(handle, SW_MINIMIZE);
                    return 0;
                case SC_MAXIMIZE:
                    ShowWindow(handle, SW_SHOWMAXIMIZED);
                    return 0;
                case SC_RESTORE:
                    ShowWindow(handle, SW_RESTORE);
                    return 0;
                case SC_KEYMENU:
                    EnterMenuBarByKey(handle, lParam);
                    return 0;
                default:
                    return 0;
            }
        case WM_KEYUP:
        case WM_SYSKEYUP:
            // Releasing Alt or F10 enters the menu bar only while menuKeyPending is set. The flag
            // is cleared before the send, so a further key release handled during it does not
            // enter the bar again.
            if (const UINT key = CrackKey(wParam, lParam).virtualKey;
                (key == UINT(VK_MENU) || key == UINT(VK_F10)) && system->menuKeyPending) {
                system->menuKeyPending = false;
                SendMessageA(handle, WM_SYSCOMMAND, SC_KEYMENU, 0);
            }
            return 0;
        // Tab and Escape (0x1B) are not treated as mnemonics. Zero is left out as well, because
        // SC_KEYMENU with lParam 0 means the bar itself.
        case WM_SYSCHAR:
            // Alt and a letter: the menu bar's popup with that mnemonic.
            if ((HIWORD(lParam) & KF_ALTDOWN) && wParam && wParam != '\t' && wParam != 0x1B)
                SendMessageA(handle, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
            return 0;
        case WM_SYSKEYDOWN:
            if (const KeyParams key = CrackKey(wParam, lParam);
                key.virtualKey == static_cast<UINT>(VK_F4) && key.altDown) {
                // Alt+F4 pressed in a child closes its top-level window, not the child. The
                // command is posted, so the key message returns before closing begins.
                Window* top = TopLevelOf(window);
                PostMessageA(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
            return 0;
        // The text background and the returned brush use the same colour, so text does not stand
        // in a box of another shade.
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORDLG: {
            HDC dc = HandleFromWParam<HDC>(wParam);
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        case WM_SETFONT:
            window->font = HandleFromWParam<HFONT>(wParam);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(window->font);
        // The previous handle goes back to the caller; nothing here destroys it.
        case WM_SETICON: {
            HICON old = window->icon;
            window->icon = HandleFromLParam<HICON>(lParam);
            return reinterpret_cast<LRESULT>(old);
        }
        case WM_GETICON:
            return reinterpret_cast<LRESULT>(window->icon);
        default:
            return 0;
    }
}
