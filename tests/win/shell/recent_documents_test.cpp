// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/shell/recent_documents.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/unique_fd.h"
#include "glib_bookmarks.h"
#include "recent_list_reader.h"
#include "recent_test_support.h"
#include "support/scratch_folder.h"
#include "win/process.h"
#include "win/shell/file_uri.h"
#include "win/shell/shell.h"

namespace {

namespace fs = std::filesystem;

// Gives the permission bits without the file type. A path that cannot be looked up gives 0, which
// matches none of the modes expected below.
mode_t ModeOf(const fs::path& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// A list GTK programs wrote (GLib accepts it): an editor's bookmark with a
// title, groups and the private flag, a comment, and a player's bookmark, in
// the older form with "timestamp", for a file we will add too.
const char kForeignList[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
  <!-- written by another program -->
  <bookmark href="file:///home/user/notes.txt" added="2023-01-02T10:00:00.000001Z" modified="2023-01-02T10:00:00.000001Z" visited="2023-01-02T10:00:00.000001Z">
    <title>My notes</title>
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="text/plain"/>
        <bookmark:groups>
          <bookmark:group>gedit</bookmark:group>
        </bookmark:groups>
        <bookmark:applications>
          <bookmark:application name="gedit" exec="&apos;gedit %u&apos;" modified="2023-01-02T10:00:00.000001Z" count="3"/>
        </bookmark:applications>
        <bookmark:private/>
      </metadata>
    </info>
  </bookmark>
  <bookmark href="file://%s" added="2023-01-03T10:00:00Z" modified="2023-01-03T10:00:00Z" visited="2023-01-03T10:00:00Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="video/quicktime"/>
        <bookmark:applications>
          <bookmark:application name="totem" exec="&apos;totem %u&apos;" timestamp="1672740000" count="2"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
</xbel>
)";

// The foreign list with its second bookmark naming `ours`, its escapes in
// lower case as some writers make them.
std::string LowerCaseEscapes(std::string uri) {
    // Changes only the two digits after each %, so %C3%A9 becomes %c3%a9 and letters elsewhere
    // keep their case. Each % must have two characters after it, as in the output of
    // FileUriFromPath.
    for (std::size_t at = uri.find('%'); at != std::string::npos; at = uri.find('%', at + 1)) {
        for (std::size_t i = at + 1; i <= at + 2; ++i)
            uri[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(uri[i])));
    }
    return uri;
}

std::string ForeignList(const std::string& ours) {
    std::string text = kForeignList;
    text.replace(text.find("file://%s"), 9, LowerCaseEscapes(FileUriFromPath(ours).value()));
    return text;
}

// Gives each test its own data folder with three small files to add, and no list yet. Tests write
// through Documents() or AddRecentDocument and read back with ReadRecentList, a separate reader,
// so a mistake in the writer is not hidden by the same mistake in reading.
class RecentList : public ::testing::Test {
  protected:
    RecentList() : dataHome_(folder_ / "data" / "share"), override_(dataHome_) {
        for (const char* name : {"one.mov", "two.mov", "caf\xC3\xA9 #1.mov"})
            WriteText(folder_ / name, "movie bytes");
    }

    std::string File(const std::string& name) const { return (folder_ / name).string(); }
    fs::path List() const { return dataHome_ / "recently-used.xbel"; }

    // Each object made here counts its time in calls_, so the clock runs on from one object to the
    // next within a test: the first addition is at ClockTime(0), the next at ClockTime(1). A clock
    // set by the test is kept.
    RecentDocuments Documents(RecentDocumentsOptions options = {}) {
        if (!options.clock) options.clock = SteppingClock(calls_);
        return RecentDocuments(List().string(), TestApplication(), std::move(options));
    }

    // The order of these members matters: dataHome_ is built from folder_ and override_ from
    // dataHome_. They are destroyed in reverse, so the override ends while the folder still
    // exists.
    ScratchFolder folder_;
    fs::path dataHome_;
    DataHomeOverride override_;
    std::shared_ptr<int> calls_ = std::make_shared<int>(0);
};

// The program's entry point: the list lands in $XDG_DATA_HOME, made with the
// folders above it, private to the user, and a desktop reader finds both
// files, typed, under this program's name.
TEST_F(RecentList, TwoAdditionsThroughTheShell) {
    // This call takes no list path, so it is override_ that keeps the addition out of the person's
    // own list.
    ASSERT_TRUE(AddRecentDocument(File("one.mov")));
    ASSERT_TRUE(AddRecentDocument(File("two.mov")));

    ListedRecentDocuments list = ReadRecentList(List());
    ASSERT_TRUE(list.wellFormed) << list.error.toStdString();
    ASSERT_EQ(list.bookmarks.size(), 2u);
    // The entry is named after the running executable, which here is the test program.
    std::string program = fs::path(ExecutableFilePath()).filename().string();
    for (const char* name : {"one.mov", "two.mov"}) {
        const ListedBookmark* bookmark = list.Find(File(name));
        ASSERT_NE(bookmark, nullptr) << name;
        EXPECT_EQ(bookmark->mimeType, "video/quicktime");
        ASSERT_EQ(bookmark->applications.count(QString::fromStdString(program)), 1u);
        const ListedApplication& application =
            bookmark->applications.at(QString::fromStdString(program));
        EXPECT_EQ(application.count, "1");
        // Only the end is compared, as the folder of the executable depends on the build. The
        // closing quote belongs to the command, and %f stands where the file goes.
        EXPECT_TRUE(application.exec.endsWith(QString::fromStdString(program + " %f'")))
            << application.exec.toStdString();
        EXPECT_TRUE(QDateTime::fromString(bookmark->added, Qt::ISODate).isValid());
    }
    ExpectGlibAccepts(List(), 2);
    // The list and both new folders are closed to other users, since the list tells what a person
    // has opened.
    EXPECT_EQ(ModeOf(List()), 0600u);
    EXPECT_EQ(ModeOf(dataHome_), 0700u);
    EXPECT_EQ(ModeOf(dataHome_.parent_path()), 0700u);
}

TEST_F(RecentList, SecondAdditionRefreshesInsteadOfDuplicating) {
    RecentDocuments documents = Documents();
    ASSERT_EQ(documents.Add(File("one.mov")).status, RecentStatus::kAdded);
    ASSERT_EQ(documents.Add(File("two.mov")).status, RecentStatus::kAdded);
    // The third addition is the third reading of the clock. So "one" keeps ClockTime(0) as added,
    // gets ClockTime(2) as modified and visited, and its count goes from 1 to 2.
    ASSERT_EQ(documents.Add(File("one.mov")).status, RecentStatus::kRefreshed);

    ListedRecentDocuments list = ReadRecentList(List());
    ASSERT_TRUE(list.wellFormed) << list.error.toStdString();
    ASSERT_EQ(list.bookmarks.size(), 2u);
    const ListedBookmark* one = list.Find(File("one.mov"));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->added, ClockTime(0));
    EXPECT_EQ(one->modified, ClockTime(2));
    EXPECT_EQ(one->visited, ClockTime(2));
    ASSERT_EQ(one->applications.size(), 1u);
    EXPECT_EQ(one->applications.at("Kazmo Test").count, "2");
    EXPECT_EQ(one->applications.at("Kazmo Test").modified, ClockTime(2));
    EXPECT_EQ(one->applications.at("Kazmo Test").exec, "'/opt/kazmo/kazmo %f'");
    const ListedBookmark* two = list.Find(File("two.mov"));
    ASSERT_NE(two, nullptr);
    // Refreshing one file must not touch the time of the other.
    EXPECT_EQ(two->modified, ClockTime(1));

    // GLib reads the same: our count, our time, and a command line that
    // opens the file.
    ExpectGlibAccepts(List(), 2);
    if (const GlibBookmarks* glib = GlibBookmarks::Get()) {
        std::string uri = FileUriFromPath(File("one.mov")).value();
        EXPECT_EQ(glib->MimeType(List().string(), uri), "video/quicktime");
        std::optional<GlibApplicationInfo> info =
            glib->ApplicationInfo(List().string(), uri, "Kazmo Test");
        ASSERT_TRUE(info);
        EXPECT_EQ(info->count, 2u);
        // GLib gives whole seconds since 1970, so the expected time is converted from its ISO text
        // first.
        EXPECT_EQ(info->stamp, QDateTime::fromString(ClockTime(2), Qt::ISODate).toSecsSinceEpoch());
        // Program and file are looked for separately, which leaves open how GLib quotes the
        // command it expands.
        EXPECT_NE(info->exec.find("/opt/kazmo/kazmo "), std::string::npos) << info->exec;
        EXPECT_NE(info->exec.find(File("one.mov")), std::string::npos) << info->exec;
    }
}

// Another program's bookmarks survive; its bookmark for our file, escaped in
// lower case, is refreshed, not doubled, and gains our application beside
// its own.
TEST_F(RecentList, KeepsWhatOtherProgramsWrote) {
    // The é and the # give escapes with letters or digits in them: %C3%A9 differs from %c3%a9 as
    // text while naming the same file.
    std::string ours = File("caf\xC3\xA9 #1.mov");
    fs::create_directories(dataHome_);
    WriteText(List(), ForeignList(ours));
    // Checked before the addition too, so that a refusal afterwards can only come from what we
    // wrote.
    ExpectGlibAccepts(List(), 2);

    // Refreshed, not added: the bookmark is matched by the file it names, not by the spelling of
    // its URI.
    ASSERT_EQ(Documents().Add(ours).status, RecentStatus::kRefreshed);

    ListedRecentDocuments list = ReadRecentList(List());
    ASSERT_TRUE(list.wellFormed) << list.error.toStdString();
    ASSERT_EQ(list.bookmarks.size(), 2u);
    const ListedBookmark* notes = list.Find("/home/user/notes.txt");
    ASSERT_NE(notes, nullptr);
    // The fraction of a second is still there, so the time was carried over as text and not parsed
    // and written anew.
    EXPECT_EQ(notes->modified, "2023-01-02T10:00:00.000001Z");
    EXPECT_EQ(notes->applications.at("gedit").exec, "'gedit %u'");
    EXPECT_EQ(notes->applications.at("gedit").count, "3");
    const ListedBookmark* movie = list.Find(ours);
    ASSERT_NE(movie, nullptr);
    // The day the other program added the file stays; only modified and visited move to our clock.
    EXPECT_EQ(movie->added, "2023-01-03T10:00:00Z");
    EXPECT_EQ(movie->modified, ClockTime(0));
    EXPECT_EQ(movie->applications.at("totem").count, "2");
    EXPECT_EQ(movie->applications.at("Kazmo Test").count, "1");

    // The raw text is searched, because these parts must survive as written. The old "timestamp"
    // attribute, for one, must not be turned into the newer "modified".
    std::string written = ReadText(List());
    for (const char* kept : {"<!-- written by another program -->", "<title>My notes</title>",
                             "<bookmark:group>gedit</bookmark:group>", "<bookmark:private/>",
                             "timestamp=\"1672740000\""}) {
        EXPECT_NE(written.find(kept), std::string::npos) << kept << "\nin\n" << written;
    }
    ExpectGlibAccepts(List(), 2);
    // The bookmark keeps the spelling its writer gave it, so that writer
    // still finds it.
    if (const GlibBookmarks* glib = GlibBookmarks::Get()) {
        // GLib compares URIs as plain text, so it finds the bookmark only under the lower-case
        // spelling.
        std::string uri = LowerCaseEscapes(FileUriFromPath(ours).value());
        EXPECT_TRUE(glib->ApplicationInfo(List().string(), uri, "Kazmo Test"));
        ASSERT_TRUE(glib->ApplicationInfo(List().string(), uri, "totem"));
        EXPECT_EQ(glib->ApplicationInfo(List().string(), uri, "totem")->count, 2u);
    }
}

// What only other readers understand (GLib would refuse it, other desktops
// write it) is carried along all the same, namespaces and all.
TEST_F(RecentList, KeepsExtensionsOfOtherReaders) {
    std::string text = ForeignList(File("one.mov"));
    // The 20 characters include the line end after the version; the indent of the next line still
    // separates the attributes.
    text.replace(text.find("<xbel version=\"1.0\""), 20,
                 "<xbel version=\"1.0\" xmlns:other=\"urn:example:other\"");
    // The first such line belongs to the bookmark of notes.txt, so the addition sits in an entry
    // that our update has no reason to change.
    text.insert(text.find("    </info>"),
                "      <metadata owner=\"urn:example:other\" other:tag=\"kept\">"
                "<other:colour>blue</other:colour></metadata>\n");
    fs::create_directories(dataHome_);
    WriteText(List(), text);

    ASSERT_EQ(Documents().Add(File("one.mov")).status, RecentStatus::kRefreshed);
    std::string written = ReadText(List());
    for (const char* kept : {"xmlns:other=\"urn:example:other\"", "other:tag=\"kept\"",
                             "<other:colour>blue</other:colour>"}) {
        EXPECT_NE(written.find(kept), std::string::npos) << kept << "\nin\n" << written;
    }
    EXPECT_EQ(ReadRecentList(List()).bookmarks.size(), 2u);
}

// Found by fuzzing: a list may bind the bookmark namespace to a prefix that
// is no XML name (the reader lets the declaration pass); our elements then
// declare the namespace themselves instead of using that prefix.
TEST_F(RecentList, AnUnusablePrefixOfTheListIsNotReused) {
    fs::create_directories(dataHome_);
    WriteText(List(),
              "<xbel version=\"1.0\" "
              "xmlns:2b=\"http://www.freedesktop.org/standards/desktop-bookmarks\"></xbel>");
    ASSERT_EQ(Documents().Add(File("one.mov")).status, RecentStatus::kAdded);
    ListedRecentDocuments list = ReadRecentList(List());
    ASSERT_TRUE(list.wellFormed) << list.error.toStdString();
    ASSERT_EQ(list.bookmarks.size(), 1u);
    EXPECT_EQ(list.bookmarks[0].applications.count("Kazmo Test"), 1u);
    // A second addition shows that the entry with its own namespace declaration is also recognised
    // when we read it back.
    EXPECT_EQ(Documents().Add(File("one.mov")).status, RecentStatus::kRefreshed);
}

// The program adds the untitled document's path whether or not it exists;
// relative paths start at the current folder; "." parts do not make a
// second entry.
TEST_F(RecentList, RelativeAndMissingPaths) {
    // The current folder belongs to the whole process, so it is put back before the first check;
    // an ASSERT that ends the test early cannot leave it changed.
    fs::path saved = fs::current_path();
    fs::current_path(folder_.path());
    RecentDocuments documents = Documents();
    // There is no leading slash, so here this is a relative path: one file name with a colon and a
    // backslash in it, inside the current folder.
    RecentUpdate untitled = documents.Add("C:\\untitled.mov");
    RecentUpdate dotted = documents.Add("./one.mov");
    RecentUpdate again = documents.Add(File("one.mov"));
    fs::current_path(saved);

    EXPECT_EQ(untitled.status, RecentStatus::kAdded);
    EXPECT_EQ(dotted.status, RecentStatus::kAdded);
    EXPECT_EQ(again.status, RecentStatus::kRefreshed);
    ListedRecentDocuments list = ReadRecentList(List());
    ASSERT_EQ(list.bookmarks.size(), 2u);
    const ListedBookmark* missing = list.Find(File("C:\\untitled.mov"));
    ASSERT_NE(missing, nullptr);
    // The file does not exist, so the type can only come from its name.
    EXPECT_EQ(missing->mimeType, "video/quicktime");

    EXPECT_EQ(documents.Add("").status, RecentStatus::kBadPath);
    // Length 8 keeps the NUL inside the path; such a path is refused, not cut to "/tmp/a".
    EXPECT_EQ(documents.Add(std::string("/tmp/a\0b", 8)).status, RecentStatus::kBadPath);
}

TEST_F(RecentList, AListKeptElsewhereThroughALinkIsUpdatedWhereItLives) {
    fs::create_directories(dataHome_);
    fs::create_directories(folder_ / "dotfiles");
    fs::path real = folder_ / "dotfiles" / "recent.xbel";
    // The list is first made under its real path, so the link added next leads to a valid one.
    ASSERT_EQ(RecentDocuments(real.string(), TestApplication()).Add(File("one.mov")).status,
              RecentStatus::kAdded);
    fs::create_symlink(real, List());

    ASSERT_EQ(Documents().Add(File("two.mov")).status, RecentStatus::kAdded);
    // A rename onto the link's own path would have put a plain file there and left the real list
    // without the new entry.
    EXPECT_TRUE(fs::is_symlink(List()));
    ListedRecentDocuments list = ReadRecentList(real);
    ASSERT_TRUE(list.wellFormed);
    EXPECT_NE(list.Find(File("one.mov")), nullptr);
    EXPECT_NE(list.Find(File("two.mov")), nullptr);
    // The lock is named after the real file and lies beside it, so writers that come through the
    // link and writers that use the real path wait for each other.
    EXPECT_TRUE(fs::exists(folder_ / "dotfiles" / ".recent.xbel.lock"));
}

// A list pointed at /dev/null, or a folder in its place, is how people turn
// the history off: nothing is added and nothing there changes.
TEST_F(RecentList, ATurnedOffListIsLeftAlone) {
    fs::create_directories(dataHome_);
    fs::create_symlink("/dev/null", List());
    EXPECT_EQ(Documents().Add(File("one.mov")).status, RecentStatus::kListDisabled);
    EXPECT_TRUE(fs::is_symlink(List()));
    // Replacing the link's target by a rename would have left an ordinary file where the device
    // was.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    // Removes the link itself, not the device it points to.
    fs::remove(List());
    fs::create_directory(List());
    EXPECT_EQ(Documents().Add(File("one.mov")).status, RecentStatus::kListDisabled);
    EXPECT_TRUE(fs::is_directory(List()));
    EXPECT_TRUE(fs::is_empty(List()));

    fs::remove(List());
    // A link to a file that does not exist also counts as turned off, and the target must not be
    // created through it.
    fs::create_symlink(folder_ / "nowhere.xbel", List());
    EXPECT_EQ(Documents().Add(File("one.mov")).status, RecentStatus::kListDisabled);
    EXPECT_FALSE(fs::exists(folder_ / "nowhere.xbel"));
}

TEST_F(RecentList, AListWeMayNotReadIsLeftAlone) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    ASSERT_EQ(Documents().Add(File("one.mov")).status, RecentStatus::kAdded);
    std::string before = ReadText(List());
    // Writing stays allowed and reading does not: a program that took the unreadable list for an
    // empty one could replace it and lose its entries.
    ASSERT_EQ(::chmod(List().c_str(), 0200), 0);
    EXPECT_EQ(Documents().Add(File("two.mov")).status, RecentStatus::kListUnreadable);
    // Reading must be allowed again before the test itself can compare the content.
    ASSERT_EQ(::chmod(List().c_str(), 0600), 0);
    EXPECT_EQ(ReadText(List()), before);
}

TEST_F(RecentList, ReplacementKeepsTheListsPermissions) {
    ASSERT_EQ(Documents().Add(File("one.mov")).status, RecentStatus::kAdded);
    // A new list gets 0600, so 0644 can only still be there if the replacement took it over from
    // the old file.
    ASSERT_EQ(::chmod(List().c_str(), 0644), 0);
    ASSERT_EQ(Documents().Add(File("two.mov")).status, RecentStatus::kAdded);
    EXPECT_EQ(ModeOf(List()), 0644u);
}

// Writers of ours take turns: none loses another's entry, and each entry is
// there once.
TEST_F(RecentList, ConcurrentWritersLoseNothing) {
    constexpr int kWriters = 8;
    constexpr int kFilesEach = 12;
    std::vector<std::thread> writers;
    // One counter per thread, so no two threads write the same element, and the checks wait until
    // all have been joined.
    std::vector<int> failures(kWriters, 0);
    for (int w = 0; w < kWriters; ++w) {
        // The number w is copied, as the loop goes on changing it; the rest is shared by reference
        // and outlives the threads, which are joined below.
        writers.emplace_back([&, w]() {
            // Every writer waits its turn however slow the machine is: the
            // case is about losing nothing, not about how long a lock is held.
            RecentDocumentsOptions patient;
            patient.lockPatience = std::chrono::minutes(5);
            // Made directly and not with Documents(), whose clocks would all count in the one
            // calls_ from eight threads. Each writer has its own object, as separate programs
            // would.
            RecentDocuments documents(List().string(), TestApplication(), patient);
            for (int i = 0; i < kFilesEach; ++i) {
                std::string path = File("w" + std::to_string(w) + "-" + std::to_string(i) + ".mov");
                if (documents.Add(path).status != RecentStatus::kAdded) ++failures[w];
            }
        });
    }
    for (std::thread& writer : writers) writer.join();
    for (int w = 0; w < kWriters; ++w) EXPECT_EQ(failures[w], 0) << "writer " << w;

    ListedRecentDocuments list = ReadRecentList(List());
    ASSERT_TRUE(list.wellFormed) << list.error.toStdString();
    // Eight writers with 12 files each make 96 different names: a smaller number means a lost
    // entry, a larger one a doubled entry.
    EXPECT_EQ(list.bookmarks.size(), static_cast<std::size_t>(kWriters * kFilesEach));
    ExpectGlibAccepts(List(), kWriters * kFilesEach);
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kFilesEach; ++i) {
            EXPECT_NE(list.Find(File("w" + std::to_string(w) + "-" + std::to_string(i) + ".mov")),
                      nullptr);
        }
    }
}

// Replaces the list the way GLib does (new file renamed over it), with one
// more bookmark: a writer that does not know our lock.
void ForeignWriterAdds(const fs::path& list, const std::string& name) {
    std::string text = ReadText(list);
    std::string bookmark = "<bookmark href=\"file:///foreign/" + name +
                           "\" added=\"2024-01-01T00:00:00Z\" modified=\"2024-01-01T00:00:00Z\" "
                           "visited=\"2024-01-01T00:00:00Z\"/>\n";
    // Goes in before the last closing tag, so the list stays well formed however many entries it
    // has.
    text.insert(text.rfind("</xbel>"), bookmark);
    // In the same folder as the list, so the rename stays within one file system and swaps the
    // file in a single step.
    fs::path temporary = list.string() + ".foreign";
    WriteText(temporary, text);
    fs::rename(temporary, list);
}

TEST_F(RecentList, AWriterWithoutOurLockBetweenReadAndReplaceIsNotLost) {
    ASSERT_EQ(Documents().Add(File("one.mov")).status, RecentStatus::kAdded);
    int interruptions = 0;
    RecentDocumentsOptions options;
    // Called when the new list is ready but not yet in place. Only the first call interferes, so
    // the second attempt can succeed.
    options.beforeReplace = [&]() {
        if (interruptions++ == 0) ForeignWriterAdds(List(), "meanwhile.txt");
    };
    ASSERT_EQ(Documents(options).Add(File("two.mov")).status, RecentStatus::kAdded);
    // Two calls show that the first attempt was given up and made again from the changed list. The
    // three bookmarks are then "one", the foreign one and "two".
    EXPECT_EQ(interruptions, 2);

    ListedRecentDocuments list = ReadRecentList(List());
    ASSERT_TRUE(list.wellFormed);
    EXPECT_EQ(list.bookmarks.size(), 3u);
    EXPECT_NE(list.Find("/foreign/meanwhile.txt"), nullptr);
    EXPECT_NE(list.Find(File("one.mov")), nullptr);
    EXPECT_NE(list.Find(File("two.mov")), nullptr);
}

TEST_F(RecentList, AListThatKeepsChangingIsNotOverwritten) {
    ASSERT_EQ(Documents().Add(File("one.mov")).status, RecentStatus::kAdded);
    int interruptions = 0;
    RecentDocumentsOptions options;
    options.beforeReplace = [&]() {
        // Each attempt finds the list changed once more, under a new name each time, so no attempt
        // can succeed.
        ForeignWriterAdds(List(), "busy" + std::to_string(interruptions++) + ".txt");
    };
    EXPECT_EQ(Documents(options).Add(File("two.mov")).status, RecentStatus::kBusy);

    ListedRecentDocuments list = ReadRecentList(List());
    ASSERT_TRUE(list.wellFormed);
    // The number of attempts is left open: the list must hold the first entry and one foreign
    // entry for each attempt.
    EXPECT_EQ(list.bookmarks.size(), 1u + interruptions);
    EXPECT_EQ(list.Find(File("two.mov")), nullptr);
    // Giving up must also clear away the prepared list; only the list and its lock may remain.
    for (const fs::directory_entry& entry : fs::directory_iterator(dataHome_)) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "recently-used.xbel" || name == ".recently-used.xbel.lock") << name;
    }
}

// A process that dies with the new list written but not yet in place leaves
// the old list whole; the next addition works.
TEST_F(RecentList, ACrashBeforeTheRenameLeavesTheOldList) {
    ASSERT_EQ(Documents().Add(File("one.mov")).status, RecentStatus::kAdded);
    std::string before = ReadText(List());

    // The addition runs in a child process, so it can end at the worst moment without ending the
    // tests.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecentDocumentsOptions options;
        // _exit runs no destructors, so nothing is tidied up, much as when a process is killed.
        options.beforeReplace = []() { _exit(0); };
        (void)Documents(options).Add(File("two.mov"));
        // Reached only if the addition returns without passing the hook. The exit code then is 1,
        // and the check below tells this from the intended end.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the child did not reach the replacement";

    EXPECT_EQ(ReadText(List()), before);
    // The system drops a dead process's file locks, and whatever the child left behind must not
    // stand in the way of the next addition.
    ASSERT_EQ(Documents().Add(File("two.mov")).status, RecentStatus::kAdded);
    ListedRecentDocuments list = ReadRecentList(List());
    ASSERT_TRUE(list.wellFormed);
    EXPECT_EQ(list.bookmarks.size(), 2u);
}

TEST_F(RecentList, WaitsForOurLockOnlySoLong) {
    ASSERT_EQ(Documents().Add(File("one.mov")).status, RecentStatus::kAdded);
    std::string before = ReadText(List());
    // Opened without O_CREAT, so this works only if the first addition left its lock file under
    // exactly this name.
    UniqueFd held(::open((dataHome_ / ".recently-used.xbel.lock").c_str(), O_RDWR));
    ASSERT_TRUE(held);
    // flock belongs to the opened file, not the process, so this lock holds off the addition below
    // although both run in one process.
    ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
    RecentDocumentsOptions options;
    options.lockPatience = std::chrono::milliseconds(50);
    EXPECT_EQ(Documents(options).Add(File("two.mov")).status, RecentStatus::kBusy);
    // Closing the descriptor gives the lock up, and the same options then succeed at once.
    held.reset();
    EXPECT_EQ(ReadText(List()), before);
    EXPECT_EQ(Documents(options).Add(File("two.mov")).status, RecentStatus::kAdded);
}

// A list that grows to the size we would refuse to read loses its oldest
// entries, never ours, and stays readable.
TEST_F(RecentList, AFullListDropsItsOldestEntries) {
    RecentDocumentsOptions options;
    // Small enough that 60 entries cannot fit, so the list has to drop some on the way.
    options.maxListBytes = 8192;
    RecentDocuments documents = Documents(options);
    for (int i = 0; i < 60; ++i) {
        RecentUpdate update = documents.Add(File("n" + std::to_string(i) + ".mov"));
        ASSERT_TRUE(update.ok()) << i;
        // The list must shrink by losing entries, not by being put aside and begun again.
        ASSERT_TRUE(update.keptAsidePath.empty()) << i;
        ASSERT_LE(fs::file_size(List()), 8192u) << i;
    }
    ListedRecentDocuments list = ReadRecentList(List());
    ASSERT_TRUE(list.wellFormed);
    // The exact number depends on how long the scratch folder's path is, so only bounds are
    // checked: some entries were dropped, but not nearly all.
    EXPECT_GT(list.bookmarks.size(), 5u);
    EXPECT_LT(list.bookmarks.size(), 60u);
    EXPECT_NE(list.Find(File("n59.mov")), nullptr);
    EXPECT_NE(list.Find(File("n58.mov")), nullptr);
    EXPECT_EQ(list.Find(File("n0.mov")), nullptr);
    ExpectGlibAccepts(List(), static_cast<int>(list.bookmarks.size()));
}

TEST_F(RecentList, ControlCharactersInOurNamesKeepTheListReadable) {
    RecentDocumentsOptions options;
    options.clock = SteppingClock(calls_);
    // XML 1.0 cannot hold the character \x01 even as an escape, so writing the name unchanged
    // would make the whole list unreadable, other programs' entries included.
    RecentDocuments documents(
        List().string(), {QStringLiteral("Bad\x01Name"), QStringLiteral("/opt/a\nb %f")}, options);
    ASSERT_EQ(documents.Add(File("one.mov")).status, RecentStatus::kAdded);
    ListedRecentDocuments list = ReadRecentList(List());
    ASSERT_TRUE(list.wellFormed) << list.error.toStdString();
    ASSERT_EQ(list.bookmarks.size(), 1u);
    // The forbidden character is replaced by a question mark, and the rest of the name stays.
    EXPECT_EQ(list.bookmarks[0].applications.count("Bad?Name"), 1u);
    ExpectGlibAccepts(List(), 1);
    EXPECT_EQ(documents.Add(File("one.mov")).status, RecentStatus::kRefreshed);
}

}  // namespace
