#include <gtest/gtest.h>

#include "win/qt/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>

#include "win/qt/test_application.h"

namespace {

using Kind = ExporterSetting::Kind;

class SettingsDialogTest : public testing::Test {
  protected:
    void SetUp() override { EnsureTestApplication(); }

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
    EXPECT_EQ(reply.values, (std::vector<int>{1, 60, 0}));
}

TEST_F(SettingsDialogTest, ShowsTheCurrentValuesAndCancelConfirmsNothing) {
    AnswerNextModal([](QWidget* dialog) {
        EXPECT_EQ(ChildNamed<QComboBox>(dialog, "codec")->currentText(), "H.264");
        EXPECT_EQ(ChildNamed<QSpinBox>(dialog, "rate")->value(), 15);
        EXPECT_TRUE(ChildNamed<QCheckBox>(dialog, "sound")->isChecked());
        ChildNamed<QSpinBox>(dialog, "rate")->setValue(30);
        Press(dialog, QDialogButtonBox::Cancel);
    });
    const ExporterSettingsReply reply = RunExporterSettingsDialog(nullptr, question_);
    EXPECT_FALSE(reply.confirmed);
    EXPECT_TRUE(reply.values.empty());
}

}  // namespace
