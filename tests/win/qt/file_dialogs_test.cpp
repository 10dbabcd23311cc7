#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <set>
#include <string>

#include "support/scratch_folder.h"
#include "win/qt/file_preview_pane.h"
#include "win/qt/open_file_dialog.h"
#include "win/qt/save_file_dialog.h"
#include "win/qt/test_application.h"

namespace {

constexpr std::uint32_t Code(const char (&text)[5]) {
    return (std::uint32_t(static_cast<unsigned char>(text[0])) << 24) |
           (std::uint32_t(static_cast<unsigned char>(text[1])) << 16) |
           (std::uint32_t(static_cast<unsigned char>(text[2])) << 8) |
           std::uint32_t(static_cast<unsigned char>(text[3]));
}

class FileDialogsTest : public testing::Test {
  protected:
    void SetUp() override { EnsureTestApplication(); }

    std::string Touch(const std::string& name) {
        WriteWholeFile(folder_ / name, {'x'});
        return (folder_ / name).string();
    }

    std::string WritePng(const std::string& name, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const std::string path = (folder_ / name).string();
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
    qobject_cast<QDialog*>(dialog)->accept();
}

// The names the dialog's list shows once its model has read the folder.
std::set<std::string> ListedNames(QWidget* dialog, std::size_t expected) {
    auto* view = ChildNamed<QAbstractItemView>(dialog, "listView");
    std::set<std::string> names;
    if (!view) return names;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        QApplication::processEvents();
        names.clear();
        QAbstractItemModel* model = view->model();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row)
            names.insert(model->index(row, 0, root).data().toString().toStdString());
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

TEST_F(FileDialogsTest, OpenListsTheTypesAndWhatTheFilterKeeps) {
    Touch("walk.mov");
    Touch("hidden.mov");
    Touch("still.qtif");
    Touch("notes.txt");
    std::set<std::string> listed;
    std::set<std::string> asked;
    AnswerNextModal([&](QWidget* dialog) {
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
        ListedNames(dialog, 2);
        emit files->currentChanged(QString::fromStdString(picture));
        thumbnailForPicture = pane->HasThumbnail();
        emit files->currentChanged(QString::fromStdString((folder_ / "movie.mov").string()));
        thumbnailForMovie = pane->HasThumbnail();
        files->reject();
    });
    OpenFileQuestion question;
    question.preview = [&](const std::string& path, QImage& preview, int width, int height) {
        previewed = path;
        if (path.find(".mov") == std::string::npos) return false;
        preview = QImage(width, height / 2, QImage::Format_RGB32);
        preview.fill(Qt::red);
        return true;
    };
    EXPECT_FALSE(RunOpenFileDialog(nullptr, question, folder_.path().string()).chosen);
    EXPECT_TRUE(thumbnailForPicture) << "the image reader stands in where the caller has none";
    EXPECT_TRUE(thumbnailForMovie);
    EXPECT_EQ(previewed, (folder_ / "movie.mov").string());
}

struct PreviewCase {
    const char* name;
    QSize picture;
    QSize thumbnail;
};

class ImagePreviewTest : public FileDialogsTest, public testing::WithParamInterface<PreviewCase> {};

TEST_P(ImagePreviewTest, FitsTheBoxKeepingProportions) {
    const std::string path = WritePng("p.png", GetParam().picture);
    EXPECT_EQ(ImageFilePreview(path, {160, 120}).size(), GetParam().thumbnail);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ImagePreviewTest,
                         testing::Values(PreviewCase{"Wide", {400, 100}, {160, 40}},
                                         PreviewCase{"Tall", {50, 600}, {10, 120}},
                                         PreviewCase{"SmallStaysAsItIs", {20, 10}, {20, 10}},
                                         PreviewCase{"ThinLineKeepsAPixel", {4000, 1}, {160, 1}}),
                         [](const testing::TestParamInfo<PreviewCase>& info) {
                             return info.param.name;
                         });

TEST_F(FileDialogsTest, PreviewOfWhatIsNoImageIsEmpty) {
    EXPECT_TRUE(ImageFilePreview(Touch("notes.txt"), {160, 120}).isNull());
    EXPECT_TRUE(ImageFilePreview((folder_ / "missing.png").string(), {160, 120}).isNull());
}

TEST_F(FileDialogsTest, PreviewRefusesAPictureBeyondTheAllocationLimit) {
    const std::string path = WritePng("large.png", {1024, 1024});
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);  // megabytes; the picture needs 4
    const QImage refused = ImageFilePreview(path, {160, 120});
    QImageReader::setAllocationLimit(limit);
    EXPECT_TRUE(refused.isNull());
    EXPECT_EQ(ImageFilePreview(path, {160, 120}).size(), QSize(120, 120));
}

TEST_F(FileDialogsTest, SaveProposesTheNameInItsFolder) {
    QString proposed;
    QString title;
    AnswerNextModal([&](QWidget* dialog) {
        proposed = ChildNamed<QLineEdit>(dialog, "fileNameEdit")->text();
        title = dialog->windowTitle();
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

}  // namespace
