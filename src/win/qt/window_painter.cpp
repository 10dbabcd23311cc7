// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/window_painter.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <string>
#include <vector>

#include "win/desktop.h"
#include "win/qt/control_painter.h"
#include "win/qt/qt_text.h"
#include "win/system_api.h"
#include "win/window_api.h"

namespace {

// Draws a root window's client area and, recursively, its visible descendants, taking frames,
// captions, scroll bars and controls from a widget's style and palette. PaintClientArea draws the
// root's surface, then passes its children bottom first to PaintWindow, which draws a frame or
// edge, the scroll bars and the content, and then descends into that window's own children.
// Everything is drawn in root client coordinates: screen rectangles have the root's client origin
// subtracted, while caption boxes and scroll bar parts are shifted by their window's outer corner.
// No state is kept between calls; each paint asks the layer again.
DWORD StyleOf(HWND window) { return DWORD(GetWindowLongA(window, GWL_STYLE)); }
DWORD ExStyleOf(HWND window) { return DWORD(GetWindowLongA(window, GWL_EXSTYLE)); }

// RECT's right and bottom lie outside the rectangle, but the QRect corner constructor includes
// both corners, hence the - 1: left 10 and right 30 give a width of 20.
QRect ToQRect(const RECT& rect) {
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

// The window's text, read without a message: no window procedure runs
// while the screen is painted.
std::string TextOf(HWND window) {
    ControlLook look;
    return GetControlLook(window, &look) ? look.text : std::string();
}

// Children in z-order, bottom first (GetWindow answers the top one first).
std::vector<HWND> ChildrenBottomFirst(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    // Copying through reverse iterators turns the order round: siblings A above B come out as B,
    // A, so A is painted last and covers B.
    return {children.rbegin(), children.rend()};
}

// A captioned window is drawn active as WM_NCACTIVATE last told it: the
// active MDI child while its frame is the active window.
bool IsActiveChild(HWND child) {
    ControlLook look;
    return GetControlLook(child, &look) && look.captionActive;
}

QIcon::Mode IconMode(bool enabled) { return enabled ? QIcon::Normal : QIcon::Disabled; }

// Draws in layers: background, style frame, title bar, then each box on top of the bar. The order
// matters, since each step paints over the one before.
void PaintCaptionedFrame(QPainter& painter, HWND window, const QRect& outer,
                         const QWidget& styleSource) {
    QStyle* style = styleSource.style();
    const bool active = IsActiveChild(window);
    QPalette palette = styleSource.palette();
    // The colour group is set on a local copy, so calls such as palette.window() below follow this
    // window's active state and the widget keeps its own.
    palette.setCurrentColorGroup(active ? QPalette::Active : QPalette::Inactive);
    painter.fillRect(outer, palette.window());

    QStyleOptionFrame frame;
    frame.initFrom(&styleSource);
    frame.rect = outer;
    frame.palette = palette;
    frame.lineWidth = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    // Replaces the state initFrom took from the widget, which describes the widget's activity and
    // not that of the window being drawn.
    frame.state = active ? (QStyle::State_Active | QStyle::State_Enabled) : QStyle::State_Enabled;
    style->drawPrimitive(QStyle::PE_FrameWindow, &frame, &painter, &styleSource);

    const CaptionBoxes boxes = CaptionBoxesOf(window);
    // Without a caption rectangle, also the result when the layout query fails, the window keeps
    // its frame but gets neither title bar nor boxes.
    if (boxes.caption.isEmpty()) return;
    const QPoint at = outer.topLeft();
    QStyleOptionTitleBar bar;
    bar.initFrom(&styleSource);
    bar.rect = boxes.caption.translated(at);
    bar.palette = palette;
    bar.text = QtText(TextOf(window));
    // Only the label is requested from the style. Its own buttons would sit where the style wants
    // them, not at the layer's hit-test rectangles, so paintBox draws them.
    bar.subControls = QStyle::SC_TitleBarLabel;
    bar.titleBarFlags = Qt::SubWindow | Qt::WindowTitleHint;
    // Styles read the active look from either flag of the title bar's state.
    bar.titleBarState =
        active ? int(Qt::WindowActive) | int(QStyle::State_Active) : int(Qt::WindowNoState);
    if (IsIconic(window)) bar.titleBarState |= Qt::WindowMinimized;
    bar.state = active ? (QStyle::State_Active | QStyle::State_Enabled) : QStyle::State_Enabled;
    style->drawComplexControl(QStyle::CC_TitleBar, &bar, &painter, &styleSource);

    const bool enabled = IsWindowEnabled(window) != FALSE;
    auto paintBox = [&](const QRect& box, QStyle::StandardPixmap picture) {
        // A box with an empty rectangle is skipped, so the calls below need no test of their own.
        if (box.isEmpty()) return;
        QStyleOptionButton button;
        button.initFrom(&styleSource);
        button.rect = box.translated(at);
        button.state =
            QStyle::State_Raised | (enabled ? QStyle::State_Enabled : QStyle::State_None);
        style->drawPrimitive(QStyle::PE_PanelButtonTool, &button, &painter, &styleSource);
        style->standardIcon(picture, &button, &styleSource)
            .paint(&painter, button.rect.adjusted(1, 1, -1, -1), Qt::AlignCenter,
                   IconMode(enabled));
    };
    paintBox(boxes.closeBox, QStyle::SP_TitleBarCloseButton);
    // A maximized window shows the restore picture here, and a minimized one shows it in the
    // minimize box, because the box then leads back to the normal size.
    paintBox(boxes.maximizeBox,
             IsZoomed(window) ? QStyle::SP_TitleBarNormalButton : QStyle::SP_TitleBarMaxButton);
    paintBox(boxes.minimizeBox,
             IsIconic(window) ? QStyle::SP_TitleBarNormalButton : QStyle::SP_TitleBarMinButton);
    if (!boxes.systemMenu.isEmpty()) {
        styleSource.windowIcon().paint(&painter, boxes.systemMenu.translated(at));
    }
}

void PaintEdge(QPainter& painter, const QRect& outer, const QRect& client,
               const QWidget& styleSource, bool sunken) {
    QStyleOptionFrame frame;
    frame.initFrom(&styleSource);
    frame.rect = outer;
    // The gap between the outer and client left edges serves as the border width: 10 and 12 give
    // 2. It is at least 1 even when the left edges coincide.
    frame.lineWidth = std::max(1, client.left() - outer.left());
    frame.state = QStyle::State_Enabled | (sunken ? QStyle::State_Sunken : QStyle::State_Raised);
    styleSource.style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, &styleSource);
}

// Takes a RECT relative to `at`. Passing a width and height needs no - 1, unlike the corner form
// in ToQRect, and an all-zero RECT becomes an empty QRect.
QRect FromRect(const RECT& rect, QPoint at) {
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top)
        .translated(at);
}

// A scroll bar in the style's colours, each part exactly where the layer's
// hit testing finds it: the arrows and the thumb as raised buttons on the
// groove.
void PaintScrollBar(QPainter& painter, HWND window, int bar, QPoint at,
                    const QWidget& styleSource) {
    ScrollBarLayout layout;
    if (!GetScrollBarLayout(window, bar, &layout)) return;
    const QRect groove = FromRect(layout.bar, at);
    if (groove.isEmpty()) return;
    QStyle* style = styleSource.style();
    const QPalette& palette = styleSource.palette();
    // The track a dithered light grey, the thumb and arrows raised on it.
    painter.fillRect(groove, palette.light());
    // The pattern covers only part of the pixels, so the solid light fill must come first to show
    // through the gaps.
    painter.fillRect(groove, QBrush(palette.mid().color(), Qt::Dense4Pattern));
    auto button = [&](const RECT& part, QStyle::PrimitiveElement arrow) {
        const QRect rect = FromRect(part, at);
        if (rect.isEmpty()) return;
        QStyleOption option;
        option.initFrom(&styleSource);
        option.rect = rect;
        option.state = QStyle::State_Enabled | QStyle::State_Raised;
        painter.fillRect(rect, palette.button());
        style->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, &styleSource);
        painter.setPen(palette.dark().color());
        // A one-pixel outline extends one pixel past the given width and height, so both shrink by
        // 1 to keep the line inside the part.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        // PE_CustomBase stands for "no arrow" here; the thumb passes it and stays a plain button.
        if (arrow != QStyle::PE_CustomBase) {
            // Three pixels of margin on each side: a 16 x 16 button gets a 10 x 10 arrow.
            option.rect = rect.adjusted(3, 3, -3, -3);
            style->drawPrimitive(arrow, &option, &painter, &styleSource);
        }
    };
    button(layout.lowArrow,
           layout.vertical ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowLeft);
    button(layout.highArrow,
           layout.vertical ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowRight);
    button(layout.thumb, QStyle::PE_CustomBase);
}

void PaintScrollBars(QPainter& painter, HWND window, const QRect& outer,
                     const QWidget& styleSource) {
    ScrollBarLayout horizontal;
    ScrollBarLayout vertical;
    // Both layouts are needed, as the corner is computed from the edges of both bars. If either
    // query fails, neither bar is drawn.
    if (!GetScrollBarLayout(window, SB_HORZ, &horizontal) ||
        !GetScrollBarLayout(window, SB_VERT, &vertical))
        return;
    PaintScrollBar(painter, window, SB_HORZ, outer.topLeft(), styleSource);
    PaintScrollBar(painter, window, SB_VERT, outer.topLeft(), styleSource);
    // The corner between two bars.
    if (horizontal.bar.right > horizontal.bar.left && vertical.bar.bottom > vertical.bar.top)
        painter.fillRect(FromRect({vertical.bar.left, horizontal.bar.top, vertical.bar.right,
                                   horizontal.bar.bottom},
                                  outer.topLeft()),
                         styleSource.palette().window());
}

// Copies the surface unscaled to the client's corner; without a surface, whatever was painted
// below stays visible.
void PaintSurface(QPainter& painter, HWND window, const QRect& client) {
    const QImage* surface = WindowSurface(window);
    if (surface && !surface->isNull()) painter.drawImage(client.topLeft(), *surface);
}

// `origin`: the root's client origin on the screen; `clip`: where the
// window may draw, in root client coordinates.
void PaintWindow(QPainter& painter, HWND window, QPoint origin, const QRect& clip,
                 const QWidget& styleSource) {
    // Returning here also leaves out the descendants, so a visible child of a hidden window is not
    // drawn.
    if (!(StyleOf(window) & WS_VISIBLE)) return;
    RECT outerOnScreen{};
    RECT clientRect{};
    if (!GetWindowRect(window, &outerOnScreen) || !GetClientRect(window, &clientRect)) return;
    // From screen to root client coordinates: with the origin at (100, 80), a window at (130, 120)
    // lands at (30, 40).
    const QRect outer = ToQRect(outerOnScreen).translated(-origin);
    const QRect client =
        QRect(ClientOriginOnScreen(window) - origin, QSize(clientRect.right, clientRect.bottom));
    const QRect visibleOuter = outer & clip;
    if (visibleOuter.isEmpty()) return;

    painter.save();
    // setClipRect replaces the painter's clip instead of narrowing it, so the rectangle must
    // already be intersected with the ancestors' clip.
    painter.setClipRect(visibleOuter);
    const DWORD style = StyleOf(window);
    // WS_CAPTION consists of two bits, one of them WS_BORDER. Comparing against the whole mask
    // keeps a window with just a border out of the caption branch.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        PaintCaptionedFrame(painter, window, outer, styleSource);
    } else if (outer != client) {
        const DWORD ex = ExStyleOf(window);
        PaintEdge(painter, outer, client, styleSource,
                  (ex & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) || (style & SS_SUNKEN));
    }
    if (style & (WS_HSCROLL | WS_VSCROLL)) PaintScrollBars(painter, window, outer, styleSource);
    const QRect visibleClient = client & clip;
    if (!visibleClient.isEmpty()) {
        painter.setClipRect(visibleClient);
        ControlLook look;
        // The surface is the fallback in two cases: the window has no control look, or
        // PaintControl declines to draw it.
        if (!GetControlLook(window, &look) || !PaintControl(painter, look, client, styleSource))
            PaintSurface(painter, window, client);
        // Restored before descending, since each child saves and clips for itself. Children
        // receive visibleClient, so the clip can only shrink with depth.
        painter.restore();
        for (HWND child : ChildrenBottomFirst(window))
            PaintWindow(painter, child, origin, visibleClient, styleSource);
        return;
    }
    // Reached only when no part of the client area is visible; it balances the save above, as the
    // restore before the children does on the other path.
    painter.restore();
}

}  // namespace

QPoint ClientOriginOnScreen(HWND window) {
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return {origin.x, origin.y};
}

CaptionBoxes CaptionBoxesOf(HWND window) {
    CaptionBoxes boxes;
    WindowCaptionLayout layout{};
    // On failure every rectangle stays empty, which PaintCaptionedFrame reads as no caption and no
    // boxes.
    if (!GetWindowCaptionLayout(window, &layout)) return boxes;
    auto rect = [](const RECT& r) {
        return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    };
    boxes.caption = rect(layout.caption);
    boxes.closeBox = rect(layout.closeBox);
    boxes.maximizeBox = rect(layout.maximizeBox);
    boxes.minimizeBox = rect(layout.minimizeBox);
    boxes.systemMenu = rect(layout.systemMenu);
    return boxes;
}

void PaintClientArea(QPainter& painter, HWND root, const QWidget& styleSource) {
    RECT clientRect{};
    if (!GetClientRect(root, &clientRect)) return;
    // A client rectangle starts at (0, 0), so right and bottom are directly its width and height.
    const QRect client(0, 0, clientRect.right, clientRect.bottom);
    painter.save();
    painter.setClipRect(client);
    // The root gets its surface only: no frame, scroll bars or control look are drawn for it here.
    PaintSurface(painter, root, client);
    painter.restore();
    const QPoint origin = ClientOriginOnScreen(root);
    for (HWND child : ChildrenBottomFirst(root))
        PaintWindow(painter, child, origin, client, styleSource);
}
