// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Dialog units. A template's positions are in units of a quarter of the
// font's average character width and an eighth of its height. The fonts
// templates name are mapped to installed faces of the same metrics class
// ("MS Sans Serif" and "MS Shell Dlg" to DejaVu Sans), at the pixel size a
// 96-dpi screen gives the point size.

struct DialogBaseUnits {
    int x = 0;  // average character width, pixels
    int y = 0;  // character height, pixels
};

// The installed face that stands in for `faceName`.
std::string InstalledFaceFor(const std::string& faceName);

// Pixel size of a font of `pointSize` points on a 96-dpi screen.
int PixelSizeForPoints(int pointSize);

// The base units of a font, measured with QFontMetrics (needs a
// QGuiApplication): height of the font, and the average width of the 52
// letters rounded as the platform does.
DialogBaseUnits MeasureDialogBaseUnits(const std::string& faceName, int pointSize);

// Dialog units to pixels, rounded to the nearest as MulDiv does.
int DialogUnitsToPixelsX(int units, const DialogBaseUnits& base);
int DialogUnitsToPixelsY(int units, const DialogBaseUnits& base);
