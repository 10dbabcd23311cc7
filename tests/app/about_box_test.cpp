// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The About box's texts: what they say (the version line, the licence and
// where to turn in place of a web address or mail box, the year and holder
// of the rights), and that each stays on its one line in the face the
// dialog is drawn with, inside the dialog.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <string>
#include <vector>

#include "resources/app_resources.h"
#include "resources/program_version.h"
#include "support/gui_application.h"
#include "win/dialog_api.h"
#include "win/dialogs/dialog_units.h"
#include "win/win_styles.h"

namespace {

const DialogTemplate& AboutBox() {
    return ApplicationResources().dialogs.at(ResourceName::FromId(kAboutDialogId));
}

std::vector<std::string> StaticTexts(const DialogTemplate& dialog) {
    std::vector<std::string> texts;
    for (const DialogItemTemplate& item : dialog.items)
        if (item.className == kStaticClass && (item.style & SS_TYPEMASK) == SS_LEFT)
            texts.push_back(item.text);
    return texts;
}

TEST(AboutBox, SaysTheVersionTheLicenceTheRightsAndWhereToTurn) {
    const std::vector<std::string> texts = StaticTexts(AboutBox());
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Kazmo Clip Converter v1.0");
    EXPECT_NE(texts[1].find("GPL 3 or later"), std::string::npos) << texts[1];
    EXPECT_NE(texts[2].find("--help"), std::string::npos) << texts[2];
    // Appended piece by piece: GCC 12 misreads a chain of string additions
    // here as a read past the first piece (-Warray-bounds).
    std::string rights = "(c) ";
    rights.append(kCopyrightYear).append(" The Kazmo Clip Converter authors");
    EXPECT_EQ(texts[3], rights);
    // The program has no web address or mail box: none is made up.
    for (const std::string& text : texts) {
        EXPECT_EQ(text.find("example"), std::string::npos) << text;
        EXPECT_EQ(text.find('@'), std::string::npos) << text;
        EXPECT_EQ(text.find("www."), std::string::npos) << text;
    }
}

TEST(AboutBox, EveryTextFitsOnItsLineInsideTheDialog) {
    EnsureGuiApplication();
    const DialogTemplate& dialog = AboutBox();
    const DialogBaseUnits base = MeasureDialogBaseUnits(dialog.fontName, dialog.pointSize);
    QFont font(QString::fromStdString(InstalledFaceFor(dialog.fontName)));
    font.setPixelSize(PixelSizeForPoints(dialog.pointSize));
    const QFontMetrics metrics(font);
    for (const DialogItemTemplate& item : dialog.items) {
        EXPECT_GE(item.x, 0) << item.text;
        EXPECT_LE(item.x + item.cx, dialog.cx) << item.text;
        EXPECT_LE(item.y + item.cy, dialog.cy) << item.text;
        if (item.className != kStaticClass || (item.style & SS_TYPEMASK) != SS_LEFT) continue;
        const int room = DialogUnitsToPixelsX(item.cx, base);
        EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(item.text)), room)
            << item.text << " in " << item.cx << " dialog units";
    }
}

}  // namespace
