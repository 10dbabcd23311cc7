// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clip/work_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "base/process.h"
#include "support/scratch_folder.h"

namespace {

TEST(FrameFilePath, NumbersTheFilesInDecimalWithoutLeadingZeros) {
    EXPECT_EQ(FrameFilePathIn("/w/temp/", 1), "/w/temp/temp_1.bmp");
    EXPECT_EQ(FrameFilePathIn("/w/temp/", 12), "/w/temp/temp_12.bmp");
    EXPECT_EQ(FrameFilePathIn("/w/temp/", 4294967295u), "/w/temp/temp_4294967295.bmp");
}

struct ClearCase {
    const char* name;
    std::set<std::uint32_t> present;
    std::uint32_t removed;
    std::set<std::uint32_t> left;
};

class ClearingFrameFiles : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ClearingFrameFiles, RemovesTheUnbrokenRunFromOne) {
    const ClearCase& c = GetParam();
    ScratchFolder folder;
    const std::string dir = folder.path().string() + "/";
    for (std::uint32_t n : c.present) WriteWholeFile(FrameFilePathIn(dir, n), {1, 2, 3});
    WriteWholeFile(folder / "notes.txt", {1});

    EXPECT_EQ(ClearFrameFilesIn(dir), c.removed);
    std::set<std::uint32_t> left;
    for (std::uint32_t n = 1; n < 20; ++n)
        if (std::filesystem::exists(FrameFilePathIn(dir, n))) left.insert(n);
    EXPECT_EQ(left, c.left);
    EXPECT_TRUE(std::filesystem::exists(folder / "notes.txt"));
    // A second pass finds the run gone.
    EXPECT_EQ(ClearFrameFilesIn(dir), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ClearingFrameFiles,
    ::testing::Values(ClearCase{"OneToFive", {1, 2, 3, 4, 5}, 5, {}},
                      ClearCase{"StopsAtTheGap", {1, 2, 3, 4, 5, 7, 8}, 5, {7, 8}},
                      ClearCase{"FirstMissing", {2, 3}, 0, {2, 3}}, ClearCase{"Empty", {}, 0, {}}),
    [](const auto& info) { return info.param.name; });

// A frame of two pixels.
ClipHeader TwoPixelFrame() {
    ClipHeader h;
    h.width = 2;
    h.height = 1;
    h.frameByteCount = 4;
    return h;
}

// The base folder "temp/" lies beside the running executable: here, the
// test binary. Each "run" of these tests claims a folder of its own in it.
class WorkFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetWorkFolder();
        base_ = std::filesystem::path(ExecutableFilePath()).parent_path().string() + "/temp/";
        std::filesystem::remove_all(base_.substr(0, base_.size() - 1));
        const char* cache = std::getenv("XDG_CACHE_HOME");
        savedCache_ = cache != nullptr ? std::optional<std::string>(cache) : std::nullopt;
        setenv("XDG_CACHE_HOME", (cache_.path().string() + "/cache").c_str(), 1);
    }
    void TearDown() override {
        ResetWorkFolder();
        std::error_code ignored;
        std::filesystem::remove_all(base_.substr(0, base_.size() - 1), ignored);
        if (savedCache_)
            setenv("XDG_CACHE_HOME", savedCache_->c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
    }
    static bool IsRunFolderIn(const std::string& path, const std::string& base) {
        return path.rfind(base + "run-", 0) == 0 && path.back() == '/' &&
               std::filesystem::is_directory(path);
    }
    std::string base_;
    ScratchFolder cache_;
    std::optional<std::string> savedCache_;
};

TEST_F(WorkFolder, IsAFolderOfTheRunsOwnBesideTheExecutable) {
    SetUpWorkFolder();
    EXPECT_TRUE(workFolderReady);
    EXPECT_TRUE(IsRunFolderIn(workFolderPath, base_)) << workFolderPath;
    EXPECT_EQ(FrameFilePath(3), workFolderPath + "temp_3.bmp");
    // Set up again in the same run, it stays the same folder.
    const std::string first = workFolderPath;
    SetUpWorkFolder();
    EXPECT_EQ(workFolderPath, first);
}

// An installed program cannot write beside itself: here "temp" is a file,
// so no folder can be made there (the tests run as root, for whom no mode
// bit forbids writing).
TEST_F(WorkFolder, FallsBackToTheCacheWhenTheFolderBesideTheExecutableCannotBeMade) {
    WriteWholeFile(base_.substr(0, base_.size() - 1), {1});
    SetUpWorkFolder();
    const std::string cacheBase = cache_.path().string() + "/cache/kazmo-clip-converter/";
    EXPECT_EQ(WorkFolderBaseInCache(), cacheBase);
    EXPECT_TRUE(IsRunFolderIn(workFolderPath, cacheBase)) << workFolderPath;
    const ClipHeader h = TwoPixelFrame();
    const std::uint8_t pixels[] = {0xFF, 0xFF, 0, 0};
    std::string problem;
    ASSERT_TRUE(WriteFrameBitmap(1, h, pixels, problem)) << problem;
    EXPECT_EQ(ClearFrameFiles(), 1u);
    // The file in the folder's place is left alone.
    EXPECT_TRUE(std::filesystem::is_regular_file(base_.substr(0, base_.size() - 1)));
}

TEST_F(WorkFolder, TheCacheIsTheHomeFoldersWithoutAnAbsoluteCacheVariable) {
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    for (const char* value : {"", "relative/cache"}) {
        setenv("XDG_CACHE_HOME", value, 1);
        EXPECT_EQ(WorkFolderBaseInCache(), std::string(home) + "/.cache/kazmo-clip-converter/")
            << value;
    }
}

TEST_F(WorkFolder, WithNoWritableFolderNoFrameFileIsWrittenAnywhere) {
    WriteWholeFile(base_.substr(0, base_.size() - 1), {1});
    WriteWholeFile(cache_ / "cache", {1});
    SetUpWorkFolder();
    EXPECT_TRUE(workFolderReady);
    EXPECT_EQ(workFolderPath, "");
    const ClipHeader h = TwoPixelFrame();
    const std::uint8_t pixels[] = {0xFF, 0xFF, 0, 0};
    std::string problem;
    EXPECT_FALSE(WriteFrameBitmap(1, h, pixels, problem));
    EXPECT_NE(problem, "");
    EXPECT_FALSE(std::filesystem::exists("temp_1.bmp"));
    EXPECT_EQ(ClearFrameFiles(), 0u);
}

// Two copies of the program at once: each has its folder, clearing one's
// frame files leaves the other's, and neither removes the other's folder.
TEST_F(WorkFolder, TwoRunningCopiesNeverShareFrameFiles) {
    WorkFolderClaim one, two;
    ASSERT_TRUE(ClaimWorkFolder(base_, false, one));
    ASSERT_TRUE(ClaimWorkFolder(base_, false, two));
    EXPECT_NE(one.path, two.path);
    for (std::uint32_t n = 1; n <= 3; ++n) WriteWholeFile(FrameFilePathIn(one.path, n), {0});
    WriteWholeFile(FrameFilePathIn(two.path, 1), {0});
    EXPECT_EQ(ClearFrameFilesIn(two.path), 1u);
    EXPECT_EQ(RemoveEndedRunFolders(base_), 0);
    EXPECT_TRUE(std::filesystem::exists(FrameFilePathIn(one.path, 3)));
    // The program's own set-up, a third copy, leaves both live folders.
    SetUpWorkFolder();
    EXPECT_NE(workFolderPath, one.path);
    EXPECT_NE(workFolderPath, two.path);
    EXPECT_TRUE(std::filesystem::exists(FrameFilePathIn(one.path, 3)));
    EXPECT_TRUE(std::filesystem::is_directory(two.path));
}

// At shutdown after a run with no import, clearing sets the folder up first;
// what ended runs left is removed with their folders, and nothing else.
TEST_F(WorkFolder, SettingUpRemovesTheFoldersOfEndedRunsOnly) {
    WorkFolderClaim ended, live;
    ASSERT_TRUE(ClaimWorkFolder(base_, false, ended));
    ASSERT_TRUE(ClaimWorkFolder(base_, false, live));
    for (std::uint32_t n = 1; n <= 3; ++n) {
        WriteWholeFile(FrameFilePathIn(ended.path, n), {0});
        WriteWholeFile(FrameFilePathIn(live.path, n), {0});
    }
    WriteWholeFile(base_ + "run-notes", {1});  // no folder: not a run's
    ended.lock.reset();                        // that run is over
    EXPECT_EQ(ClearFrameFiles(), 0u);
    EXPECT_TRUE(workFolderReady);
    EXPECT_FALSE(std::filesystem::exists(ended.path));
    EXPECT_TRUE(std::filesystem::exists(FrameFilePathIn(live.path, 3)));
    EXPECT_TRUE(std::filesystem::exists(base_ + "run-notes"));
    // A file the run did not write keeps an ended run's folder in place.
    live.lock.reset();
    WriteWholeFile(live.path + "keep.txt", {1});
    EXPECT_EQ(RemoveEndedRunFolders(base_), 1);
    EXPECT_FALSE(std::filesystem::exists(FrameFilePathIn(live.path, 1)));
    EXPECT_TRUE(std::filesystem::exists(live.path + "keep.txt"));
}

TEST_F(WorkFolder, FrameBitmapsGoIntoIt) {
    SetUpWorkFolder();
    const ClipHeader h = TwoPixelFrame();
    const std::uint8_t pixels[] = {0xFF, 0xFF, 0, 0};
    std::string problem;
    ASSERT_TRUE(WriteFrameBitmap(7, h, pixels, problem)) << problem;
    EXPECT_TRUE(std::filesystem::exists(workFolderPath + "temp_7.bmp"));
}

}  // namespace
