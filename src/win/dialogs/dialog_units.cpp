// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/dialogs/dialog_units.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <cmath>

std::string InstalledFaceFor(const std::string& faceName) {
    // The dialog faces of the platform are proportional sans-serif faces
    // with a tall x-height; DejaVu Sans is the installed face of that class.
    if (faceName.empty() || faceName == "MS Sans Serif" || faceName == "MS Shell Dlg" ||
        faceName == "MS Shell Dlg 2" || faceName == "System" || faceName == "Tahoma" ||
        faceName == "Microsoft Sans Serif")
        return "DejaVu Sans";
    return faceName;
}

int PixelSizeForPoints(int pointSize) {
    return static_cast<int>(std::lround(pointSize * 96.0 / 72.0));
}

DialogBaseUnits MeasureDialogBaseUnits(const std::string& faceName, int pointSize) {
    if (!QGuiApplication::instance()) return DialogBaseUnits{6, 13};  // no fonts without one
    QFont font(QString::fromStdString(InstalledFaceFor(faceName)));
    font.setPixelSize(PixelSizeForPoints(pointSize));
    QFontMetrics metrics(font);
    int alphabet = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average of the 52 letters, rounded to the nearest pixel.
    return DialogBaseUnits{(alphabet / 26 + 1) / 2, metrics.height()};
}

int DialogUnitsToPixelsX(int units, const DialogBaseUnits& base) {
    return static_cast<int>(std::lround(static_cast<double>(units) * base.x / 4.0));
}

int DialogUnitsToPixelsY(int units, const DialogBaseUnits& base) {
    return static_cast<int>(std::lround(static_cast<double>(units) * base.y / 8.0));
}
