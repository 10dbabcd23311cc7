// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>

#include <memory>
#include <string>
#include <vector>

#include "scripted_desktop.h"
#include "win/qt/file_dialog_places.h"
#include "win/qt/open_file_dialog.h"
#include "win/qt/test_application.h"
#include "win/shell/recent_documents.h"
#include "win/shell/recent_files.h"

namespace {

// The places as the URLs' texts ("file:" is the computer), which the test
// can print.
std::vector<std::string> Texts(const QList<QUrl>& places) {
    std::vector<std::string> texts;
    // QUrl's default text form decodes an escaped space, so a bookmark written as "Clip%20work"
    // reads "Clip work" here.
    for (const QUrl& place : places) texts.push_back(place.toString().toStdString());
    return texts;
}

std::string Folder(const std::string& path) { return "file://" + path; }

// Drives come from the machine's own mounts; the rest of the list is the
// scripted home's.
std::vector<std::string> WithoutDrives(const QList<QUrl>& places) {
    std::vector<std::string> texts;
    for (const std::string& text : Texts(places)) {
        if (text.rfind("file:///media/", 0) == 0 || text.rfind("file:///run/media/", 0) == 0 ||
            text.rfind("file:///mnt/", 0) == 0)
            continue;
        texts.push_back(text);
    }
    return texts;
}

// Gives a fixed clock, so that the order of entries depends on the numbers in the test and not on
// how fast it runs. At(30), for example, reads 12:00:30 UTC.
RecentDocumentsOptions At(int secondsAfterNoon) {
    RecentDocumentsOptions options;
    // The seconds are captured by value because the clock is called after this function has
    // returned.
    options.clock = [secondsAfterNoon] {
        return QDateTime(QDate(2026, 5, 1), QTime(12, 0).addSecs(secondsAfterNoon), Qt::UTC);
    };
    return options;
}

class FileDialogPlacesTest : public testing::Test {
  protected:
    // The desktop after the application, which sets the run's own.
    void SetUp() override {
        EnsureTestApplication();
        scripted_ = std::make_unique<ScriptedDesktop>();
    }

    // Adds `path` to the recently-used list as `application` did it at the
    // given time.
    void Used(const std::string& path, const RecentApplication& application, int when) {
        // Each call opens the same list with its own application and clock, so one test can mix
        // entries of several programs and times.
        ASSERT_TRUE(RecentDocuments(DefaultRecentListPath(), application, At(when)).Add(path).ok());
    }

    const ScriptedDesktop& desktop() const { return *scripted_; }

    // Held by pointer so that it can be made in SetUp after the application, instead of together
    // with the fixture.
    std::unique_ptr<ScriptedDesktop> scripted_;
};

// Places are expected in the order computer, home, user folders, bookmarks, recent folders.
// Documents drops out because it does not exist, and Music because it is the home, which is
// already listed.
TEST_F(FileDialogPlacesTest, TheSidebarHoldsTheScriptedHomesPlacesInOrder) {
    const std::string home = desktop().home().string();
    for (const char* folder : {"Desktop", "Films", "Pictures", "Downloads"})
        desktop().MakeFolder(folder);
    // Documents is named but missing; Music is unset (the home itself).
    desktop().WriteUserDirs({{"DESKTOP", "Desktop"},
                             {"DOCUMENTS", "Documents"},
                             {"VIDEOS", "Films"},
                             {"PICTURES", "Pictures"},
                             {"MUSIC", ""},
                             {"DOWNLOAD", "Downloads"}});
    desktop().MakeFolder("Projects/Clip work");
    // Each line is a URL followed by a label. Only the first one adds a place: the second is not a
    // local folder, the third does not exist, and the fourth repeats the Desktop folder under
    // another label.
    desktop().WriteBookmarks("file://" + home + "/Projects/Clip%20work Clip work\n" +
                             "sftp://server.example/srv/clips\n" + "file://" + home + "/Gone\n" +
                             "file://" + home + "/Desktop Desk again\n\n");
    // This folder is in neither the user folders nor the bookmarks, so it can reach the sidebar
    // only through the recently used file in it.
    const std::string shoot = desktop().MakeFolder("Shoots/Monday");
    WriteWholeFile(shoot + "/take.mov", {'m'});
    Used(shoot + "/take.mov", ThisApplication(), 0);

    QList<QUrl> sidebar;
    AnswerNextModal([&](QWidget* dialog) {
        // The sidebar is copied while the dialog is still up; the test compares it after the run.
        sidebar = qobject_cast<QFileDialog*>(dialog)->sidebarUrls();
        qobject_cast<QDialog*>(dialog)->reject();
    });
    (void)RunOpenFileDialog(nullptr, {}, home);
    EXPECT_EQ(WithoutDrives(sidebar),
              (std::vector<std::string>{"file:", Folder(home), Folder(home + "/Desktop"),
                                        Folder(home + "/Films"), Folder(home + "/Pictures"),
                                        Folder(home + "/Downloads"),
                                        Folder(home + "/Projects/Clip work"), Folder(shoot)}));
}

// The sources overlap on purpose. The home comes back as a user folder and as a recent one, and
// the drive comes back as a recent folder, yet each is expected once, at its first position. The
// missing and the relative folder are left out.
TEST_F(FileDialogPlacesTest, PlacesComeOnceEachAndOnlyWhenTheyExist) {
    const std::string home = desktop().home().string();
    const std::string drive = desktop().MakeFolder("drive");
    const std::string recent = desktop().MakeFolder("recent");
    PlaceSources sources;
    // The trailing slash must not make this a different place from `home`, which is listed again
    // below without it.
    sources.home = QString::fromStdString(home + "/");
    sources.userFolders = {QString::fromStdString(home), QString::fromStdString(home + "/missing"),
                           "relative/folder"};
    sources.bookmarksFile = QString::fromStdString(home + "/no-bookmarks");
    sources.drives = {QString::fromStdString(drive)};
    sources.recentFolders = {QString::fromStdString(recent), QString::fromStdString(drive),
                             QString::fromStdString(home)};
    EXPECT_EQ(Texts(SidebarPlaces(sources)),
              (std::vector<std::string>{"file:", Folder(home), Folder(drive), Folder(recent)}));
}

// Our own times are 30 for second.mov and 10 for first.mov, so second.mov comes first. The other
// program's use of first.mov at 40 does not lift it, and theirs.mov is not listed at all.
TEST_F(FileDialogPlacesTest, RecentFilesAreThisProgramsNewestFirst) {
    const std::string folder = desktop().MakeFolder("clips");
    const RecentApplication other{"another-player", "another-player %f"};
    Used(folder + "/first.mov", ThisApplication(), 10);
    Used(folder + "/theirs.mov", other, 20);
    Used(folder + "/second.mov", ThisApplication(), 30);
    Used(folder + "/first.mov", other, 40);  // theirs later: our own time counts
    const std::string list = DefaultRecentListPath();
    const QString us = ThisApplication().name;
    EXPECT_EQ(RecentFilesOf(list, us, 10),
              (std::vector<std::string>{folder + "/second.mov", folder + "/first.mov"}));
    // With a limit of 1 the newest entry is the one kept.
    EXPECT_EQ(RecentFilesOf(list, us, 1), std::vector<std::string>{folder + "/second.mov"});
    // Both files lie in one folder, which is listed once.
    EXPECT_EQ(FoldersOf(RecentFilesOf(list, us, 10)), std::vector<std::string>{folder});
}

// Goes through three states of the same path: nothing there, a file cut off inside its first tag,
// and a folder. Each must give an empty result and not a failure.
TEST_F(FileDialogPlacesTest, AListThatIsNoListGivesNoRecentFiles) {
    const std::string list = DefaultRecentListPath();
    const QString us = ThisApplication().name;
    EXPECT_TRUE(RecentFilesOf(list, us, 10).empty()) << "no list yet";
    WriteWholeFile(list, {'<', 'x', 'b', 'e', 'l'});
    EXPECT_TRUE(RecentFilesOf(list, us, 10).empty()) << "truncated";
    // The file has to go first, since a folder cannot be made at a path that a file holds.
    std::filesystem::remove(list);
    std::filesystem::create_directories(list);
    EXPECT_TRUE(RecentFilesOf(list, us, 10).empty()) << "a folder";
}

TEST_F(FileDialogPlacesTest, ARecentFileIsShownByAClickAndOpenedByADoubleClick) {
    const std::string folder = desktop().MakeFolder("clips");
    WriteWholeFile(folder + "/walk.mov", {'m'});
    Used(folder + "/walk.mov", ThisApplication(), 0);
    // Recorded but never written to disk. It is newer than walk.mov, so it would be the first row
    // if missing files were offered.
    Used(folder + "/deleted since.mov", ThisApplication(), 5);
    QStringList offered;
    QString shownFolder;
    QString named;
    AnswerNextModal([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        auto* recent = ChildNamed<QListWidget>(dialog, "recentFiles");
        ASSERT_TRUE(recent);
        for (int row = 0; row < recent->count(); ++row) offered << recent->item(row)->text();
        QListWidgetItem* walk = recent->item(0);
        // The signals are emitted directly in place of mouse events. The click should move the
        // dialog to the file's folder and fill in its name; both are read before the activation
        // below, which accepts the dialog.
        emit recent->itemClicked(walk);
        shownFolder = dialog->directory().absolutePath();
        named = ChildNamed<QLineEdit>(dialog, "fileNameEdit")->text();
        emit recent->itemActivated(walk);
    });
    // Starts in the home and not in "clips", so the folder seen after the click can only come from
    // the click.
    const OpenFileReply reply = RunOpenFileDialog(nullptr, {}, desktop().home().string());
    EXPECT_EQ(offered, QStringList{"walk.mov"}) << "a file that is gone is not offered";
    EXPECT_EQ(shownFolder.toStdString(), folder);
    EXPECT_EQ(named, "walk.mov");
    EXPECT_TRUE(reply.chosen);
    EXPECT_EQ(reply.path, folder + "/walk.mov");
}

}  // namespace
