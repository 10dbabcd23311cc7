// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/gdi_api.h"
#include "win/message_api.h"
#include "win/message_crackers.h"
#include "win/system_api.h"
#include "win/window_api.h"
#include "win/windows/builtin_classes.h"
#include "win/windows/window_internal.h"

// The static control: text, frames and rectangles, and icons.

namespace {

// Draws text, a filled rectangle, a frame or an icon, chosen by the type bits of the window's
// style, and keeps the icon handle in a StaticState made at WM_NCCREATE. An icon control loads its
// icon at WM_CREATE from the window's name, or is given one by STM_SETICON; either way FitToIcon
// then resizes the control. Paint asks the parent for a background brush before it draws.
struct StaticState : ControlState {
    HICON icon = nullptr;
};

StaticState* StateOf(HWND control) {
    Window* window = LookUpWindow(control);
    return window ? dynamic_cast<StaticState*>(window->control.get()) : nullptr;
}

// A missing or empty name gives null, which leaves the control without an icon and at its own
// size.
HICON IconFromText(HINSTANCE instance, const char* text) {
    if (!text || !text[0]) return nullptr;
    return LoadIconA(instance, text);  // "#101" or a name
}

// An icon control takes the icon's size.
void FitToIcon(HWND control, HICON icon) {
    if (!icon) return;
    // The size comes from the system metrics, not from the icon itself; the flags keep the
    // position, the stacking order and the activation as they are.
    SetWindowPos(control, nullptr, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Paint(HWND control) {
    Window* window = LookUpWindow(control);
    if (!window) return;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(control, &paint);
    RECT client;
    GetClientRect(control, &client);
    DWORD type = window->style & SS_TYPEMASK;
    // Asked before any drawing, because the parent's handler may also set the text colour in `dc`,
    // which the text case below keeps for an enabled control. A null answer falls back to the
    // button face.
    HBRUSH background = reinterpret_cast<HBRUSH>(SendMessageA(window->parent, WM_CTLCOLORSTATIC,
                                                              reinterpret_cast<WPARAM>(dc),
                                                              reinterpret_cast<LPARAM>(control)));
    if (!background) background = GetSysColorBrush(COLOR_BTNFACE);
    switch (type) {
        // The three rectangle types cover the whole client area with a system colour, so the
        // parent's brush goes unused.
        case SS_BLACKRECT:
            FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
            break;
        case SS_GRAYRECT:
            FillRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
            break;
        case SS_WHITERECT:
            FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
            break;
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME: {
            FillRect(dc, &client, background);
            int color = type == SS_BLACKFRAME  ? COLOR_WINDOWFRAME
                        : type == SS_GRAYFRAME ? COLOR_BTNSHADOW
                                               : COLOR_WINDOW;
            FrameRect(dc, &client, GetSysColorBrush(color));
            break;
        }
        case SS_ICON:
            FillRect(dc, &client, background);
            if (StaticState* state = StateOf(control); state && state->icon)
                DrawIcon(dc, 0, 0, state->icon);
            break;
        default: {
            FillRect(dc, &client, background);
            if (Window* w = LookUpWindow(control); w && w->font)
                SelectObject(dc, AsGdiObject(w->font));
            SetBkMode(dc, TRANSPARENT);
            // Long text wraps between words, and "&" underlines the next letter unless SS_NOPREFIX
            // is set. Types other than SS_CENTER and SS_RIGHT add no alignment and so draw from
            // the left.
            UINT format = DT_WORDBREAK | ((window->style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
            if (type == SS_CENTER) format |= DT_CENTER;
            if (type == SS_RIGHT) format |= DT_RIGHT;
            std::string text = LookUpWindow(control)->text;
            // Set after WM_CTLCOLORSTATIC, so that grey wins over a colour the parent chose.
            if (!IsWindowEnabled(control)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
            DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &client, format);
            break;
        }
    }
    EndPaint(control, &paint);
}

}  // namespace

LRESULT StaticControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = LookUpWindow(control);
    if (!window) return 0;
    switch (message) {
        case WM_NCCREATE: {
            // Has to exist before WM_CREATE and the icon messages, which use the result of StateOf
            // without a test.
            window->control = std::make_unique<StaticState>();
            // A sunken static has a one-pixel edge around its client area.
            if (window->style & SS_SUNKEN) {
                // The edge bit is set before FitSurface is called, so that the call sees the
                // window with its edge.
                window->exStyle |= WS_EX_STATICEDGE;
                FitSurface(*window);
            }
            return DefWindowProcA(control, message, wParam, lParam);
        }
        case WM_CREATE:
            if ((window->style & SS_TYPEMASK) == SS_ICON) {
                // For an icon control the name in the creation data is the icon's resource name,
                // not a caption, and `hInstance` is the module it is loaded from.
                const auto* create = PointerFromLParam<const CREATESTRUCTA>(lParam);
                HICON icon = IconFromText(create ? create->hInstance : nullptr,
                                          create ? create->lpszName : nullptr);
                StateOf(control)->icon = icon;
                FitToIcon(control, icon);
            }
            return 0;
        case WM_SETTEXT: {
            // The text of an icon control is no caption, so new text is reported as accepted but
            // neither stored nor drawn.
            if ((window->style & SS_TYPEMASK) == SS_ICON) return TRUE;
            LRESULT result = DefWindowProcA(control, message, wParam, lParam);
            InvalidateRect(control, nullptr, TRUE);
            return result;
        }
        case STM_SETICON: {
            StaticState* state = StateOf(control);
            // The previous handle goes back to the sender; the control destroys neither icon, so a
            // sender that made one still has to free it.
            HICON old = state->icon;
            state->icon = HandleFromWParam<HICON>(wParam);
            // A null handle removes the icon but leaves the control's size alone.
            FitToIcon(control, state->icon);
            InvalidateRect(control, nullptr, TRUE);
            return reinterpret_cast<LRESULT>(old);
        }
        case STM_GETICON:
            return reinterpret_cast<LRESULT>(StateOf(control)->icon);
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_ERASEBKGND:
            // Each branch of Paint fills the client area, so erasing it first would only add
            // flicker.
            return 1;
        case WM_PAINT:
            Paint(control);
            return 0;
        case WM_ENABLE:
            // The text colour depends on the enabled state, so a change needs a repaint.
            InvalidateRect(control, nullptr, TRUE);
            return 0;
        default:
            return DefWindowProcA(control, message, wParam, lParam);
    }
}
