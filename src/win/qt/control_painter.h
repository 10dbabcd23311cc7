// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

#include "win/desktop.h"

class QPainter;
class QWidget;

// Draws one of the layer's controls with Qt's style from its look as the
// layer holds it: static text in the control's font, static frames and
// rectangles, push buttons and progress bars. `client` is the control's
// client rectangle on the painter. Answers false for what the style has no
// picture of (icons, windows of the program's own classes): those show the
// surface their window painted.
bool PaintControl(QPainter& painter, const ControlLook& look, const QRect& client,
                  const QWidget& styleSource);
