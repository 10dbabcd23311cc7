// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "win/qt/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "cut_off_texts.h"
#include "win/qt/mnemonics.h"
#include "win/qt/test_application.h"

namespace {

using Kind = ExporterSetting::Kind;

// Holds one question with a setting of each kind. Each test queues its answer with
// AnswerNextModal, then runs the dialog, which blocks until that answer presses a button; a test
// may change question_ first, as it is made anew for each.
class SettingsDialogTest : public testing::Test {
  protected:
    void SetUp() override { EnsureTestApplication(); }

    // The last three numbers are minimum, maximum and current value. For the rate that is 1 to 60,
    // now 15; a choice's current value is an index, so 0 means "H.264", and a flag's is 0 or 1.
    ExporterSettingsQuestion question_{
        "MPEG-4",
        {{"codec", "Video format", Kind::kChoice, {"H.264", "MPEG-4 Video"}, 0, 0, 0},
         {"rate", "Frame rate", Kind::kNumber, {}, 1, 60, 15},
         {"sound", "Sound", Kind::kFlag, {}, 0, 0, 1}}};
};

void Press(QWidget* dialog, QDialogButtonBox::StandardButton which) {
    ChildNamed<QDialogButtonBox>(dialog, "buttons")->button(which)->click();
}

TEST_F(SettingsDialogTest, OkReturnsThePersonsValuesInOrder) {
    // Queued before the dialog opens, since the call below does not return until the dialog is
    // closed.
    AnswerNextModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "MPEG-4 Settings");
        ChildNamed<QComboBox>(dialog, "codec")->setCurrentIndex(1);
        // Beyond its range the number stops at the maximum.
        ChildNamed<QSpinBox>(dialog, "rate")->setValue(75);
        ChildNamed<QCheckBox>(dialog, "sound")->setChecked(false);
        Press(dialog, QDialogButtonBox::Ok);
    });
    const ExporterSettingsReply reply = RunExporterSettingsDialog(nullptr, question_);
    EXPECT_TRUE(reply.confirmed);
    // One number per setting, in the question's order: index 1 for the codec, 75 held at 60 for
    // the rate, 0 for the unticked box.
    EXPECT_EQ(reply.values, (std::vector<int>{1, 60, 0}));
}

TEST_F(SettingsDialogTest, ShowsTheCurrentValuesAndCancelConfirmsNothing) {
    AnswerNextModal([](QWidget* dialog) {
        EXPECT_EQ(ChildNamed<QComboBox>(dialog, "codec")->currentText(), "H.264");
        EXPECT_EQ(ChildNamed<QSpinBox>(dialog, "rate")->value(), 15);
        EXPECT_TRUE(ChildNamed<QCheckBox>(dialog, "sound")->isChecked());
        // An edit before Cancel shows that changed values are dropped too, not just untouched
        // ones.
        ChildNamed<QSpinBox>(dialog, "rate")->setValue(30);
        Press(dialog, QDialogButtonBox::Cancel);
    });
    const ExporterSettingsReply reply = RunExporterSettingsDialog(nullptr, question_);
    EXPECT_FALSE(reply.confirmed);
    EXPECT_TRUE(reply.values.empty());
}

TEST_F(SettingsDialogTest, LabelsEndInAColonWithAMnemonicEachAndTheTitleFits) {
    // A name this long makes the title, not the fields, decide how wide the dialog must be.
    question_.exporterName = "Movie to MPEG-4 (ISO Media, with hint tracks for streaming)";
    // This label brings its own colon, which must not be doubled. Its F is already taken by "Frame
    // rate", so the mnemonic moves on to the r.
    question_.settings.push_back(
        {"size", "Frame size:", Kind::kChoice, {"320 × 240", "Current"}, 0, 0, 0});
    // Filled inside the answer and checked after it, when the dialog is already closed.
    std::vector<std::string> labels;
    std::vector<std::string> cut;
    int width = 0;
    int titleWidth = 0;
    AnswerNextModal([&](QWidget* dialog) {
        for (QLabel* label : dialog->findChildren<QLabel*>())
            labels.push_back(label->text().toStdString() + " -> " +
                             (label->buddy() ? label->buddy()->objectName().toStdString() : ""));
        // A check box carries its own text and has no QLabel beside it, so the loop above does not
        // meet it.
        labels.push_back(ChildNamed<QCheckBox>(dialog, "sound")->text().toStdString());
        cut = CutOffTexts(dialog);
        width = dialog->width();
        titleWidth = dialog->fontMetrics().horizontalAdvance(dialog->windowTitle());
        Press(dialog, QDialogButtonBox::Cancel);
    });
    (void)RunExporterSettingsDialog(nullptr, question_);
    EXPECT_EQ(labels, (std::vector<std::string>{"&Video format: -> codec", "&Frame rate: -> rate",
                                                "F&rame size: -> size", "&Sound"}));
    EXPECT_TRUE(cut.empty()) << testing::PrintToString(cut);
    EXPECT_GT(width, titleWidth) << "a title bar could not show the exporter's whole name";
}

struct MnemonicCase {
    const char* name;
    const char* label;
    const char* taken;
    const char* expected;
    const char* takenAfter;
};

class MnemonicTest : public testing::TestWithParam<MnemonicCase> {};

TEST_P(MnemonicTest, GoesOnTheFirstFreeLetter) {
    // WithMnemonic reads the letters in use from this string and adds the one it picks, so both
    // the result and the string are checked.
    QString taken = GetParam().taken;
    EXPECT_EQ(WithMnemonic(GetParam().label, taken).toStdString(), GetParam().expected);
    EXPECT_EQ(taken.toStdString(), GetParam().takenAfter);
}

// With "qu" taken, "Quality:" skips Q and u and marks the a, leaving "qua". In "R&D codec" the
// ampersand is doubled to stay text and the D gets its own, hence three in a row. With no letter
// free, label and taken letters stay as they were.
INSTANTIATE_TEST_SUITE_P(
    Labels, MnemonicTest,
    testing::Values(MnemonicCase{"FirstLetter", "Quality:", "", "&Quality:", "q"},
                    MnemonicCase{"TakenLettersSkipped", "Quality:", "qu", "Qu&ality:", "qua"},
                    MnemonicCase{"AmpersandStaysText", "R&D codec", "r", "R&&&D codec", "rd"},
                    MnemonicCase{"NoLetterFree", "ab:", "ab", "ab:", "ab"},
                    MnemonicCase{"DigitsCount", "2 pass", "", "&2 pass", "2"}),
    [](const testing::TestParamInfo<MnemonicCase>& info) { return info.param.name; });

TEST(FieldLabel, EndsInOneColon) {
    EXPECT_EQ(FieldLabel("Frame rate").toStdString(), "Frame rate:");
    // Spaces at both ends, the space before the colons and the surplus colon all go.
    EXPECT_EQ(FieldLabel(" Frame rate :: ").toStdString(), "Frame rate:");
}

}  // namespace
