// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs of the real screen on an X server, as a person meets them:
// each is photographed (dialog-*.png in this folder of the build tree) and
// checked for text it shows cut off, over a scripted home folder whose
// places fill the sidebar.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cut_off_texts.h"
#include "screen_support.h"
#include "scripted_desktop.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "support/screen_application.h"
#include "win/qt/export_dialog.h"
#include "win/qt/file_dialog_furnishing.h"
#include "win/qt/file_preview_pane.h"
#include "win/qt/message_box_dialog.h"
#include "win/qt/open_file_dialog.h"
#include "win/qt/save_file_dialog.h"
#include "win/qt/settings_dialog.h"
#include "win/qt/test_application.h"
#include "win/shell/recent_documents.h"
#include "win/win_styles.h"

namespace {

// Opens the application's dialogs on a running X server, photographs them and looks for cut off
// text. The Run... functions return once their dialog is closed, so a test first hands
// AnswerNextModal a callback, then makes the call. The callback waits for the dialog, measures or
// operates it and must close it, or the test would hang. What it finds goes into local variables,
// which are checked after the call returns. Two tests send real input through xdotool, a separate
// process, and then run Qt's events until the effect shows.
[[maybe_unused]] const testing::Environment* const kApplication =
    testing::AddGlobalTestEnvironment(new ScreenApplication(true));

// Packs four characters into one number, the first in the highest byte: "MooV" gives 0x4D6F6F56.
// The array has five elements for the closing zero, so a code of another length does not compile,
// and "KVD " needs its space. The casts keep characters above 0x7F from spreading their sign bit.
constexpr std::uint32_t Code(const char (&text)[5]) {
    return (std::uint32_t(static_cast<unsigned char>(text[0])) << 24) |
           (std::uint32_t(static_cast<unsigned char>(text[1])) << 16) |
           (std::uint32_t(static_cast<unsigned char>(text[2])) << 8) |
           std::uint32_t(static_cast<unsigned char>(text[3]));
}

std::string ShotPath(const std::string& name) {
    // Without the variable the pictures land in the current folder, for example
    // "./dialog-open.png".
    const char* folder = std::getenv("KAZMO_SCREENSHOT_DIR");
    return std::string(folder ? folder : ".") + "/dialog-" + name + ".png";
}

// Lets the X server map and paint what Qt has shown.
void Settle(int milliseconds) {
    // Waits the full time whatever happens, so it suits effects that no condition can tell;
    // otherwise ProcessEventsUntil ends sooner.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Runs Qt's events until `done` holds; false when the fail-safe ran out
// first.
bool ProcessEventsUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    // The condition is asked before the clock, so one that already holds returns true at once
    // without running an event.
    while (!done()) {
        if (clock.elapsed() > 30000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Activates the dialog and waits until it is the window the keyboard goes
// to.
void ActivateAndWait(QWidget* dialog) {
    dialog->activateWindow();
    // A failed ASSERT leaves this helper but not its caller, so the test's callback goes on and
    // still reaches the line that closes the dialog.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        // The window handle is null until the native window has been created, so it is tested
        // before it is used.
        return dialog->windowHandle() && dialog->windowHandle()->isExposed() &&
               QGuiApplication::focusWindow() == dialog->windowHandle();
    })) << "the dialog did not become the active window";
}

// Waits until the file dialog lists at least `rows` entries of its folder,
// then until its sizes have followed them.
void WaitForListing(QFileDialog& dialog, int rows) {
    // "treeView" is the object name Qt's own file dialog gives its detailed list.
    auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    QElapsedTimer clock;
    clock.start();
    // The dialog's file model reads the folder in the background, so the rows arrive while events
    // are processed. The limit of 60 seconds ends the wait if they do not.
    while (view->model()->rowCount(view->rootIndex()) < rows && clock.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_GE(view->model()->rowCount(view->rootIndex()), rows);
    Settle(150);
}

void Photograph(QWidget* dialog, const std::string& name) {
    Settle(200);
    // A dialog sizes itself to its content once its folder is read; on a
    // loaded machine that lands later, so wait for it to settle on screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QElapsedTimer clock;
    clock.start();
    // Ends as soon as the window is exposed and lies wholly on the screen, or after 20 seconds.
    // The checks that follow decide what a timeout means.
    while (!(dialog->windowHandle() && dialog->windowHandle()->isExposed() &&
             screen.contains(dialog->frameGeometry())) &&
           clock.elapsed() < 20000)
        Settle(50);
    // An unexposed window has nothing to photograph, so this is fatal, while the check of its
    // position below lets the picture be saved anyway.
    ASSERT_TRUE(dialog->windowHandle() && dialog->windowHandle()->isExposed());
    const QImage shot = GrabScreen();
    ASSERT_FALSE(shot.isNull());
    const QRect at = dialog->frameGeometry();
    EXPECT_TRUE(shot.rect().contains(at))
        << "the dialog reaches past the screen's edge: " << at.x() << "," << at.y() << " "
        << at.width() << "x" << at.height() << " on " << shot.width() << "x" << shot.height();
    // Cut to the screen because copying past the edge of an image would add blank pixels that were
    // not on screen.
    const QRect frame = dialog->frameGeometry().intersected(shot.rect());
    ASSERT_TRUE(shot.copy(frame).save(QString::fromStdString(ShotPath(name))));
}

// Builds a new home folder for each test, with the places for the sidebar and one folder of sample
// files, folder_, in which the tests open their dialogs.
class DialogScreenTest : public testing::Test {
  protected:
    void SetUp() override {
        scripted_ = std::make_unique<ScriptedDesktop>();
        const ScriptedDesktop& desktop_ = *scripted_;
        for (const char* folder : {"Desktop", "Documents", "Videos", "Pictures", "Downloads"})
            desktop_.MakeFolder(folder);
        desktop_.WriteUserDirs({{"DESKTOP", "Desktop"},
                                {"DOCUMENTS", "Documents"},
                                {"VIDEOS", "Videos"},
                                {"PICTURES", "Pictures"},
                                {"DOWNLOAD", "Downloads"},
                                {"MUSIC", ""}});
        const std::string work = desktop_.MakeFolder("Projects/Clip work");
        // A space ends the address in a bookmark line and starts the label, so the one in "Clip
        // work" is written as %20. The path is cut at its last space and the rest is put back by
        // hand, which works while the path has no other space.
        desktop_.WriteBookmarks("file://" + work.substr(0, work.rfind(' ')) +
                                "%20work Clip work\n");
        // This folder gets five entries: a subfolder, two .mov files, a .kvd file and a picture.
        // The row counts passed to WaitForListing depend on them, so a change here has to be
        // followed there.
        folder_ = desktop_.MakeFolder("Videos/Dialog test folder/Movies and clips");
        desktop_.MakeFolder("Videos/Dialog test folder/Movies and clips/Older takes");
        // Write puts its files into folder_, so that has to be set before.
        Write("Holiday at the seaside, part one.mov", 109568);
        Write("walk.mov", 2048);
        Write("clip 0001.kvd", 4096);
        // Saved as a real picture, unlike the files from Write, which hold filler bytes.
        QImage still(640, 480, QImage::Format_RGB32);
        still.fill(QColor(40, 120, 160));
        ASSERT_TRUE(still.save(QString::fromStdString(folder_ + "/A still from the garden.png")));
        // Used before, so among the recent files and folders.
        const RecentDocuments recent(DefaultRecentListPath(), ThisApplication());
        ASSERT_TRUE(recent.Add(folder_ + "/walk.mov").ok());
    }

    // Fills the file with one repeated letter: name and size are right for the list, but there is
    // no movie inside. The open dialog's test supplies the preview through its own `describe`.
    void Write(const std::string& name, std::size_t bytes) {
        WriteWholeFile(folder_ + "/" + name, std::vector<std::uint8_t>(bytes, 'k'));
    }

    std::unique_ptr<ScriptedDesktop> scripted_;
    std::string folder_;
};

TEST_F(DialogScreenTest, TheOpenDialogShowsPlacesColumnsAndThePreviewWhole) {
    std::vector<std::string> cut;
    bool movieDescribed = false;
    AnswerNextModal([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        // The question below accepts the types of the sample files, so all five entries have to be
        // listed before the dialog is judged.
        WaitForListing(*dialog, 5);
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        // Naming the file in the field stands in for a click on its row and has to bring up its
        // preview.
        edit->setText(QStringLiteral("Holiday at the seaside, part one.mov"));
        auto* pane = dialog->findChild<FilePreviewPane*>(QStringLiteral("filePreviewPane"));
        ASSERT_NE(pane, nullptr);
        // Read with no events run since the name was set, so the thumbnail has to be there as soon
        // as the text changes.
        movieDescribed = pane->HasThumbnail();
        Photograph(dialog, "open");
        // Measured after the photograph, since Photograph waits until the dialog has taken its
        // place on screen.
        cut = CutOffTexts(dialog);
        dialog->reject();
    });
    OpenFileQuestion question;
    question.fileTypes = {Code("MooV"), Code("PNGf"), Code("KVD ")};
    // Stands in for reading a movie: it answers for names that end in ".mov" and declines the
    // rest.
    question.describe = [](const std::string& path, int width, int height, FilePreview& preview) {
        // The length is tested first, because size() - 4 would wrap around for a shorter path and
        // compare would throw.
        if (path.size() < 4 || path.compare(path.size() - 4, 4, ".mov") != 0) return false;
        // Sixteen to nine, like the 1280 by 720 reported below: a width of 160 gives a height of
        // 90.
        preview.picture = QImage(width, width * 9 / 16, QImage::Format_RGB32);
        preview.picture.fill(QColor(200, 60, 40));
        preview.width = 1280;
        preview.height = 720;
        preview.durationSeconds = 83.4;
        preview.frameRate = 29.97;
        (void)height;
        return true;
    };
    // The callback rejects the dialog, so nothing may come back as chosen.
    EXPECT_FALSE(RunOpenFileDialog(nullptr, question, folder_).chosen);
    EXPECT_TRUE(movieDescribed);
    EXPECT_TRUE(cut.empty()) << "cut off: " << testing::PrintToString(cut);
}

TEST_F(DialogScreenTest, TheSaveDialogShowsItsNamesAndTypesWhole) {
    std::vector<std::string> cut;
    AnswerNextModal([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        WaitForListing(*dialog, 3);  // the folder and the two movies
        Photograph(dialog, "save");
        cut = CutOffTexts(dialog);
        dialog->reject();
    });
    EXPECT_FALSE(RunSaveFileDialog(nullptr, {"Save Movie as:", folder_ + "/untitled.mov"}).chosen);
    EXPECT_TRUE(cut.empty()) << "cut off: " << testing::PrintToString(cut);
}

TEST_F(DialogScreenTest, TheExportDialogShowsTheWholeDestination) {
    std::vector<std::string> cut;
    // This dialog has no folder listing to wait for, so it can be photographed straight away.
    AnswerNextModal([&](QWidget* dialog) {
        Photograph(dialog, "export");
        cut = CutOffTexts(dialog);
        qobject_cast<QDialog*>(dialog)->reject();
    });
    ExportQuestion question;
    // Longer than the dialog's own width, well inside the two thirds of the
    // screen the box may take whatever letters the temporary folder's name
    // draws (a wider path is cut on purpose).
    question.proposedPath = folder_ + "/Holiday at the seaside.mov";
    question.formats = {{"Movie to QuickTime Movie", Code("MooV"), ".mov", false},
                        {"Movie to MPEG-4", Code("mpg4"), ".mp4", true},
                        {"Movie to AVI", Code("VfW "), ".avi", true}};
    EXPECT_FALSE(RunExportDialog(nullptr, question).chosen);
    EXPECT_TRUE(cut.empty()) << "cut off: " << testing::PrintToString(cut);
}

// A real click on Options opens the chosen format's settings dialog over
// the export dialog, and its answer comes back to the export dialog.
TEST_F(DialogScreenTest, OptionsOpensTheSettingsOfTheChosenFormat) {
    std::vector<int> optionsFor;
    std::vector<bool> answered;
    bool settingsShown = false;
    ExportQuestion question;
    question.proposedPath = folder_ + "/walk.mov";
    question.formats = {{"Movie to QuickTime Movie", Code("MooV"), ".mov", false},
                        {"Movie to MPEG-4", Code("mpg4"), ".mp4", true}};
    // Runs while the export dialog is still open, so the settings dialog starts a second modal
    // loop inside the first.
    question.showOptions = [&](int format) {
        optionsFor.push_back(format);
        using Kind = ExporterSetting::Kind;
        // The active modal widget at this moment is the export dialog, which makes it the parent
        // of the settings dialog.
        const bool confirmed =
            RunExporterSettingsDialog(
                QApplication::activeModalWidget(),
                {"Movie to MPEG-4", {{"quality", "Quality", Kind::kNumber, {}, 0, 51, 23}}})
                .confirmed;
        // Recorded after the settings dialog has returned, so an entry here means that the whole
        // detour is over. The wait after the click relies on this.
        answered.push_back(confirmed);
        return confirmed;
    };
    std::string destination;
    AnswerNextModal([&](QWidget* dialog) {
        auto* formats = dialog->findChild<QComboBox*>(QStringLiteral("formats"));
        auto* options = dialog->findChild<QPushButton*>(QStringLiteral("options"));
        ASSERT_NE(formats, nullptr);
        ASSERT_NE(options, nullptr);
        // Picks MPEG-4, entry 1, before the click. The destination has to follow the format, from
        // walk.mov to walk.mp4.
        formats->setCurrentIndex(1);
        // Has to be in place before the click: the settings dialog opens while events are being
        // run further down, and nothing else would close it.
        AnswerNextModal([&](QWidget* settings) {
            settingsShown = true;
            Photograph(settings, "export-options");
            qobject_cast<QDialog*>(settings)->accept();
        });
        // A real click goes to whatever is on screen at that point, so the dialog must be exposed
        // and active before the button's position is worked out.
        ActivateAndWait(dialog);
        const QPoint at = options->mapToGlobal(options->rect().center());
        // --sync makes xdotool wait until the pointer has arrived, so the click cannot land where
        // it was before.
        const ProcessResult clicked = RunProcess(
            "xdotool",
            {"mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y()), "click", "1"});
        EXPECT_EQ(clicked.exitCode, 0) << clicked.err;
        // xdotool ends once the click is sent; Qt handles it here, and with it the opening and
        // closing of the settings dialog.
        EXPECT_TRUE(ProcessEventsUntil([&] { return !answered.empty(); }))
            << "the click on Options was not answered";
        // Read while the export dialog is still open, since its field may not outlive it.
        destination =
            dialog->findChild<QLineEdit*>(QStringLiteral("destination"))->text().toStdString();
        qobject_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_FALSE(RunExportDialog(nullptr, question).chosen);
    EXPECT_TRUE(settingsShown);
    // Holds index 1 exactly once: one click has to ask for the options one time, and for the
    // format chosen in the box.
    EXPECT_EQ(optionsFor, std::vector<int>{1});
    EXPECT_EQ(answered, std::vector<bool>{true});
    EXPECT_EQ(destination, folder_ + "/walk.mp4");
}

TEST_F(DialogScreenTest, TheSettingsDialogShowsItsLabelsWhole) {
    std::vector<std::string> cut;
    AnswerNextModal([&](QWidget* dialog) {
        Photograph(dialog, "settings");
        cut = CutOffTexts(dialog);
        qobject_cast<QDialog*>(dialog)->reject();
    });
    using Kind = ExporterSetting::Kind;
    // One setting each of the kinds number, choice and flag, so that the labels of all three are
    // measured.
    const ExporterSettingsQuestion question{
        "Movie to Hinted Movie",
        {{"packetSize", "Maximum packet size (bytes)", Kind::kNumber, {}, 256, 65535, 1450},
         {"payload", "Payload", Kind::kChoice, {"RTP raw video (RFC 4175)", "RTP JPEG"}, 0, 0, 0},
         {"optimise", "Optimise hints for the server", Kind::kFlag, {}, 0, 0, 1}}};
    EXPECT_FALSE(RunExporterSettingsDialog(nullptr, question).confirmed);
    EXPECT_TRUE(cut.empty()) << "cut off: " << testing::PrintToString(cut);
}

// Real keys from xdotool, as a person types them into the open dialog.
TEST_F(DialogScreenTest, CtrlLTypesALocationAndAltLettersReachTheFields) {
    std::string location;
    std::string afterAltT;
    std::string afterAltN;
    AnswerNextModal([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        WaitForListing(*dialog, 5);
        // xdotool sends its keys to the window that has the focus, so the dialog must have it
        // before the first one is pressed.
        ActivateAndWait(dialog);
        // Gives an empty string when no widget has the focus, which matches none of the expected
        // names.
        auto focused = [] {
            QWidget* focus = QApplication::focusWidget();
            return focus ? focus->objectName().toStdString() : std::string();
        };
        // Each key, then Qt's events until the focus has gone where the key
        // sends it (or the fail-safe ran out: the check below tells).
        auto press = [&](const char* keys, const std::function<bool()>& arrived) {
            const ProcessResult typed = RunProcess("xdotool", {"key", "--delay", "30", keys});
            EXPECT_EQ(typed.exitCode, 0) << typed.err;
            (void)ProcessEventsUntil(arrived);
        };
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        // Moves the focus to the type box first, so that Ctrl+L has to bring it back to the name
        // field.
        press("alt+t", [&] { return focused() == "fileTypeCombo"; });
        afterAltT = focused();
        // Waits for focus and text together, because the focus alone does not show that the
        // location has been filled in.
        press("ctrl+l", [&] { return focused() == "fileNameEdit" && !edit->text().isEmpty(); });
        // The replacement text cannot equal the folder, so a missing focus fails the check below
        // with a readable reason.
        location = focused() == "fileNameEdit" ? edit->text().toStdString() : "(not focused)";
        press("alt+n", [&] { return focused() == "fileNameEdit"; });
        afterAltN = focused();
        dialog->reject();
    });
    EXPECT_FALSE(RunOpenFileDialog(nullptr, {}, folder_).chosen);
    EXPECT_EQ(afterAltT, "fileTypeCombo");
    // The location is the open folder with a closing slash, ready for a name to be typed after it.
    EXPECT_EQ(location, folder_ + "/");
    EXPECT_EQ(afterAltN, "fileNameEdit");
}

TEST_F(DialogScreenTest, TheMessageBoxShowsItsText) {
    std::vector<std::string> cut;
    AnswerNextModal([&](QWidget* dialog) {
        Photograph(dialog, "message-box");
        cut = CutOffTexts(dialog);
        qobject_cast<QDialog*>(dialog)->reject();
    });
    // The answer is not checked, as this test is about the text. The quotation marks and the long
    // file name make a line that a narrow box would cut.
    RunMessageBox(nullptr, {nullptr, "Save changes to \"Holiday at the seaside, part one.mov\"?",
                            "Kazmo Clip Converter", MB_YESNOCANCEL | MB_ICONQUESTION});
    EXPECT_TRUE(cut.empty()) << "cut off: " << testing::PrintToString(cut);
}

}  // namespace
