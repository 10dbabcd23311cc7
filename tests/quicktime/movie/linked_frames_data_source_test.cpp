// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/movie/linked_frames_data_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kNoLimit = std::uint64_t{1} << 30;

// A 24-bit bitmap as other programs write them: bottom-up or top-down rows,
// optionally with bytes between the headers and the pixels, and with or
// without the last row's padding.
struct BitmapShape {
    const char* name;
    int width;
    int height;
    bool topDown;
    std::size_t gap = 0;
    bool padLastRow = true;
};

std::uint8_t Channel(int frame, int x, int y, int c) {
    return static_cast<std::uint8_t>(frame * 31 + x * 7 + y * 13 + c * 101);
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::vector<std::uint8_t> Bitmap(const BitmapShape& s, int frame) {
    const std::size_t stride = (static_cast<std::size_t>(s.width) * 3 + 3) & ~std::size_t(3);
    const std::size_t pixelOffset = 54 + s.gap;
    std::size_t size = pixelOffset + stride * s.height;
    if (!s.padLastRow) size -= stride - 3 * s.width;
    std::vector<std::uint8_t> b(size, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<std::uint32_t>(size));
    Put32(b, 10, static_cast<std::uint32_t>(pixelOffset));
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<std::uint32_t>(s.width));
    Put32(b, 22, static_cast<std::uint32_t>(s.topDown ? -s.height : s.height));
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < s.height; ++y) {
        const int stored = s.topDown ? y : s.height - 1 - y;
        for (int x = 0; x < s.width; ++x)
            for (int c = 0; c < 3; ++c)  // blue, green, red
                b[pixelOffset + stride * stored + 3 * x + c] = Channel(frame, x, y, 2 - c);
    }
    return b;
}

// What the engine stores for it: R, G, B rows top down padded to even at
// widths that are a multiple of 4; A, R, G, B otherwise.
std::vector<std::uint8_t> RawFrame(const BitmapShape& s, int frame) {
    std::vector<std::uint8_t> out;
    const bool wide = s.width % 4 != 0;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            if (wide) out.push_back(255);
            for (int c = 0; c < 3; ++c) out.push_back(Channel(frame, x, y, c));
        }
        if (!wide && s.width * 3 % 2 != 0) out.push_back(0);
    }
    return out;
}

std::vector<std::uint8_t> ReadAll(const DataSource& source, std::uint64_t offset, std::size_t size,
                                  OSErr expected = noErr) {
    std::vector<std::uint8_t> out(size);
    EXPECT_EQ(source.Read(offset, out.data(), size), expected);
    return out;
}

std::vector<std::string> EntriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    return names;
}

class LinkedFrames : public ::testing::TestWithParam<BitmapShape> {
  protected:
    void SetUp() override {
        ASSERT_EQ(LinkedFramesDataSource::CreateIn(spool_.path(), source_), noErr);
    }
    // Frame files 1..n of the shape, each linked as the next frame.
    void LinkFrames(const BitmapShape& shape, int n) {
        for (int f = 0; f < n; ++f) {
            const fs::path file = files_ / ("temp_" + std::to_string(f + 1) + ".bmp");
            WriteWholeFile(file, Bitmap(shape, f));
            LinkedFramesDataSource::Frame added;
            ASSERT_TRUE(source_->LinkBitmap(file.string(), kNoLimit, added)) << f;
            EXPECT_EQ(added.offset, source_->Size() - added.size);
            EXPECT_EQ(added.width, shape.width);
            EXPECT_EQ(added.height, shape.height);
            EXPECT_EQ(added.depth, shape.width % 4 == 0 ? 24 : 32);
            frames_.push_back(added);
        }
    }

    ScratchFolder files_;
    ScratchFolder spool_;
    std::shared_ptr<LinkedFramesDataSource> source_;
    std::vector<LinkedFramesDataSource::Frame> frames_;
};

// Every frame reads as the engine's 'raw ' frame of the bitmap, and any
// stretch of the source as the same stretch of those frames laid end to
// end, as a spool holding them would give it; also once the bitmaps'
// own names are gone.
TEST_P(LinkedFrames, ReadAsTheFramesLaidEndToEnd) {
    const BitmapShape shape = GetParam();
    LinkFrames(shape, 3);
    std::vector<std::uint8_t> all;
    for (int f = 0; f < 3; ++f) {
        const std::vector<std::uint8_t> expected = RawFrame(shape, f);
        ASSERT_EQ(frames_[f].size, expected.size());
        all.insert(all.end(), expected.begin(), expected.end());
    }
    ASSERT_EQ(source_->Size(), all.size());
    fs::remove_all(files_.path());
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(ReadAll(*source_, frames_[f].offset, frames_[f].size), RawFrame(shape, f)) << f;
    const std::uint64_t frame = frames_[0].size;
    const struct {
        std::uint64_t offset, size;
    } windows[] = {{0, all.size()},        {1, all.size() - 1}, {frame - 1, 2},
                   {frame / 2, frame * 2}, {all.size() - 1, 1}, {frame, 0}};
    for (const auto& w : windows) {
        const std::vector<std::uint8_t> part = ReadAll(*source_, w.offset, w.size);
        EXPECT_TRUE(std::equal(part.begin(), part.end(), all.begin() + w.offset))
            << w.offset << "+" << w.size;
    }
    std::uint8_t byte = 0;
    EXPECT_EQ(source_->Read(all.size(), &byte, 1), eofErr);
    EXPECT_EQ(source_->Read(all.size() - 1, &byte, 2), eofErr);
    EXPECT_EQ(source_->linkedCount(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LinkedFrames,
                         ::testing::Values(BitmapShape{"OnePixel", 1, 1, false},
                                           BitmapShape{"WidthMod4Is1", 5, 3, true},
                                           BitmapShape{"WidthMod4Is2", 6, 2, false},
                                           BitmapShape{"WidthMod4Is3", 7, 4, true},
                                           BitmapShape{"WidthMod4Is0", 8, 3, false},
                                           BitmapShape{"GapBeforePixels", 4, 2, false, 17},
                                           BitmapShape{"LastRowUnpadded", 5, 2, false, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LinkedFramesSource, KeepsItsLinksInAFolderOfItsOwnUntilItGoes) {
    ScratchFolder files, spool;
    const BitmapShape shape{"", 4, 4, false};
    const fs::path file = files / "temp_1.bmp";
    WriteWholeFile(file, Bitmap(shape, 0));
    std::shared_ptr<LinkedFramesDataSource> source;
    ASSERT_EQ(LinkedFramesDataSource::CreateIn(spool.path(), source), noErr);
    const fs::path folder = source->folder();
    EXPECT_EQ(folder.parent_path(), spool.path());
    EXPECT_EQ(folder.filename().string().rfind(".frames.kazmo-" + std::to_string(::getpid()), 0),
              0u);
    LinkedFramesDataSource::Frame added;
    ASSERT_TRUE(source->LinkBitmap(file.string(), kNoLimit, added));
    // One file on the disk with two names: no copy.
    EXPECT_EQ(fs::hard_link_count(file), 2u);
    EXPECT_EQ((fs::status(folder).permissions() & fs::perms::all), fs::perms::owner_all);
    DataSourceRef held = source;  // what a movie's samples hold
    source.reset();
    EXPECT_TRUE(fs::exists(folder));
    held.reset();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(fs::hard_link_count(file), 1u);
}

// A file written through its other name after it was linked no longer
// holds the frame: reading it is an error, and reads never take more than
// the frame from whatever a file holds.
TEST(LinkedFramesSource, FilesChangedAfterLinkingAreNotTakenForTheirFrames) {
    ScratchFolder files, spool;
    const BitmapShape shape{"", 7, 5, false};
    std::shared_ptr<LinkedFramesDataSource> source;
    ASSERT_EQ(LinkedFramesDataSource::CreateIn(spool.path(), source), noErr);
    std::vector<LinkedFramesDataSource::Frame> frames(5);
    for (int f = 0; f < 5; ++f) {
        const fs::path file = files / ("temp_" + std::to_string(f + 1) + ".bmp");
        WriteWholeFile(file, Bitmap(shape, f));
        // Written well before any later change, whatever the clock's grain.
        fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(1));
        ASSERT_TRUE(source->LinkBitmap(file.string(), kNoLimit, frames[f]));
    }
    const auto size = frames[0].size;
    auto rewrite = [&](int n, const std::vector<std::uint8_t>& bytes) {
        std::FILE* out =
            std::fopen((files / ("temp_" + std::to_string(n) + ".bmp")).c_str(), "r+b");
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
        std::fclose(out);
    };

    // Cut short in place.
    fs::resize_file(files / "temp_1.bmp", 60);
    ReadAll(*source, frames[0].offset, size, ioErr);
    // Other pixels of the same size.
    rewrite(2, Bitmap(shape, 9));
    ReadAll(*source, frames[1].offset, size, ioErr);
    // A header that claims a huge picture, in a file grown to match.
    std::vector<std::uint8_t> hostile = Bitmap(shape, 2);
    Put32(hostile, 18, 32767);
    Put32(hostile, 22, 32767);
    hostile.resize(hostile.size() + 100000, 0xEE);
    rewrite(3, hostile);
    ReadAll(*source, frames[2].offset, size, ioErr);
    // Its link removed from the source's folder.
    fs::remove(source->folder() / "4");
    ReadAll(*source, frames[3].offset, size, ioErr);
    // The one left alone still reads, and a read over all stops at the first
    // that fails.
    EXPECT_EQ(ReadAll(*source, frames[4].offset, size), RawFrame(shape, 4));
    ReadAll(*source, 0, source->Size(), ioErr);
}

struct Refusal {
    const char* name;
    std::vector<std::uint8_t> bytes;  // empty: no file
    std::uint64_t limit = kNoLimit;
};

// Files that are not frame bitmaps the source can read in place are left
// for the caller, with nothing added and nothing left in the folder.
class NotLinked : public ::testing::TestWithParam<Refusal> {};

TEST_P(NotLinked, AddsNothing) {
    ScratchFolder files, spool;
    const fs::path file = files / "x1.bmp";
    if (!GetParam().bytes.empty()) WriteWholeFile(file, GetParam().bytes);
    std::shared_ptr<LinkedFramesDataSource> source;
    ASSERT_EQ(LinkedFramesDataSource::CreateIn(spool.path(), source), noErr);
    LinkedFramesDataSource::Frame added;
    EXPECT_FALSE(source->LinkBitmap(file.string(), GetParam().limit, added));
    EXPECT_EQ(source->Size(), 0u);
    EXPECT_EQ(source->frameCount(), 0u);
    EXPECT_TRUE(EntriesOf(source->folder()).empty());
    EXPECT_FALSE(source->linksRefused()) << "the next file may link";
    if (fs::exists(file)) {
        EXPECT_EQ(fs::hard_link_count(file), 1u);
    }
}

std::vector<std::uint8_t> WithByte(std::vector<std::uint8_t> b, std::size_t at, std::uint8_t v) {
    b[at] = v;
    return b;
}

const BitmapShape kSmall{"", 3, 2, false};

INSTANTIATE_TEST_SUITE_P(
    Files, NotLinked,
    ::testing::Values(Refusal{"Missing", {}}, Refusal{"ShorterThanItsHeaders", {'B', 'M', 0, 1, 2}},
                      Refusal{"NotABitmap", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 0}},
                      Refusal{"ThirtyTwoBits", WithByte(Bitmap(kSmall, 0), 28, 32)},
                      Refusal{"Compressed", WithByte(Bitmap(kSmall, 0), 30, 1)},
                      Refusal{"RowsPastTheEnd", WithByte(Bitmap(kSmall, 0), 22, 90)},
                      Refusal{"LargerThanTheLimit", Bitmap(kSmall, 0), 60}),
    [](const auto& info) { return std::string(info.param.name); });

// Where no link can be made, the source says so and stops trying; frames
// can still be appended as converted bytes.
TEST(LinkedFramesSource, RefusedLinksLeaveFramesToBeCopied) {
    ScratchFolder files, spool;
    const BitmapShape shape{"", 5, 2, false};
    const fs::path file = files / "temp_1.bmp";
    WriteWholeFile(file, Bitmap(shape, 0));
    std::shared_ptr<LinkedFramesDataSource> source;
    ASSERT_EQ(LinkedFramesDataSource::CreateIn(spool.path(), source), noErr);
    LinkedFramesDataSource::Frame added;
    LinkedFramesDataSource::RefuseLinksForTesting(true);
    EXPECT_FALSE(source->LinkBitmap(file.string(), kNoLimit, added));
    LinkedFramesDataSource::RefuseLinksForTesting(false);

    // Another file system, where one is at hand.
    struct stat here {
    }, shm{};
    if (::stat(spool.path().c_str(), &here) == 0 && ::stat("/dev/shm", &shm) == 0 &&
        here.st_dev != shm.st_dev && ::access("/dev/shm", W_OK) == 0) {
        std::shared_ptr<LinkedFramesDataSource> elsewhere;
        ASSERT_EQ(LinkedFramesDataSource::CreateIn("/dev/shm", elsewhere), noErr);
        EXPECT_FALSE(elsewhere->LinkBitmap(file.string(), kNoLimit, added));
        EXPECT_TRUE(elsewhere->linksRefused());
        const std::vector<std::uint8_t> raw = RawFrame(shape, 0);
        ASSERT_EQ(elsewhere->AppendConverted(raw.data(), raw.size(), 5, 2, 32, added), noErr);
        EXPECT_EQ(ReadAll(*elsewhere, 0, raw.size()), raw);
    }
}

// Linked and copied frames in one sequence read as one run of frames.
TEST(LinkedFramesSource, CopiedFramesTakeTheirPlaceAmongLinkedOnes) {
    ScratchFolder files, spool;
    const BitmapShape shape{"", 6, 3, true};
    std::shared_ptr<LinkedFramesDataSource> source;
    ASSERT_EQ(LinkedFramesDataSource::CreateIn(spool.path(), source), noErr);
    std::vector<std::uint8_t> all;
    for (int f = 0; f < 5; ++f) {
        const std::vector<std::uint8_t> raw = RawFrame(shape, f);
        LinkedFramesDataSource::Frame added;
        if (f == 1 || f == 2) {
            ASSERT_EQ(source->AppendConverted(raw.data(), raw.size(), 6, 3, 32, added), noErr);
        } else {
            const fs::path file = files / ("f" + std::to_string(f) + ".bmp");
            WriteWholeFile(file, Bitmap(shape, f));
            ASSERT_TRUE(source->LinkBitmap(file.string(), kNoLimit, added));
        }
        EXPECT_EQ(added.offset, all.size());
        all.insert(all.end(), raw.begin(), raw.end());
    }
    EXPECT_EQ(source->frameCount(), 5u);
    EXPECT_EQ(source->linkedCount(), 3u);
    EXPECT_EQ(ReadAll(*source, 0, all.size()), all);
    const std::size_t frame = all.size() / 5;
    const std::vector<std::uint8_t> middle = ReadAll(*source, frame / 2, frame * 3);
    EXPECT_TRUE(std::equal(middle.begin(), middle.end(), all.begin() + frame / 2));
}

// Reachable to the end, as a movie a program never disposed of.
std::shared_ptr<LinkedFramesDataSource>* keptAtExit = nullptr;

// What a process leaves when it ends without disposing of its movies: the
// folders go at its exit, but a forked child's exit leaves its parent's.
TEST(LinkedFramesSource, FoldersGoAtTheOwnersExitOnly) {
    ScratchFolder files, spool;
    const BitmapShape shape{"", 4, 1, false};
    WriteWholeFile(files / "temp_1.bmp", Bitmap(shape, 0));
    std::shared_ptr<LinkedFramesDataSource> mine;
    ASSERT_EQ(LinkedFramesDataSource::CreateIn(spool.path(), mine), noErr);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Never disposed of: what an exit with a movie still open leaves.
        keptAtExit = new std::shared_ptr<LinkedFramesDataSource>;
        auto* kept = keptAtExit;
        LinkedFramesDataSource::Frame added;
        const bool ok = LinkedFramesDataSource::CreateIn(spool.path(), *kept) == noErr &&
                        (*kept)->LinkBitmap((files / "temp_1.bmp").string(), kNoLimit, added);
        std::exit(ok ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(EntriesOf(spool.path()), (std::vector<std::string>{mine->folder().filename()}));
    EXPECT_EQ(fs::hard_link_count(files / "temp_1.bmp"), 1u);
}

TEST(RemoveDeadProcessesFrameFolders, TakesTheDeadsFoldersAndNothingElse) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child), live = std::to_string(::getppid());
    ScratchFolder spool;
    auto folder = [&](const std::string& owner, int n, std::vector<std::string> files) {
        const fs::path path = spool / (".frames.kazmo-" + owner + "-" + std::to_string(n) + ".tmp");
        fs::create_directory(path);
        for (const std::string& name : files) WriteWholeFile(path / name, {1});
        return path;
    };
    const fs::path gone = folder(dead, 1, {"1", "2", "17"});
    const fs::path withOther = folder(dead, 2, {"1", "notes.txt"});
    const fs::path running = folder(live, 3, {"1"});
    const fs::path notOurs = folder(dead, 4, {});
    fs::rename(notOurs, spool / "elsewhere");
    fs::create_directory_symlink(spool / "elsewhere", notOurs);
    WriteWholeFile(spool / (".frames.kazmo-" + dead + "-5.tmp.keep"), {1});

    EXPECT_EQ(RemoveDeadProcessesFrameFolders(spool.path()), 1);
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_EQ(EntriesOf(withOther), (std::vector<std::string>{"notes.txt"}));
    EXPECT_TRUE(fs::exists(running / "1"));
    EXPECT_TRUE(fs::is_symlink(notOurs));
    EXPECT_TRUE(fs::exists(spool / "elsewhere"));
}

}  // namespace
