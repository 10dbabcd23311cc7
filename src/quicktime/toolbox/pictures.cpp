// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/toolbox/pictures.h"

#include <QImage>
#include <QPainter>

#include "quicktime/base/four_char_code.h"
#include "quicktime/resources/resource_files.h"

// Looks up picture resources and paints them, decoded by Qt and scaled to the box, into the
// current port's pixels, then reports the changed area to the port.
PicHandle GetPicture(std::int16_t id) { return GetResource(FOUR_CC("PICT"), id); }

void DrawPicture(PicHandle picture, const Rect* box) {
    if (!IsHandleValid(picture) || EmptyRect(box)) return;
    GrafPtr port = nullptr;
    GetPort(&port);
    QImage* pixels = GetPortPixels(port);
    if (pixels == nullptr) return;
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(*picture),
                            static_cast<int>(GetHandleSize(picture))))
        return;
    const QRect target = ToQRect(*box);
    QPainter painter(pixels);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    // The painter has to finish before the port is told of the change.
    painter.end();
    // The box may reach past the port's edges, so only the part on the pixels is reported.
    PortChanged(port, target.intersected(pixels->rect()));
}
