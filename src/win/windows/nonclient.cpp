// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/system_api.h"
#include "win/win_messages.h"
#include "win/windows/window_internal.h"
#include "win/windows/window_system.h"

// The non-client area: where the caption, its boxes, the menu bar and the
// sizing border lie, and what a point there hits.

namespace {

// Works out where the parts of a window's frame lie and turns a screen point into a hit code.
// LayoutCaption supplies the caption geometry in coordinates relative to the window's top left
// corner; GetWindowCaptionLayout hands it out by handle, and DefaultHitTest tests a point against
// it together with the scroll bar layouts. Right and bottom edges are excluded throughout, so an
// empty rectangle, which is how an absent part is expressed, contains no point.
bool Inside(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

}  // namespace

bool GetWindowCaptionLayout(HWND handle, WindowCaptionLayout* layout) {
    Window* window = LookUpWindow(handle);
    if (window == nullptr || layout == nullptr) return false;
    *layout = LayoutCaption(*window);
    return true;
}

CaptionLayout LayoutCaption(const Window& window) {
    CaptionLayout layout;
    // The frame is as thick on every side; the caption and menu bar lie
    // inside it at the top.
    int frame = NonClientInsetsFor(window.style, window.exStyle, false).left;
    int width = RectWidth(window.rect);
    int captionHeight = GetSystemMetrics(SM_CYCAPTION);
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be set; a plain bordered
    // window has just one of them.
    if ((window.style & WS_CAPTION) == WS_CAPTION) {
        layout.caption = {frame, frame, width - frame, frame + captionHeight};
        int boxWidth = GetSystemMetrics(SM_CXSIZE) - 2;
        int boxTop = layout.caption.top + 2;
        int boxBottom = layout.caption.bottom - 2;
        int right = layout.caption.right - 2;
        if (window.style & WS_SYSMENU) {
            layout.closeBox = {right - boxWidth, boxTop, right, boxBottom};
            // The boxes are placed from right to left, with a gap of 2 after the close box. With a
            // caption ending at 196 and a box width of 16, close spans 178 to 194, maximize 160 to
            // 176 and minimize 144 to 160. Without a maximize box, minimize takes its place.
            right -= boxWidth + 2;
            layout.systemMenu = {layout.caption.left + 1, boxTop,
                                 layout.caption.left + 1 + GetSystemMetrics(SM_CXSMICON),
                                 boxBottom};
        }
        if (window.style & WS_MAXIMIZEBOX) {
            layout.maximizeBox = {right - boxWidth, boxTop, right, boxBottom};
            right -= boxWidth;
        }
        if (window.style & WS_MINIMIZEBOX)
            layout.minimizeBox = {right - boxWidth, boxTop, right, boxBottom};
    }
    if (!(window.style & WS_CHILD) && window.menu) {
        // Without a caption its bottom is 0, and the menu bar then starts right below the frame.
        int top = layout.caption.bottom ? layout.caption.bottom : frame;
        layout.menuBar = {frame, top, width - frame, top + GetSystemMetrics(SM_CYMENU)};
    }
    return layout;
}

LRESULT DefaultHitTest(const Window& window, POINT screen) {
    RECT outer = WindowRectOnScreen(window);
    if (!Inside(outer, screen)) return HTNOWHERE;
    POINT point{screen.x - outer.left, screen.y - outer.top};
    Insets insets = NonClientInsets(window);
    int width = RectWidth(outer);
    int height = RectHeight(outer);
    RECT client{insets.left, insets.top, width - insets.right, height - insets.bottom};
    if (Inside(client, point)) return HTCLIENT;
    if (Inside(LayoutScrollBar(window, SB_VERT).bar, point)) return HTVSCROLL;
    if (Inside(LayoutScrollBar(window, SB_HORZ).bar, point)) return HTHSCROLL;
    CaptionLayout layout = LayoutCaption(window);
    // The boxes lie inside the caption, so they must be tested before it or each would report
    // HTCAPTION.
    if (Inside(layout.closeBox, point)) return HTCLOSE;
    if (Inside(layout.maximizeBox, point)) return HTMAXBUTTON;
    if (Inside(layout.minimizeBox, point)) return HTMINBUTTON;
    if (Inside(layout.systemMenu, point)) return HTSYSMENU;
    if (Inside(layout.caption, point)) return HTCAPTION;
    if (Inside(layout.menuBar, point)) return HTMENU;
    if ((window.style & WS_THICKFRAME) && !(window.style & WS_MINIMIZE) && !window.maximized) {
        int frame = GetSystemMetrics(SM_CXFRAME);
        int grip = GetSystemMetrics(SM_CXSIZE);
        bool left = point.x < frame, right = point.x >= width - frame;
        bool top = point.y < frame, bottom = point.y >= height - frame;
        bool nearLeft = point.x < grip, nearRight = point.x >= width - grip;
        bool nearTop = point.y < grip, nearBottom = point.y >= height - grip;
        // Corners reach further along the edge than the frame is thick. With a frame of 4 and a
        // grip of 18, the point (10, 2) is HTTOPLEFT while (30, 2) is HTTOP.
        if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
        if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
        if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
        if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
    }
    // What is left is the frame of a window that can't be sized, or the square between two scroll
    // bars.
    return HTBORDER;
}
