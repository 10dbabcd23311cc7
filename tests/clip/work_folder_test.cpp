#include "clip/work_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "support/scratch_folder.h"
#include "win/process.h"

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

// The work folder lies beside the running executable: here, the test binary.
class WorkFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        workFolderReady = false;
        workFolderPath.clear();
        expected_ = std::filesystem::path(ExecutableFilePath()).parent_path().string() + "/temp/";
        std::filesystem::remove_all(expected_);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(expected_, ignored);
        workFolderReady = false;
        workFolderPath.clear();
    }
    std::string expected_;
};

TEST_F(WorkFolder, IsSetUpBesideTheExecutable) {
    SetUpWorkFolder();
    EXPECT_TRUE(workFolderReady);
    EXPECT_EQ(workFolderPath, expected_);
    EXPECT_TRUE(std::filesystem::is_directory(expected_));
    EXPECT_EQ(FrameFilePath(3), expected_ + "temp_3.bmp");
    // An existing folder is simply used.
    SetUpWorkFolder();
    EXPECT_EQ(workFolderPath, expected_);
}

// At shutdown after a run with no import, clearing sets the folder up first
// and removes what an earlier run left there.
TEST_F(WorkFolder, ClearingBeforeAnySetUpFindsTheFolderOfEarlierRuns) {
    std::filesystem::create_directory(expected_);
    for (std::uint32_t n = 1; n <= 3; ++n) WriteWholeFile(FrameFilePathIn(expected_, n), {0});
    EXPECT_EQ(ClearFrameFiles(), 3u);
    EXPECT_TRUE(workFolderReady);
    EXPECT_FALSE(std::filesystem::exists(expected_ + "temp_1.bmp"));
    EXPECT_EQ(ClearFrameFiles(), 0u);
}

TEST_F(WorkFolder, FrameBitmapsGoIntoIt) {
    SetUpWorkFolder();
    ClipHeader h;
    h.width = 2;
    h.height = 1;
    h.frameByteCount = 4;
    const std::uint8_t pixels[] = {0xFF, 0xFF, 0, 0};
    std::string problem;
    ASSERT_TRUE(WriteFrameBitmap(7, h, pixels, problem)) << problem;
    EXPECT_TRUE(std::filesystem::exists(expected_ + "temp_7.bmp"));
}

}  // namespace
