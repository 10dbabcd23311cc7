// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QPainter>

#include "win/desktop.h"
#include "win/window_api.h"
#include "win/windows/window_internal.h"

// What a person sees of a window: the surfaces of it and its children put
// together, with plain frames and caption bars.

namespace {

// Puts a window's picture together by recursion: Compose draws the frame, lays the window's
// surface over the client area, then does the same for each visible child inside it.
// ComposeWindowImage starts this at the top-left of a fresh image. The surface functions hand out
// the very images that are composed here, and ReportSurfaceDrawn tells the display that pixels in
// one have changed.
QColor ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

QRect ToQRect(const RECT& rect) {
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// An MDI child counts as active when its parent names it as the active child; other windows are
// compared with the active window.
bool IsActiveLooking(const Window& window) {
    if (IsMdiChild(window)) return ActiveMdiChild(window.parent) == window.handle;
    return GetActiveWindow() == window.handle;
}

void DrawFrame(QPainter& painter, const Window& window, const QRect& outer) {
    Insets insets = NonClientInsets(window);
    if (insets.left == 0 && insets.top == 0) return;
    painter.fillRect(outer, ToQColor(SystemColor(COLOR_BTNFACE)));
    // An edge style takes precedence over a plain border. Shadow at the top and left with
    // highlight at the bottom and right makes the window look sunken.
    if (window.exStyle & (WS_EX_STATICEDGE | WS_EX_CLIENTEDGE)) {
        painter.setPen(ToQColor(SystemColor(COLOR_BTNSHADOW)));
        painter.drawLine(outer.topLeft(), outer.topRight());
        painter.drawLine(outer.topLeft(), outer.bottomLeft());
        painter.setPen(ToQColor(SystemColor(COLOR_BTNHIGHLIGHT)));
        painter.drawLine(outer.bottomLeft(), outer.bottomRight());
        painter.drawLine(outer.topRight(), outer.bottomRight());
    } else if (window.style & (WS_BORDER | WS_THICKFRAME | WS_DLGFRAME)) {
        painter.setPen(ToQColor(SystemColor(COLOR_WINDOWFRAME)));
        // A one-pixel pen covers one pixel more than the rectangle's size each way, so a 100 by 50
        // window is outlined with a 99 by 49 rectangle.
        painter.drawRect(outer.adjusted(0, 0, -1, -1));
    }
    // The layout's rectangles are relative to the window's outer top-left, hence the translation
    // by `origin` before drawing. An empty rectangle means the part is absent.
    CaptionLayout layout = LayoutCaption(window);
    QPoint origin = outer.topLeft();
    if (layout.caption.right > layout.caption.left) {
        QRect caption = ToQRect(layout.caption).translated(origin);
        bool active = IsActiveLooking(window);
        painter.fillRect(
            caption, ToQColor(SystemColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION)));
        painter.setPen(ToQColor(SystemColor(COLOR_CAPTIONTEXT)));
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(11);
        painter.setFont(font);
        int textLeft = layout.systemMenu.right > layout.systemMenu.left
                           ? layout.systemMenu.right + 2
                           : layout.caption.left + 3;
        painter.drawText(QRect(origin.x() + textLeft, caption.top(), caption.right() - textLeft,
                               caption.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromLatin1(window.text.c_str()));
        // The pointers tell the boxes apart below: a cross closes, a low line minimises, and the
        // remaining one gets a rectangle.
        for (const RECT* box : {&layout.minimizeBox, &layout.maximizeBox, &layout.closeBox}) {
            if (box->right <= box->left) continue;
            QRect area = ToQRect(*box).translated(origin);
            painter.fillRect(area, ToQColor(SystemColor(COLOR_BTNFACE)));
            painter.setPen(Qt::black);
            QRect glyph = area.adjusted(4, 3, -4, -3);
            if (box == &layout.closeBox) {
                painter.drawLine(glyph.topLeft(), glyph.bottomRight());
                painter.drawLine(glyph.topRight(), glyph.bottomLeft());
            } else if (box == &layout.minimizeBox) {
                painter.drawLine(glyph.bottomLeft(), glyph.bottomRight());
            } else {
                painter.drawRect(glyph);
            }
        }
    }
    if (layout.menuBar.right > layout.menuBar.left)
        painter.fillRect(ToQRect(layout.menuBar).translated(origin),
                         ToQColor(SystemColor(COLOR_MENU)));
}

// Draws `window` with its outer top-left at `origin`, then its children.
void Compose(QPainter& painter, const Window& window, QPoint origin) {
    QRect outer(origin, QSize(RectWidth(window.rect), RectHeight(window.rect)));
    // Saved and restored around the whole window, so that the clips narrowed here do not cut off
    // the siblings drawn next.
    painter.save();
    painter.setClipRect(outer, Qt::IntersectClip);
    DrawFrame(painter, window, outer);
    Insets insets = NonClientInsets(window);
    QPoint clientOrigin = origin + QPoint(insets.left, insets.top);
    if (!window.surface.isNull()) painter.drawImage(clientOrigin, window.surface);
    // Narrowed only now, because the frame lies outside the client area. From here on children, at
    // any depth, cannot draw over this window's frame or beyond its surface.
    painter.setClipRect(QRect(clientOrigin, window.surface.size()), Qt::IntersectClip);
    // Children bottom first, so the top one is drawn last.
    for (auto it = window.children.rbegin(); it != window.children.rend(); ++it) {
        Window* child = LookUpWindow(*it);
        // Skipping a hidden child skips its whole subtree, even children that have WS_VISIBLE
        // themselves.
        if (!child || !(child->style & WS_VISIBLE)) continue;
        // A child's rectangle is relative to its parent's client area. With the parent at (0, 0),
        // insets of 4 and 23 and a child at (10, 10), the child's outer corner lands at (14, 33).
        Compose(painter, *child, clientOrigin + QPoint(child->rect.left, child->rect.top));
    }
    painter.restore();
}

}  // namespace

// The pointer leads into the window object, so it must not be kept past the window's life. An
// existing window may still have a null image.
const QImage* WindowSurface(HWND handle) {
    Window* window = LookUpWindow(handle);
    return window ? &window->surface : nullptr;
}

QImage* WindowSurfaceForDrawing(HWND handle) {
    Window* window = LookUpWindow(handle);
    return window ? &window->surface : nullptr;
}

void ReportSurfaceDrawn(HWND handle, const RECT& area) {
    WindowSystem* system = CurrentWindowSystem();
    if (system && LookUpWindow(handle)) system->display.SurfaceDrawn(handle, area);
}

// The window's own visibility is not tested, only that of its children. An unknown handle gives a
// null image.
QImage ComposeWindowImage(HWND handle) {
    Window* window = LookUpWindow(handle);
    if (!window) return {};
    // At least one pixel each way, since a QImage of zero size is null and cannot be painted on.
    QImage image(std::max(1, RectWidth(window->rect)), std::max(1, RectHeight(window->rect)),
                 QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::white);
    QPainter painter(&image);
    Compose(painter, *window, QPoint(0, 0));
    return image;
}
