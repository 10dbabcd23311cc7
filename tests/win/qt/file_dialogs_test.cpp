// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <QFileInfo>

#include <filesystem>
#include <limits>
#include <set>
#include <string>

#include "support/scratch_folder.h"
#include "win/qt/dialog_memory.h"
#include "win/qt/file_preview_pane.h"
#include "win/qt/file_type_filter.h"
#include "win/qt/open_file_dialog.h"
#include "win/qt/save_file_dialog.h"
#include "win/qt/test_application.h"

namespace {

// Runs the open and save file dialogs on files in a scratch folder and checks their replies,
// lists, previews, filters, labels and remembered state. A test queues its answers with
// AnswerNextModal before it starts a dialog, because the run returns only once the dialog is
// closed; the callbacks work the widgets by object name and leave their findings in locals for
// later checks. The helpers type a name or wait for the list to fill. The rules for thumbnails,
// preview lines and name filters are also tested directly, from tables.
constexpr std::uint32_t Code(const char (&text)[5]) {
    // The first character goes into the highest byte, so "MooV" gives 0x4D6F6F56. Going through
    // unsigned char keeps a character above 0x7F from being sign-extended over the other bytes,
    // and the array of five admits only literals of four characters and their terminator.
    return (std::uint32_t(static_cast<unsigned char>(text[0])) << 24) |
           (std::uint32_t(static_cast<unsigned char>(text[1])) << 16) |
           (std::uint32_t(static_cast<unsigned char>(text[2])) << 8) |
           std::uint32_t(static_cast<unsigned char>(text[3]));
}

// googletest builds a new fixture for each test, so each test gets its own folder and files of the
// same name do not meet.
class FileDialogsTest : public testing::Test {
  protected:
    void SetUp() override { EnsureTestApplication(); }

    // Writes a single byte, so the file is a movie or a text by its extension only. Returns the
    // full path in the form that the replies are compared with.
    std::string Touch(const std::string& name) {
        WriteWholeFile(folder_ / name, {'x'});
        return (folder_ / name).string();
    }

    std::string WritePng(const std::string& name, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so it is filled before it is saved.
        image.fill(Qt::darkCyan);
        const std::string path = (folder_ / name).string();
        // This has to be an EXPECT: the ASSERT macros return without a value, which a function
        // that returns a string cannot do.
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        return path;
    }

    ScratchFolder folder_;
};

// Answers a file dialog the way a person types a name and presses the
// default button (QFileDialog ignores selectFile while the name box has focus).
// Typing into the focused name box drops the list's selection; offscreen
// the box has no focus, so the selection is dropped here.
void TypeNameAndAccept(QWidget* dialog, const std::string& name) {
    auto* edit = ChildNamed<QLineEdit>(dialog, "fileNameEdit");
    auto* list = ChildNamed<QAbstractItemView>(dialog, "listView");
    ASSERT_TRUE(edit && list);
    list->clearSelection();
    edit->setText(QString::fromStdString(name));
    // QFileDialog makes accept() protected, while QDialog has it public. The call is virtual, so
    // the file dialog's own handling of the typed name still runs.
    qobject_cast<QDialog*>(dialog)->accept();
}

// The names the dialog's list shows once its model has read the folder.
std::set<std::string> ListedNames(QWidget* dialog, std::size_t expected) {
    auto* view = ChildNamed<QAbstractItemView>(dialog, "listView");
    std::set<std::string> names;
    // Without the view the result is empty, which then fails the caller's comparison.
    if (!view) return names;
    QElapsedTimer clock;
    clock.start();
    // The folder is read in the background, so the list is polled. After five seconds whatever has
    // been seen is returned, and the test fails on its comparison instead of hanging.
    while (clock.elapsed() < 5000) {
        QApplication::processEvents();
        // Built anew on each pass, so a row that was shown only for a moment does not stay in the
        // result. The root index is read again too, as it may change while the folder loads.
        names.clear();
        QAbstractItemModel* model = view->model();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row)
            names.insert(model->index(row, 0, root).data().toString().toStdString());
        // `expected` only says when to stop waiting. Surplus names that are already listed are
        // returned as well, so the caller can still notice them.
        if (names.size() >= expected) break;
    }
    return names;
}

TEST_F(FileDialogsTest, OpenReturnsTheChosenFile) {
    const std::string movie = Touch("walk.mov");
    AnswerNextModal([](QWidget* dialog) { TypeNameAndAccept(dialog, "walk.mov"); });
    const OpenFileReply reply = RunOpenFileDialog(nullptr, {}, folder_.path().string());
    EXPECT_TRUE(reply.chosen);
    EXPECT_EQ(reply.path, movie);
}

TEST_F(FileDialogsTest, OpenCancelledChoosesNothing) {
    AnswerNextModal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    EXPECT_FALSE(RunOpenFileDialog(nullptr, {}, folder_.path().string()).chosen);
}

// Of the four files two should stay: notes.txt falls to the type filter and hidden.mov to the
// hook. `asked` shows that the hook was given the full path of the file it hid.
TEST_F(FileDialogsTest, OpenListsTheTypesAndWhatTheFilterKeeps) {
    Touch("walk.mov");
    Touch("hidden.mov");
    Touch("still.qtif");
    Touch("notes.txt");
    std::set<std::string> listed;
    std::set<std::string> asked;
    AnswerNextModal([&](QWidget* dialog) {
        // The wait is for 2 names, the number that should be left after filtering.
        listed = ListedNames(dialog, 2);
        qobject_cast<QDialog*>(dialog)->reject();
    });
    OpenFileQuestion question;
    question.fileTypes = {Code("MooV"), Code("qtif")};
    question.hideEntry = [&](const std::string& path) {
        asked.insert(path);
        return path.find("hidden") != std::string::npos;
    };
    EXPECT_FALSE(RunOpenFileDialog(nullptr, question, folder_.path().string()).chosen);
    EXPECT_EQ(listed, (std::set<std::string>{"walk.mov", "still.qtif"}));
    EXPECT_TRUE(asked.count((folder_ / "hidden.mov").string()));
}

TEST_F(FileDialogsTest, PreviewShowsTheCallersThumbnailFirst) {
    const std::string picture = WritePng("picture.png", {64, 48});
    Touch("movie.mov");
    std::string previewed;
    bool thumbnailForPicture = false;
    bool thumbnailForMovie = false;
    AnswerNextModal([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        auto* pane = ChildNamed<FilePreviewPane>(dialog, "filePreviewPane");
        ASSERT_TRUE(files && pane);
        // Called only for its wait, so that both files are in the model before the selection is
        // announced; the names are not used.
        ListedNames(dialog, 2);
        // Stands for a person selecting the file. The pane is read straight after, so it has to be
        // up to date when the signal returns.
        emit files->currentChanged(QString::fromStdString(picture));
        thumbnailForPicture = pane->HasThumbnail();
        emit files->currentChanged(QString::fromStdString((folder_ / "movie.mov").string()));
        thumbnailForMovie = pane->HasThumbnail();
        files->reject();
    });
    OpenFileQuestion question;
    question.preview = [&](const std::string& path, QImage& preview, int width, int height) {
        previewed = path;
        // Turning down the PNG makes the dialog fall back on its own image reader, while the
        // movie, which is no readable image, can get a thumbnail only from this hook.
        if (path.find(".mov") == std::string::npos) return false;
        preview = QImage(width, height / 2, QImage::Format_RGB32);
        preview.fill(Qt::red);
        return true;
    };
    EXPECT_FALSE(RunOpenFileDialog(nullptr, question, folder_.path().string()).chosen);
    EXPECT_TRUE(thumbnailForPicture) << "the image reader stands in where the caller has none";
    EXPECT_TRUE(thumbnailForMovie);
    // The hook overwrites the path on each call, so the movie, announced last, is what remains.
    EXPECT_EQ(previewed, (folder_ / "movie.mov").string());
}

// The size of a picture and the size its thumbnail should have in a box of 160 by 120.
struct PreviewCase {
    const char* name;
    QSize picture;
    QSize thumbnail;
};

// Adds the parameter through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class ImagePreviewTest : public FileDialogsTest, public testing::WithParamInterface<PreviewCase> {};

TEST_P(ImagePreviewTest, FitsTheBoxKeepingProportions) {
    const std::string path = WritePng("p.png", GetParam().picture);
    EXPECT_EQ(ImageFilePreview(path, {160, 120}).size(), GetParam().thumbnail);
}

// The tighter side sets the scale. 400x100 is scaled by 160/400 = 0.4 to 160x40, and 50x600 by
// 120/600 = 0.2 to 10x120. 4000x1 would come to a height of 0.04, which is raised to one pixel. A
// picture smaller than the box is not enlarged.
INSTANTIATE_TEST_SUITE_P(Sizes, ImagePreviewTest,
                         testing::Values(PreviewCase{"Wide", {400, 100}, {160, 40}},
                                         PreviewCase{"Tall", {50, 600}, {10, 120}},
                                         PreviewCase{"SmallStaysAsItIs", {20, 10}, {20, 10}},
                                         PreviewCase{"ThinLineKeepsAPixel", {4000, 1}, {160, 1}}),
                         [](const testing::TestParamInfo<PreviewCase>& info) {
                             return info.param.name;
                         });

// Covers a file that exists but holds no image, and a path where there is no file; both give a
// null image.
TEST_F(FileDialogsTest, PreviewOfWhatIsNoImageIsEmpty) {
    EXPECT_TRUE(ImageFilePreview(Touch("notes.txt"), {160, 120}).isNull());
    EXPECT_TRUE(ImageFilePreview((folder_ / "missing.png").string(), {160, 120}).isNull());
}

TEST_F(FileDialogsTest, PreviewRefusesAPictureBeyondTheAllocationLimit) {
    const std::string path = WritePng("large.png", {1024, 1024});
    // The limit is one setting for the whole process, so it is saved here and put back before the
    // checks, or later tests would run under it.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);  // megabytes; the picture needs 4
    const QImage refused = ImageFilePreview(path, {160, 120});
    QImageReader::setAllocationLimit(limit);
    EXPECT_TRUE(refused.isNull());
    // The same file loads once the limit is back, which shows that the limit caused the refusal. A
    // square picture is bound by the box's height, hence 120x120.
    EXPECT_EQ(ImageFilePreview(path, {160, 120}).size(), QSize(120, 120));
}

TEST_F(FileDialogsTest, SaveProposesTheNameInItsFolder) {
    QString proposed;
    QString title;
    AnswerNextModal([&](QWidget* dialog) {
        proposed = ChildNamed<QLineEdit>(dialog, "fileNameEdit")->text();
        title = dialog->windowTitle();
        // Accepted without typing, so the reply shows what the proposal alone leads to. No such
        // file exists, so no replace question comes up and `replacing` stays false.
        qobject_cast<QDialog*>(dialog)->accept();
    });
    const SaveFileReply reply =
        RunSaveFileDialog(nullptr, {"Save Movie as:", (folder_ / "untitled.mov").string()});
    EXPECT_EQ(proposed, "untitled.mov");
    EXPECT_EQ(title, "Save Movie as:");
    EXPECT_TRUE(reply.chosen);
    EXPECT_EQ(reply.path, (folder_ / "untitled.mov").string());
    EXPECT_FALSE(reply.replacing);
}

// Two modals follow each other: the dialog, then the question about old.mov. `replacing` tells the
// caller that the file was there and that the person agreed.
TEST_F(FileDialogsTest, SaveOverAnExistingFileAsksAndReportsReplacing) {
    const std::string existing = Touch("old.mov");
    AnswerNextModal([](QWidget* dialog) { TypeNameAndAccept(dialog, "old.mov"); });
    AnswerNextModal([](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->objectName(), "confirmReplaceBox");
        EXPECT_TRUE(box->text().contains("old.mov"));
        box->button(QMessageBox::Yes)->click();
    });
    const SaveFileReply reply =
        RunSaveFileDialog(nullptr, {"Save Movie as:", (folder_ / "untitled.mov").string()});
    EXPECT_TRUE(reply.chosen);
    EXPECT_EQ(reply.path, existing);
    EXPECT_TRUE(reply.replacing);
}

// After No the save dialog must come back, which the third answer checks by its object name. The
// new name is free, so no second question follows and `replacing` ends as false.
TEST_F(FileDialogsTest, SaveRefusedReplaceGoesBackToTheDialog) {
    Touch("old.mov");
    AnswerNextModal([](QWidget* dialog) { TypeNameAndAccept(dialog, "old.mov"); });
    AnswerNextModal([](QWidget* dialog) {
        qobject_cast<QMessageBox*>(dialog)->button(QMessageBox::No)->click();
    });
    AnswerNextModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), "saveFileDialog");
        TypeNameAndAccept(dialog, "new.mov");
    });
    const SaveFileReply reply =
        RunSaveFileDialog(nullptr, {"Save Movie as:", (folder_ / "untitled.mov").string()});
    EXPECT_TRUE(reply.chosen);
    EXPECT_EQ(reply.path, (folder_ / "new.mov").string());
    EXPECT_FALSE(reply.replacing);
}

TEST_F(FileDialogsTest, SaveCancelledChoosesNothing) {
    AnswerNextModal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    const SaveFileReply reply = RunSaveFileDialog(nullptr, {"Save Movie as:", "untitled.mov"});
    EXPECT_FALSE(reply.chosen);
    EXPECT_FALSE(reply.replacing);
}

// What the preview pane writes under its picture.
QString PreviewFacts(QWidget* dialog) {
    // A missing label reads as no facts, so tests that expect some text fail without touching a
    // null pointer.
    auto* facts = ChildNamed<QLabel>(dialog, "previewFacts");
    return facts ? facts->text() : QString();
}

// Types six names into one open dialog and notes the pane after each. The unfinished name and the
// empty box are followed by a valid name, so the pane is seen to clear and also to fill again.
TEST_F(FileDialogsTest, PreviewFollowsTheNameBox) {
    WritePng("still.png", {64, 48});
    Touch("walk.mov");
    Touch("notes.txt");
    struct Seen {
        bool thumbnail;
        QString shown;
        QString facts;
    };
    std::vector<Seen> seen;
    AnswerNextModal([&](QWidget* dialog) {
        auto* pane = ChildNamed<FilePreviewPane>(dialog, "filePreviewPane");
        auto* edit = ChildNamed<QLineEdit>(dialog, "fileNameEdit");
        ASSERT_TRUE(pane && edit);
        // Waits for all three files, since a name can be matched to a file only once the model has
        // read the folder.
        ListedNames(dialog, 3);
        for (const char* typed :
             {"walk.mov", "still.png", "still.pn", "notes.txt", "", "still.png"}) {
            // setText sends the same change signal that typing ends in. No events are processed
            // before the next line reads the pane, so the update has to be done when setText
            // returns.
            edit->setText(QString::fromLatin1(typed));
            seen.push_back({pane->HasThumbnail(), QFileInfo(pane->shownFile()).fileName(),
                            PreviewFacts(dialog)});
        }
        qobject_cast<QDialog*>(dialog)->reject();
    });
    OpenFileQuestion question;
    question.describe = [](const std::string& path, int width, int height, FilePreview& preview) {
        // Declines everything but movies, so still.png has to get its thumbnail and its size from
        // the dialog itself.
        if (path.find(".mov") == std::string::npos) return false;
        preview.picture = QImage(width, height, QImage::Format_RGB32);
        preview.picture.fill(Qt::red);
        preview.width = 320;
        preview.height = 240;
        // The duration is shown in whole seconds, so 12.4 reads "0:12" in the facts checked below.
        preview.durationSeconds = 12.4;
        preview.frameRate = 15;
        return true;
    };
    EXPECT_FALSE(RunOpenFileDialog(nullptr, question, folder_.path().string()).chosen);
    // An ASSERT, because the checks below index up to 5 and must not run on a shorter vector.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_TRUE(seen[0].thumbnail);
    EXPECT_EQ(seen[0].facts, QString::fromUtf8("320 × 240 pixels\n0:12 · 15 fps"));
    EXPECT_TRUE(seen[1].thumbnail) << "an image the caller does not know: its own thumbnail";
    EXPECT_EQ(seen[1].shown, "still.png");
    EXPECT_EQ(seen[1].facts, QString::fromUtf8("64 × 48 pixels"));
    EXPECT_FALSE(seen[2].thumbnail) << "a name that names no file clears the pane";
    EXPECT_TRUE(seen[2].facts.isEmpty());
    EXPECT_FALSE(seen[3].thumbnail) << "a file without a picture";
    EXPECT_FALSE(seen[4].thumbnail);
    EXPECT_TRUE(seen[5].thumbnail);
}

// The facts about a file and the lines expected from them, joined by line breaks.
struct FactsCase {
    const char* name;
    FilePreview preview;
    const char* lines;
};

class PreviewFactsTest : public testing::TestWithParam<FactsCase> {};

TEST_P(PreviewFactsTest, ReadAsAPlayerShowsThem) {
    EXPECT_EQ(PreviewLines(GetParam().preview).join('\n').toStdString(), GetParam().lines);
}

// A duration is rounded to whole seconds: 4.6 gives "0:05", and 3723 = 3600 + 2*60 + 3 gives
// "1:02:03". Zero is a real duration and reads "0:00", while -1 leaves it out. A frame rate of 0,
// a size with a negative side, and values that are not finite are left out too, so the last row
// keeps only its text.
INSTANTIATE_TEST_SUITE_P(
    Files, PreviewFactsTest,
    testing::Values(FactsCase{"NothingKnown", {}, ""},
                    FactsCase{"AnImage", {QImage(), 64, 48, -1, 0, ""}, "64 × 48 pixels"},
                    FactsCase{"AShortClip",
                              {QImage(), 208, 160, 4.6, 12.5, ""},
                              "208 × 160 pixels\n0:05 · 12.5 fps"},
                    FactsCase{"AnHourLongMovie",
                              {QImage(), 1920, 1080, 3723, 29.97, ""},
                              "1920 × 1080 pixels\n1:02:03 · 29.97 fps"},
                    FactsCase{"AnEmptyMovie", {QImage(), 0, 0, 0, 0, ""}, "0:00"},
                    FactsCase{"NonsenseIsLeftOut",
                              {QImage(), -3, 5, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(), "Kazmo Video Data clip"},
                              "Kazmo Video Data clip"}),
    [](const testing::TestParamInfo<FactsCase>& info) { return info.param.name; });

// When `describe` declines, the older `preview` hook is asked next. It supplies a picture and no
// facts, so the label under it stays empty.
TEST_F(FileDialogsTest, TheCallersPictureOnlyHookStillServes) {
    Touch("movie.mov");
    bool thumbnail = false;
    QString facts;
    AnswerNextModal([&](QWidget* dialog) {
        ListedNames(dialog, 1);
        ChildNamed<QLineEdit>(dialog, "fileNameEdit")->setText("movie.mov");
        thumbnail = ChildNamed<FilePreviewPane>(dialog, "filePreviewPane")->HasThumbnail();
        facts = PreviewFacts(dialog);
        qobject_cast<QDialog*>(dialog)->reject();
    });
    OpenFileQuestion question;
    question.describe = [](const std::string&, int, int, FilePreview&) { return false; };
    question.preview = [](const std::string&, QImage& preview, int width, int height) {
        preview = QImage(width, height, QImage::Format_RGB32);
        preview.fill(Qt::blue);
        return true;
    };
    EXPECT_FALSE(RunOpenFileDialog(nullptr, question, folder_.path().string()).chosen);
    EXPECT_TRUE(thumbnail);
    EXPECT_TRUE(facts.isEmpty());
}

TEST_F(FileDialogsTest, SaveOffersTheMovieTypeAndSelectsTheNameWithoutItsExtension) {
    QStringList filters;
    QString selected;
    AnswerNextModal([&](QWidget* dialog) {
        filters = qobject_cast<QFileDialog*>(dialog)->nameFilters();
        auto* edit = ChildNamed<QLineEdit>(dialog, "fileNameEdit");
        // Qt selects the whole name as the dialog comes up; the base name
        // is selected right after.
        QElapsedTimer clock;
        clock.start();
        while (edit->selectedText() == edit->text() && clock.elapsed() < 2000)
            QApplication::processEvents();
        // Read before the helper below replaces the text, which would drop the selection.
        selected = edit->selectedText();
        // Typed without an extension, so the reply shows whether the dialog adds the one of the
        // proposed name.
        TypeNameAndAccept(dialog, "holiday");
    });
    const SaveFileReply reply =
        RunSaveFileDialog(nullptr, {"Save Movie as:", (folder_ / "untitled.mov").string()});
    EXPECT_EQ(filters, (QStringList{"Movies (*.mov *.qt)", "All files (*)"}));
    EXPECT_EQ(selected.toStdString(), "untitled");
    EXPECT_TRUE(reply.chosen);
    EXPECT_EQ(reply.path, (folder_ / "holiday.mov").string()) << "the typed name keeps .mov";
}

// The proposal ends in .mov, but a typed .qt is kept and must not turn into "holiday.qt.mov".
TEST_F(FileDialogsTest, SaveKeepsAnExtensionThePersonTyped) {
    AnswerNextModal([](QWidget* dialog) { TypeNameAndAccept(dialog, "holiday.qt"); });
    const SaveFileReply reply =
        RunSaveFileDialog(nullptr, {"Save hinted movie as: ", (folder_ / "hinted.mov").string()});
    EXPECT_EQ(reply.path, (folder_ / "holiday.qt").string());
}

// A proposed name and the filter that should come first for it. The filter for all files, which
// must follow, is the same in every row and stands in the test.
struct SaveFiltersCase {
    const char* name;
    const char* proposed;
    const char* first;
};

class SaveFiltersTest : public testing::TestWithParam<SaveFiltersCase> {};

TEST_P(SaveFiltersTest, TheProposedNamesTypeComesFirstThenEveryFile) {
    EXPECT_EQ(SaveNameFilters(GetParam().proposed),
              (std::vector<std::string>{GetParam().first, "All files (*)"}));
}

// The extension is matched without regard to case, and dots in a folder's name do not count. A
// name without an extension, or one that is only ".mov", gets the movie filter. So does "m)v *",
// since its bracket, space and star would break the pattern inside "(*.ext)".
INSTANTIATE_TEST_SUITE_P(
    Names, SaveFiltersTest,
    testing::Values(SaveFiltersCase{"Movie", "untitled.mov", "Movies (*.mov *.qt)"},
                    SaveFiltersCase{"UpperCaseMovie", "/clips/WALK.MOV", "Movies (*.mov *.qt)"},
                    SaveFiltersCase{"NoExtension", "untitled", "Movies (*.mov *.qt)"},
                    SaveFiltersCase{"HiddenFile", "/clips/.mov", "Movies (*.mov *.qt)"},
                    SaveFiltersCase{"Image", "still.png", "PNG images (*.png)"},
                    SaveFiltersCase{"OtherFormat", "/clips/walk.mp4", "MP4 files (*.mp4)"},
                    SaveFiltersCase{"ExtensionThatIsNoPattern", "walk.m)v *",
                                    "Movies (*.mov *.qt)"},
                    SaveFiltersCase{"DotInTheFolder", "/clips.old/walk", "Movies (*.mov *.qt)"}),
    [](const testing::TestParamInfo<SaveFiltersCase>& info) { return info.param.name; });

// Both lists end with the filter for all files, so comparing their last entries keeps the two
// dialogs' wording the same.
TEST_F(FileDialogsTest, TheOpenDialogSpellsEveryFileAsTheSaveDialog) {
    EXPECT_EQ(NameFiltersOfTypes({Code("MooV")}).back(), SaveNameFilters("a.mov").back());
}

TEST_F(FileDialogsTest, TheFileDialogsLabelsHaveMnemonicsForTheirFields) {
    std::vector<std::pair<std::string, std::string>> labels;
    // Used for both dialogs in turn. It appends to one vector, so the open dialog's three labels
    // come first and the save dialog's three after them.
    auto collect = [&](QWidget* dialog) {
        for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
            auto* label = ChildNamed<QLabel>(dialog, name);
            // A label that is not found is skipped here and noticed later, when the count falls
            // short of 6.
            if (!label) continue;
            labels.emplace_back(label->text().toStdString(),
                                label->buddy() ? label->buddy()->objectName().toStdString() : "");
        }
        qobject_cast<QDialog*>(dialog)->reject();
    };
    AnswerNextModal(collect);
    (void)RunOpenFileDialog(nullptr, {}, folder_.path().string());
    AnswerNextModal(collect);
    (void)RunSaveFileDialog(nullptr, {"Save Movie as:", "untitled.mov"});
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"&Look in:", "lookInCombo"},
        {"File &name:", "fileNameEdit"},
        {"Files of &type:", "fileTypeCombo"}};
    // Must hold before the vector is split at its third entry, since the iterators below would
    // otherwise run past the end.
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(std::vector(labels.begin(), labels.begin() + 3), expected);
    EXPECT_EQ(std::vector(labels.begin() + 3, labels.end()), expected);
}

// Runs the dialog twice. The first run changes the size and chooses a file; the second is given no
// folder, so its start folder and size can come only from what the first one stored.
TEST_F(FileDialogsTest, TheOpenDialogRemembersItsSizeAndTheChosenFolder) {
    const std::string movie = Touch("walk.mov");
    AnswerNextModal([](QWidget* dialog) {
        // Resized before accepting, because the size to be remembered is the one the dialog has
        // when it closes.
        dialog->resize(760, 590);
        TypeNameAndAccept(dialog, "walk.mov");
    });
    ASSERT_TRUE(RunOpenFileDialog(nullptr, {}, folder_.path().string()).chosen);
    QString startedIn;
    QSize size;
    AnswerNextModal([&](QWidget* dialog) {
        // Both values are read before reject(), while the dialog still shows what it started with.
        startedIn = qobject_cast<QFileDialog*>(dialog)->directory().absolutePath();
        size = dialog->size();
        qobject_cast<QDialog*>(dialog)->reject();
    });
    (void)RunOpenFileDialog(nullptr, {});
    EXPECT_EQ(startedIn.toStdString(), folder_.path().string());
    EXPECT_EQ(size, QSize(760, 590));
    EXPECT_TRUE(QFileInfo(DialogMemoryPath()).isFile());
}

// The folder is read back once while it exists, which shows that it was stored. After its removal
// the same call gives an empty string, so existence is checked on reading and not only on storing.
TEST_F(FileDialogsTest, ARememberedFolderThatIsGoneIsNotUsed) {
    const std::string gone = (folder_ / "gone").string();
    std::filesystem::create_directories(gone);
    RememberFolder("openFileDialog", QString::fromStdString(gone));
    EXPECT_EQ(RememberedFolder("openFileDialog").toStdString(), gone);
    std::filesystem::remove(gone);
    EXPECT_TRUE(RememberedFolder("openFileDialog").isEmpty());
}

}  // namespace
