// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QPainter>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "win/message_api.h"
#include "win/system_api.h"
#include "win/window_api.h"
#include "win/windows/window_internal.h"

// Rectangles, coordinate mapping and the non-client area.

int RectWidth(const RECT& rect) { return rect.right - rect.left; }
int RectHeight(const RECT& rect) { return rect.bottom - rect.top; }

// The frame styles are tested thickest first and only one of them counts, then the edge styles add
// to it. The same horizontal metric serves all four sides. Scroll bars are left out because they
// depend on a live window; NonClientInsets adds them. With a frame of 4, a caption of 20 and a
// menu of 19, the top is 43 and the other sides are 4.
Insets NonClientInsetsFor(DWORD style, DWORD exStyle, bool hasMenuBar) {
    Insets insets;
    int frame = 0;
    if (style & WS_THICKFRAME)
        frame = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        frame = GetSystemMetrics(SM_CXBORDER);
    if (exStyle & WS_EX_CLIENTEDGE) frame += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE) frame += GetSystemMetrics(SM_CXBORDER);
    insets.left = insets.right = insets.top = insets.bottom = frame;
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be set; a plain
    // non-zero test would give a caption to a window that merely has a border.
    if ((style & WS_CAPTION) == WS_CAPTION) insets.top += GetSystemMetrics(SM_CYCAPTION);
    if (hasMenuBar) insets.top += GetSystemMetrics(SM_CYMENU);
    return insets;
}

// The menu bar counts only for a window that is neither a child nor an MDI client. Scroll bars are
// counted by what ScrollBarShown answers, not by the style bits, so the client area changes
// whenever that answer does.
Insets NonClientInsets(const Window& window) {
    const DWORD style = window.style;
    Insets insets =
        NonClientInsetsFor(style & ~(WS_VSCROLL | WS_HSCROLL), window.exStyle,
                           !(style & WS_CHILD) && window.menu != nullptr && !IsMdiClient(window));
    if (ScrollBarShown(window, SB_VERT)) insets.right += GetSystemMetrics(SM_CXVSCROLL);
    if (ScrollBarShown(window, SB_HORZ)) insets.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return insets;
}

RECT ClientRectInParent(const Window& window) {
    Insets insets = NonClientInsets(window);
    RECT client{window.rect.left + insets.left, window.rect.top + insets.top,
                window.rect.right - insets.right, window.rect.bottom - insets.bottom};
    // A window smaller than its own insets gets an empty client area, not an inverted one. Ten
    // pixels wide with insets of 8 on each side gives left 8 and right 2, so right becomes 8 and
    // the width 0.
    if (client.right < client.left) client.right = client.left;
    if (client.bottom < client.top) client.bottom = client.top;
    return client;
}

// Climbs the parent chain, adding each ancestor's client offset, so the chain must have no loops.
// A child at 10,10 without a frame, in a top-level window at 100,100 with insets of 4 and 24, has
// its origin at 114,134. A parent that can't be looked up ends the climb.
POINT ClientOriginOnScreen(const Window& window) {
    RECT client = ClientRectInParent(window);
    POINT origin{client.left, client.top};
    if (window.parent) {
        if (Window* parent = LookUpWindow(window.parent)) {
            POINT parentOrigin = ClientOriginOnScreen(*parent);
            origin.x += parentOrigin.x;
            origin.y += parentOrigin.y;
        }
    }
    return origin;
}

RECT WindowRectOnScreen(const Window& window) {
    RECT rect = window.rect;
    if (window.parent) {
        if (Window* parent = LookUpWindow(window.parent)) {
            // A child's rectangle is relative to its parent's client area, so the parent's client
            // origin is added, not its outer corner. Both corners move by the same amount, which
            // keeps the size.
            POINT origin = ClientOriginOnScreen(*parent);
            rect.left += origin.x;
            rect.right += origin.x;
            rect.top += origin.y;
            rect.bottom += origin.y;
        }
    }
    return rect;
}

namespace {

// A surface whose rows hold the width rounded up to 32 pixels and start on
// 64-byte boundaries, with 64 bytes past the last row: movie pictures are
// converted straight into it with vector writes that run past a row's
// last pixel.
void FreeSurfaceMemory(void* data) { std::free(data); }

// Returns a null image when the size is empty, the stride would not fit QImage's int, or memory
// runs out. A width of 100 rounds up to 128 pixels, a stride of 512 bytes; ten rows then take 5120
// bytes plus the 64 spare ones.
QImage NewSurface(QSize size) {
    constexpr std::size_t kAlign = 64;
    constexpr std::size_t kRowPixels = 32;
    constexpr std::size_t kBytesPerPixel = 4;
    if (size.isEmpty()) return QImage(size, QImage::Format_RGB32);
    const std::size_t width = std::size_t(size.width());
    const std::size_t stride =
        ((width + kRowPixels - 1) / kRowPixels * kRowPixels * kBytesPerPixel + kAlign - 1) /
        kAlign * kAlign;
    if (stride > std::size_t(INT_MAX)) return {};
    const std::size_t bytes = stride * std::size_t(size.height()) + kAlign;
    // aligned_alloc wants a size that is a multiple of the alignment, hence the rounding.
    void* data = std::aligned_alloc(kAlign, (bytes + kAlign - 1) / kAlign * kAlign);
    if (data == nullptr) return {};
    std::memset(data, 0, bytes);
    QImage surface(static_cast<uchar*>(data), size.width(), size.height(), int(stride),
                   QImage::Format_RGB32, FreeSurfaceMemory, data);
    // A null image has not taken over the buffer, so it is freed here. Otherwise FreeSurfaceMemory
    // runs when the last image sharing the buffer goes.
    if (surface.isNull()) std::free(data);
    return surface;
}

}  // namespace

void FitSurface(Window& window) {
    RECT client = ClientRectInParent(window);
    QSize size(std::max(0, RectWidth(client)), std::max(0, RectHeight(client)));
    // An unchanged size keeps the surface and its pixels, so calling this after every position
    // change costs little.
    if (window.surface.size() == size) return;
    QImage surface = NewSurface(size);
    surface.fill(Qt::white);
    if (!window.surface.isNull() && !size.isEmpty()) {
        // The old picture stays anchored at the top left: growth shows white, shrinking crops. The
        // painter ends with this block, before the surface it draws on is moved into the window.
        QPainter painter(&surface);
        painter.drawImage(0, 0, window.surface);
    }
    window.surface = std::move(surface);
}

// The region is taken from the surface, so FitSurface must run first after a resize. A pending
// erase is kept even when this call does not ask for one.
void InvalidateAll(Window& window, bool erase) {
    if (window.surface.isNull()) return;
    window.updateRegion = QRegion(0, 0, window.surface.width(), window.surface.height());
    window.erasePending = window.erasePending || erase;
}

BOOL GetWindowRect(HWND handle, RECT* rect) {
    Window* window = LookUpWindow(handle);
    if (!window || !rect) return FALSE;
    *rect = WindowRectOnScreen(*window);
    return TRUE;
}

BOOL GetClientRect(HWND handle, RECT* rect) {
    Window* window = LookUpWindow(handle);
    if (!window || !rect) return FALSE;
    RECT client = ClientRectInParent(*window);
    *rect = {0, 0, RectWidth(client), RectHeight(client)};
    return TRUE;
}

// Grows a wanted client rectangle to the outer one. With a frame of 4 and a caption of 20, {0, 0,
// 100, 50} becomes {-4, -24, 104, 54}. No room is made for scroll bars, even if the style has
// them.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL hasMenu, DWORD exStyle) {
    if (!rect) return FALSE;
    Insets insets = NonClientInsetsFor(style, exStyle, hasMenu != FALSE);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL ClientToScreen(HWND handle, POINT* point) {
    Window* window = LookUpWindow(handle);
    if (!window || !point) return FALSE;
    POINT origin = ClientOriginOnScreen(*window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND handle, POINT* point) {
    Window* window = LookUpWindow(handle);
    if (!window || !point) return FALSE;
    POINT origin = ClientOriginOnScreen(*window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT fromOrigin, toOrigin;
    if (from) {
        Window* window = LookUpWindow(from);
        if (!window) return 0;
        fromOrigin = ClientOriginOnScreen(*window);
    }
    if (to) {
        Window* window = LookUpWindow(to);
        if (!window) return 0;
        toOrigin = ClientOriginOnScreen(*window);
    }
    // Going through the screen adds one origin and takes off the other. From an origin of 100,50
    // to one of 30,20 the offset is 70,30, so the point 5,5 becomes 75,35.
    int dx = fromOrigin.x - toOrigin.x;
    int dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Each offset is cut to 16 bits, so a caller must read the halves as signed. A result of 0
    // means either no offset or an unknown window.
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

MINMAXINFO QueryMinMaxInfo(HWND handle) {
    MINMAXINFO limits;
    Window* window = LookUpWindow(handle);
    if (!window) return limits;
    // The defaults: maximised to fill the parent's client area (the desktop
    // for a top-level window) with the frame outside it.
    RECT area;
    if (window->parent) {
        GetClientRect(window->parent, &area);
    } else {
        area = CurrentWindowSystem()->desktopRect;
        area = {0, 0, RectWidth(area), RectHeight(area)};
    }
    Insets insets = NonClientInsets(*window);
    if (IsMdiChild(*window)) {
        // A maximised MDI child's caption lies outside its client too; the
        // frame's menu bar and caption stand in for it.
        limits.ptMaxSize = {RectWidth(area) + insets.left + insets.right,
                            RectHeight(area) + insets.top + insets.bottom};
        limits.ptMaxPosition = {-insets.left, -insets.top};
    } else {
        // The left inset is the bare frame, while the top also holds caption and menu, which must
        // stay visible when maximised. On a 1920 by 1080 desktop a frame of 4 gives 1928 by 1088
        // at -4,-4.
        int frameX = insets.left;
        int frameY = insets.left;
        limits.ptMaxSize = {RectWidth(area) + 2 * frameX, RectHeight(area) + 2 * frameY};
        limits.ptMaxPosition = {-frameX, -frameY};
    }
    limits.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    limits.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    // The window's procedure may change the limits in place. It may also destroy the window, so
    // nothing after this uses `window`, and callers must look the handle up again.
    SendMessageA(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    return limits;
}
