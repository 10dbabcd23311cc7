// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>

#include "win/win_types.h"

class QPainter;
class QWidget;

// Draws a top-level window's client area as the layer holds it: the
// window's own surface, then every visible child in z-order, bottom first,
// each clipped to its parent's client area. MDI children get their frame
// and caption bar from Qt's style, with the boxes exactly where the layer's
// hit testing finds them; the layer's controls are drawn by the style
// (PaintControl); everything else shows the surface its window painted.
void PaintClientArea(QPainter& painter, HWND root, const QWidget& styleSource);

// The rectangles of a captioned window's caption bar and its boxes, in
// coordinates of the window's outer rectangle, as the layer lays them out
// for its hit testing.
struct CaptionBoxes {
    QRect caption;
    QRect closeBox;
    QRect maximizeBox;
    QRect minimizeBox;
    QRect systemMenu;
};
CaptionBoxes CaptionBoxesOf(HWND window);

// The client area's top-left corner of `window` in screen coordinates.
QPoint ClientOriginOnScreen(HWND window);
