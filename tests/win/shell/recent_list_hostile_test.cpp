// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "recent_list_reader.h"
#include "recent_test_support.h"
#include "support/scratch_folder.h"
#include "win/shell/recent_documents.h"

namespace {

namespace fs = std::filesystem;

// Limits small enough that "too big" rows stay quick; the default limits
// are the same code with larger numbers.
constexpr std::size_t kTestMaxBytes = 64 * 1024;
// The TooManyNodes row repeats this many bookmarks inside the root, 2001 elements in all, so it
// passes the limit by one.
constexpr std::size_t kTestMaxNodes = 2000;

// An array rather than a pointer, because the Truncated row takes half of sizeof. The XML
// declaration has to be the very first bytes, so the raw string opens with it and not with a line
// break.
const char kGoodList[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks" xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href="file:///home/user/a.txt" added="2024-01-01T00:00:00Z" modified="2024-01-01T00:00:00Z" visited="2024-01-01T00:00:00Z">
    <info><metadata owner="http://freedesktop.org"><mime:mime-type type="text/plain"/>
      <bookmark:applications><bookmark:application name="gedit" exec="&apos;gedit %u&apos;" modified="2024-01-01T00:00:00Z" count="1"/></bookmark:applications>
    </metadata></info>
  </bookmark>
</xbel>
)";

std::string Repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// The name becomes the test's suffix, so gtest needs it unique and made of letters, digits or
// underscores. The bytes are a std::string because some rows hold zero bytes, which survive when
// the row gives the length itself.
struct HostileCase {
    const char* name;
    std::string bytes;
};

// Serves both the table of rows and the single tests below. Those use TEST_F and have no
// parameter, so they must not call GetParam().
class HostileList : public ::testing::TestWithParam<HostileCase> {
  protected:
    HostileList() : dataHome_(folder_ / "data"), override_(dataHome_) {
        fs::create_directories(dataHome_);
        // The movie lies beside the data folder, not in it, so FolderNames() sees just what is
        // written around the list.
        WriteText(folder_ / "movie.mov", "movie bytes");
    }
    fs::path List() const { return dataHome_ / "recently-used.xbel"; }
    // Each call builds a new object with the small limits, but all of them share calls_, so a test
    // can turn the clock back by writing to that counter.
    RecentDocuments Documents() {
        RecentDocumentsOptions options;
        options.clock = SteppingClock(calls_);
        options.maxListBytes = kTestMaxBytes;
        options.limits.maxNodes = kTestMaxNodes;
        return RecentDocuments(List().string(), TestApplication(), options);
    }
    // A set, since directory order is unspecified. Hidden names are included, which is how the
    // lock file shows up.
    std::set<std::string> FolderNames() const {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(dataHome_))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Declaration order matters: dataHome_ is built from folder_ and override_ from dataHome_.
    // Destruction runs the other way, so the override ends before the folder goes.
    ScratchFolder folder_;
    fs::path dataHome_;
    DataHomeOverride override_;
    std::shared_ptr<int> calls_ = std::make_shared<int>(0);
};

// Whatever the list holds, we do not crash, do not build more than the
// limits allow, keep the old bytes exactly under a new name, and put a fresh
// list holding our entry in its place.
TEST_P(HostileList, IsKeptAsideAndAFreshListStarts) {
    const std::string& bytes = GetParam().bytes;
    WriteText(List(), bytes);

    RecentUpdate update = Documents().Add((folder_ / "movie.mov").string());
    ASSERT_EQ(update.status, RecentStatus::kAdded);
    // A new fixture starts calls_ at 0, which the clock gives as 2024-05-01 12:00:00, hence this
    // suffix.
    EXPECT_EQ(update.keptAsidePath, List().string() + ".unreadable-20240501-120000");
    EXPECT_EQ(ReadText(update.keptAsidePath), bytes);

    ListedRecentDocuments list = ReadRecentList(List());
    ASSERT_TRUE(list.wellFormed) << list.error.toStdString();
    // One bookmark and a successful Find together prove that nothing from the bad list was carried
    // over.
    ASSERT_EQ(list.bookmarks.size(), 1u);
    EXPECT_NE(list.Find((folder_ / "movie.mov").string()), nullptr);
    ExpectGlibAccepts(List(), 1);
    // The whole folder is compared, so a leftover temporary file would fail the row too.
    EXPECT_EQ(FolderNames(),
              (std::set<std::string>{"recently-used.xbel", ".recently-used.xbel.lock",
                                     "recently-used.xbel.unreadable-20240501-120000"}));
}

// Rows differ in which limit they meet. BillionLaughs is under 1 KB on disk, yet its entities
// unfold to 64*64*64*64 = 16,777,216 letters, so file size cannot catch it. DeepNesting has 201
// elements, far below the node limit, so its depth has to be what counts. TooLarge is 65536 filler
// bytes plus 20 of markup. The length 16 in NotXml and ZeroBytesInside keeps the bytes after the
// first zero, which a plain literal would lose.
INSTANTIATE_TEST_SUITE_P(
    Lists, HostileList,
    ::testing::Values(
        HostileCase{"NotXml", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        HostileCase{"Truncated", std::string(kGoodList).substr(0, sizeof(kGoodList) / 2)},
        HostileCase{"WhitespaceOnly", "\n\n   \n"},
        HostileCase{"WrongRoot", "<html><body>recent</body></html>"},
        HostileCase{"BillionLaughs", "<?xml version=\"1.0\"?><!DOCTYPE xbel [<!ENTITY a \"" +
                                         Repeated("a", 64) + "\"><!ENTITY b \"" +
                                         Repeated("&a;", 64) + "\"><!ENTITY c \"" +
                                         Repeated("&b;", 64) + "\">]><xbel version=\"1.0\">" +
                                         Repeated("&c;", 64) + "</xbel>"},
        HostileCase{"ExternalEntity",
                    "<!DOCTYPE xbel [<!ENTITY e SYSTEM \"/etc/passwd\">]><xbel>&e;</xbel>"},
        HostileCase{"DeepNesting",
                    "<xbel>" + Repeated("<folder>", 200) + Repeated("</folder>", 200) + "</xbel>"},
        HostileCase{"TooManyNodes", "<xbel>" + Repeated("<bookmark/>", kTestMaxNodes) + "</xbel>"},
        HostileCase{"TooLarge", "<xbel><!--" + Repeated("x", kTestMaxBytes) + "--></xbel>"},
        HostileCase{"ZeroBytesInside", std::string("<xbel>\0\0\0</xbel>", 16)},
        HostileCase{"BadUtf8", "<xbel><bookmark href=\"\xFF\xFE\xC3\"/></xbel>"},
        // Found by fuzzing: the reader takes this, but what it decodes is
        // nothing XML can hold, so our rewrite would not read back.
        HostileCase{"DeclaredUtf7",
                    "<?xml version=\"1.0\" encoding=\"UTF7\"?><xbel k=\"+tanard\">+/freak</xbel>"},
        HostileCase{"AttributeNeverClosed",
                    "<xbel><bookmark href=\"file:///a" + Repeated("b", 1000)}),
    [](const auto& info) { return std::string(info.param.name); });

// Both copies want the same time-stamped name. The second must take the next free one, ending in
// -2, or the first user's list would be lost.
TEST_F(HostileList, ASecondBadListDoesNotReplaceTheFirstOnesCopy) {
    WriteText(List(), "first bad list");
    RecentUpdate first = Documents().Add((folder_ / "movie.mov").string());
    *calls_ = 0;  // the same second again
    // Overwrites the good list that the first Add left, so the second Add meets a bad one again.
    WriteText(List(), "second bad list");
    RecentUpdate second = Documents().Add((folder_ / "movie.mov").string());
    ASSERT_EQ(first.status, RecentStatus::kAdded);
    ASSERT_EQ(second.status, RecentStatus::kAdded);
    EXPECT_EQ(second.keptAsidePath, first.keptAsidePath + "-2");
    // Read after both calls, so this shows that the second one left the first copy alone.
    EXPECT_EQ(ReadText(first.keptAsidePath), "first bad list");
    EXPECT_EQ(ReadText(second.keptAsidePath), "second bad list");
}

// Zero bytes hold nothing worth keeping, so no copy is made. The WhitespaceOnly row differs: a few
// blank bytes are already content and are kept aside.
TEST_F(HostileList, AnEmptyListIsSimplyStartedAfresh) {
    WriteText(List(), "");
    RecentUpdate update = Documents().Add((folder_ / "movie.mov").string());
    ASSERT_EQ(update.status, RecentStatus::kAdded);
    EXPECT_TRUE(update.keptAsidePath.empty());
    EXPECT_EQ(ReadRecentList(List()).bookmarks.size(), 1u);
}

// The good list the hostile rows were cut from is read and kept whole.
TEST_F(HostileList, TheGoodListIsNotMistakenForABadOne) {
    WriteText(List(), kGoodList);
    RecentUpdate update = Documents().Add((folder_ / "movie.mov").string());
    ASSERT_EQ(update.status, RecentStatus::kAdded);
    EXPECT_TRUE(update.keptAsidePath.empty());
    ListedRecentDocuments list = ReadRecentList(List());
    // The gedit entry and ours. A count of 1 would mean that the old list had been dropped.
    EXPECT_EQ(list.bookmarks.size(), 2u);
    EXPECT_NE(list.Find("/home/user/a.txt"), nullptr);
    ExpectGlibAccepts(List(), 2);
}

// At the default limit the size alone decides, before anything is read.
TEST_F(HostileList, AListPastTheDefaultSizeIsKeptAside) {
    WriteText(List(), "<xbel>" + Repeated(" ", kMaxRecentListBytes) + "</xbel>");
    // Built by hand because Documents() would lower the limit this test is about.
    RecentDocumentsOptions options;
    options.clock = SteppingClock(calls_);
    RecentUpdate update = RecentDocuments(List().string(), TestApplication(), options)
                              .Add((folder_ / "movie.mov").string());
    ASSERT_EQ(update.status, RecentStatus::kAdded);
    // The 13 is the markup around the spaces, 6 bytes for the opening tag and 7 for the closing
    // one.
    EXPECT_EQ(fs::file_size(update.keptAsidePath), kMaxRecentListBytes + 13);
}

// Without the right to write beside the list it cannot be kept aside, so it
// is not replaced either.
TEST_F(HostileList, ABadListThatCannotBeKeptAsideIsLeftAsItIs) {
    // Root may write whatever the mode says, so the failure below could not be provoked.
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    WriteText(List(), "bad list");
    // Mode 0500 still lets the list be found and read, but no file in the folder can be created,
    // renamed or removed.
    ASSERT_EQ(::chmod(dataHome_.c_str(), 0500), 0);
    RecentUpdate update = Documents().Add((folder_ / "movie.mov").string());
    ::chmod(dataHome_.c_str(), 0700);
    EXPECT_EQ(update.status, RecentStatus::kWriteFailed);
    EXPECT_EQ(ReadText(List()), "bad list");
}

}  // namespace
