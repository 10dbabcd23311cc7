// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "win/qt/export_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

#include "cut_off_texts.h"
#include "support/scratch_folder.h"
#include "win/qt/test_application.h"

namespace {

// Drives the export dialog through real widgets and checks the reply it gives back. Each test
// first queues its answers with AnswerNextModal and only then calls RunExportDialog, because that
// call does not return until the dialog is closed. The queued callbacks run inside it and store
// what they see in locals of the test, which are compared afterwards. The rule for swapping a file
// name's extension is also tested on its own, from a table of paths and without a dialog.
class ExportDialogTest : public testing::Test {
  protected:
    void SetUp() override { EnsureTestApplication(); }

    // The returned question keeps the pointer to `optionsShown`, so the vector must outlive the
    // dialog run. The formats differ in their last flag: with index 0 chosen the options button is
    // disabled, with index 1 it is enabled.
    ExportQuestion Question(std::vector<int>* optionsShown) {
        ExportQuestion question;
        question.proposedPath = (folder_ / "walk.mov").string();
        question.formats = {{"Movie to QuickTime Movie", 0, ".mov", false},
                            {"Movie to MPEG-4", 0, ".mp4", true},
                            {"Movie to AVI", 0, ".avi", true}};
        // Records which format index the dialog asked options for, and answers true as if they had
        // been accepted.
        question.showOptions = [optionsShown](int format) {
            optionsShown->push_back(format);
            return true;
        };
        return question;
    }

    ScratchFolder folder_;
};

void PressSave(QWidget* dialog) {
    ChildNamed<QDialogButtonBox>(dialog, "buttons")->button(QDialogButtonBox::Save)->click();
}

// The dialog opens on format 0, so the first reading is false. Choosing index 1 turns it to true,
// the click on the options button records 1, and walk.mov becomes walk.mp4 in both the box and the
// reply.
TEST_F(ExportDialogTest, OptionsFollowTheFormatAndTheNameItsExtension) {
    std::vector<int> optionsShown;
    std::vector<bool> optionsEnabled;
    AnswerNextModal([&](QWidget* dialog) {
        auto* formats = ChildNamed<QComboBox>(dialog, "formats");
        auto* options = ChildNamed<QPushButton>(dialog, "options");
        optionsEnabled.push_back(options->isEnabled());
        formats->setCurrentIndex(1);
        optionsEnabled.push_back(options->isEnabled());
        options->click();
        // Read before Save is pressed, so this checks the box itself and the later check on the
        // reply covers what is returned.
        EXPECT_EQ(ChildNamed<QLineEdit>(dialog, "destination")->text().toStdString(),
                  (folder_ / "walk.mp4").string());
        PressSave(dialog);
    });
    const ExportReply reply = RunExportDialog(nullptr, Question(&optionsShown));
    EXPECT_EQ(optionsEnabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(optionsShown, std::vector<int>{1});
    EXPECT_TRUE(reply.chosen);
    EXPECT_EQ(reply.format, 1);
    EXPECT_EQ(reply.path, (folder_ / "walk.mp4").string());
}

// A movie with no name of its own is proposed as an extension alone: the
// box shows it as proposed, and another format changes only the extension.
TEST_F(ExportDialogTest, AProposedExtensionAloneGetsNoSecondOne) {
    std::vector<int> optionsShown;
    std::vector<std::string> shown;
    AnswerNextModal([&](QWidget* dialog) {
        auto* destination = ChildNamed<QLineEdit>(dialog, "destination");
        shown.push_back(destination->text().toStdString());
        ChildNamed<QComboBox>(dialog, "formats")->setCurrentIndex(1);
        shown.push_back(destination->text().toStdString());
        // Cancelling ends the run without any question about the destination, so only the two
        // texts matter.
        ChildNamed<QDialogButtonBox>(dialog, "buttons")->button(QDialogButtonBox::Cancel)->click();
    });
    ExportQuestion question = Question(&optionsShown);
    question.proposedPath = "E:/Clips/Win/.mov";
    EXPECT_FALSE(RunExportDialog(nullptr, question).chosen);
    EXPECT_EQ(shown, (std::vector<std::string>{"E:/Clips/Win/.mov", "E:/Clips/Win/.mp4"}));
}

// Four modals come up in turn: the export dialog, the replace question answered No, the export
// dialog again, and the question answered Yes. The answers are used in the order they were queued,
// so their order here is the order of the screens.
TEST_F(ExportDialogTest, AnExistingDestinationIsReplacedOnlyWhenConfirmed) {
    // The file has to be there before Save is pressed, or no question would come up and the second
    // answer would meet the wrong dialog.
    WriteWholeFile(folder_ / "walk.mov", {'x'});
    std::vector<int> optionsShown;
    AnswerNextModal([](QWidget* dialog) { PressSave(dialog); });
    AnswerNextModal([](QWidget* dialog) {
        qobject_cast<QMessageBox*>(dialog)->button(QMessageBox::No)->click();
    });
    AnswerNextModal([](QWidget* dialog) {
        // The name shows that No led back to the export dialog instead of ending the run.
        EXPECT_EQ(dialog->objectName(), "exportDialog");
        PressSave(dialog);
    });
    AnswerNextModal([](QWidget* dialog) {
        qobject_cast<QMessageBox*>(dialog)->button(QMessageBox::Yes)->click();
    });
    const ExportReply reply = RunExportDialog(nullptr, Question(&optionsShown));
    EXPECT_TRUE(reply.chosen);
    EXPECT_EQ(reply.path, (folder_ / "walk.mov").string());
}

TEST_F(ExportDialogTest, CancelChoosesNothing) {
    std::vector<int> optionsShown;
    AnswerNextModal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    EXPECT_FALSE(RunExportDialog(nullptr, Question(&optionsShown)).chosen);
}

TEST_F(ExportDialogTest, TheWholeDestinationShowsAndTheLabelsHaveMnemonics) {
    std::vector<int> optionsShown;
    ExportQuestion question = Question(&optionsShown);
    question.proposedPath = (folder_ / "Holiday at the seaside, part one.mov").string();
    std::vector<std::string> cut;
    std::vector<std::string> labels;
    std::string longer;
    AnswerNextModal([&](QWidget* dialog) {
        // The texts are measured against the widgets' sizes, which the layout settles when the
        // dialog is shown.
        dialog->show();
        cut = CutOffTexts(dialog);
        // Each label is written as "text -> buddy". A label without a buddy ends in a bare arrow,
        // so it shows up as a difference from the expected list.
        for (QLabel* label : dialog->findChildren<QLabel*>())
            labels.push_back(label->text().toStdString() + " -> " +
                             (label->buddy() ? label->buddy()->objectName().toStdString() : ""));
        // A longer name typed in: the box grows with it.
        auto* destination = ChildNamed<QLineEdit>(dialog, "destination");
        destination->setText(destination->text().replace("part one", "part one and part two"));
        const std::vector<std::string> after = CutOffTexts(dialog);
        // Only the first cut text is kept, and an empty string means that nothing was cut, so a
        // failure prints the text at fault.
        longer = after.empty() ? "" : after.front();
        qobject_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_FALSE(RunExportDialog(nullptr, question).chosen);
    EXPECT_TRUE(cut.empty()) << testing::PrintToString(cut);
    EXPECT_EQ(longer, "");
    EXPECT_EQ(labels, (std::vector<std::string>{"Save exported file &as: -> destination",
                                                "&Export: -> formats"}));
}

// One row of the table: `path` is given the new `extension`, and `expected` is the whole resulting
// path. `name` becomes part of the test's name, where googletest takes only letters, digits and
// underscores.
struct ExtensionCase {
    const char* name;
    const char* path;
    const char* extension;
    const char* expected;
};

class WithExtensionTest : public testing::TestWithParam<ExtensionCase> {};

// The list of known extensions holds "avi" without its dot on purpose: the ListedWithoutItsDot row
// needs it to recognise "/clips/.avi" as an extension alone.
TEST_P(WithExtensionTest, ReplacesOnlyTheFileNamesExtension) {
    EXPECT_EQ(WithExtension(GetParam().path, GetParam().extension, {".mov", ".mp4", "avi"}),
              GetParam().expected);
}

// The list decides what a leading dot means. ".walk" is not a known extension, so it is a name and
// becomes ".walk.mov", while ".mov" is one and is replaced whole by ".mp4". A dot in a folder such
// as "/my.clips" does not count, and an empty extension leaves the path as it is.
INSTANTIATE_TEST_SUITE_P(
    Names, WithExtensionTest,
    testing::Values(
        ExtensionCase{"Replaced", "/clips/walk.mov", ".mp4", "/clips/walk.mp4"},
        ExtensionCase{"Added", "/clips/walk", ".avi", "/clips/walk.avi"},
        ExtensionCase{"WithoutItsDot", "/clips/walk.mov", "mp4", "/clips/walk.mp4"},
        ExtensionCase{"DotInFolderOnly", "/my.clips/walk", ".mp4", "/my.clips/walk.mp4"},
        ExtensionCase{"HiddenFile", "/clips/.walk", ".mov", "/clips/.walk.mov"},
        ExtensionCase{"ExtensionAloneStays", "E:/Clips/Win/.mov", ".mov", "E:/Clips/Win/.mov"},
        ExtensionCase{"ExtensionAloneIsReplacedWhole", "E:/Clips/Win/.mov", ".mp4",
                      "E:/Clips/Win/.mp4"},
        ExtensionCase{"ListedWithoutItsDot", "/clips/.avi", ".mov", "/clips/.mov"},
        ExtensionCase{"NoExtensionLeavesIt", "/clips/walk.mov", "", "/clips/walk.mov"}),
    [](const testing::TestParamInfo<ExtensionCase>& info) { return info.param.name; });

}  // namespace
