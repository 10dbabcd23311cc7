// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

#include "support/gui_application.h"
#include "win/dialogs/dialog_units.h"

// Dialog units and the font that stands in for the templates' font.

namespace {

TEST(DialogUnits, TheTemplateFontMapsToAnInstalledFaceAtItsPixelSize) {
    EXPECT_EQ(InstalledFaceFor("MS Sans Serif"), "DejaVu Sans");
    EXPECT_EQ(InstalledFaceFor("MS Shell Dlg"), "DejaVu Sans");
    EXPECT_EQ(InstalledFaceFor("Courier New"), "Courier New");
    // At 96 pixels to the inch and 72 points, 8 points make 10.67 pixels and 10 make 13.33,
    // rounded to 11 and 13.
    EXPECT_EQ(PixelSizeForPoints(8), 11);
    EXPECT_EQ(PixelSizeForPoints(10), 13);
}

TEST(DialogUnits, BaseUnitsAreTheFontsAverageWidthAndHeight) {
    // Qt needs its application object before fonts can be measured.
    EnsureGuiApplication();
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    ASSERT_EQ(QFontMetrics(font).height() > 0, true);
    DialogBaseUnits base = MeasureDialogBaseUnits("MS Sans Serif", 8);
    QFontMetrics metrics(font);
    double average =
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0;
    // The base unit is a whole number and the average is not, so rounding may put them up to half
    // a pixel apart.
    EXPECT_NEAR(base.x, average, 0.5);
    EXPECT_EQ(base.y, metrics.height());
    // Of the same metrics class as the original: a few pixels wide, about
    // a dozen high.
    EXPECT_GE(base.x, 5);
    EXPECT_LE(base.x, 8);
    EXPECT_GE(base.y, 12);
    EXPECT_LE(base.y, 15);
}

TEST(DialogUnits, ConversionRoundsToTheNearestPixel) {
    struct Row {
        int units;
        int x;
        int y;
    };
    const DialogBaseUnits base{6, 13};
    // Across, a unit is a quarter of the base width; down, an eighth of the base height. So 3
    // units give 4.5, rounded to 5, and 4.875, also 5. Halves go away from zero, as -3 shows with
    // -4.5 becoming -5.
    const Row rows[] = {
        {0, 0, 0},   {1, 2, 2},    {3, 5, 5},       {4, 6, 7},
        {8, 12, 13}, {33, 50, 54}, {273, 410, 444}, {-3, -5, -5},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(DialogUnitsToPixelsX(row.units, base), row.x) << row.units;
        EXPECT_EQ(DialogUnitsToPixelsY(row.units, base), row.y) << row.units;
    }
}

}  // namespace
