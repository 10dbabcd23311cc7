// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/progress_window_resources.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "quicktime/resources/built_in_resources.h"
#include "quicktime/toolbox/dialog_template.h"

namespace {

// Builds the progress window's resources in memory and registers them with the engine: a dialog
// template, a string list of operation names and a PNG picture drawn with Qt.
// RegisterProgressWindowResources has each one built and passes it on under its type code and
// number. The dialog sets aside a user item of exactly the picture's size, so the two have to
// change together.
DialogDescription ProgressDialog() {
    DialogDescription d;
    // Rect takes top, left, bottom, right: 400 − 80 gives the width and 206 − 80 the height.
    d.bounds = Rect{80, 80, 206, 400};  // 320 × 126 at (80, 80)
    d.title = "Progress";
    // An item's number is its place in this list, counted from 1, so the order must match the item
    // constants in the header: Stop is 1, the picture's item 3, the time's item 5.
    d.items = {
        {ctrlItem + btnCtrl, Rect{94, 232, 116, 304}, "Stop"},
        {ctrlItem + resCtrl, Rect{66, 92, 82, 304}, ""},
        {userItem, Rect{14, 14, 62, 78}, ""},  // 64 × 48, the picture's size
        {statText, Rect{14, 92, 32, 304}, "Working"},
        {userItem + itemDisable, Rect{38, 92, 56, 304}, ""},
    };
    return d;
}

// A strip of film over a landscape: the program's own drawing.
std::vector<std::uint8_t> ProgressPicture() {
    QImage image(64, 48, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 48);
    sky.setColorAt(0, QColor(70, 130, 220));
    sky.setColorAt(1, QColor(190, 220, 250));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 210, 60));
    painter.drawEllipse(QPoint(44, 18), 7, 7);
    painter.setBrush(QColor(60, 150, 70));
    // Reaches past the image on purpose: of y 30 to 70 just the part above 48 shows, which leaves
    // a rounded hill.
    painter.drawEllipse(QRect(-20, 30, 70, 40));
    painter.setBrush(QColor(40, 120, 55));
    painter.drawEllipse(QRect(24, 34, 60, 36));
    // Sprocket bands at the top and the bottom.
    painter.setBrush(QColor(30, 30, 30));
    painter.drawRect(0, 0, 64, 7);
    painter.drawRect(0, 41, 64, 7);
    painter.setBrush(QColor(235, 235, 235));
    // x runs 3, 11, 19 up to 59; the last hole ends at 63, inside the 64 pixels.
    for (int x = 3; x < 64; x += 8) {
        painter.drawRect(x, 2, 4, 3);
        painter.drawRect(x, 43, 4, 3);
    }
    // The painter has to let go of the image before it is saved.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::vector<std::uint8_t>(png.begin(), png.end());
}

}  // namespace

const std::vector<std::string>& OperationNames() {
    // Operation code n is entry n − 1, so code 11 is "Importing movie"; a new name in the middle
    // would shift the codes after it.
    static const std::vector<std::string> names = {
        "Flattening movie",
        "Inserting track segment",
        "Inserting movie segment",
        "Pasting",
        "Adding movie selection",
        "Copying",
        "Cutting",
        "Loading movie into memory",
        "Loading track into memory",
        "Loading media into memory",
        "Importing movie",
        "Exporting movie",
    };
    return names;
}

void RegisterProgressWindowResources() {
    RegisterBuiltInResource(FOUR_CC("DLOG"), kProgressDialogId,
                            WriteDialogTemplate(ProgressDialog()));
    RegisterBuiltInResource(FOUR_CC("STR#"), kOperationNamesListId,
                            MakeStringListResource(OperationNames()));
    RegisterBuiltInResource(FOUR_CC("PICT"), kProgressPictureId, ProgressPicture());
}
