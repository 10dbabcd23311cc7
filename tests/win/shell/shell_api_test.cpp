// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "win/shell_api.h"

// The shell's calls as the program makes them, for a real movie made by
// ffmpeg, a text file and a missing file.

namespace {

// Runs SHGetFileInfoA and SHAddToRecentDocs on files made in a scratch folder and checks the
// answers a caller would see. For file information, a zero return means no answer, so the tests
// check the return value as well as the text in the struct. The recent-documents test points
// XDG_DATA_HOME at its scratch folder before the call and reads the list back from there.
TEST(ShellCalls, TypeAndDisplayNameOfARealMovie) {
    ScratchFolder folder;
    std::string movie = (folder / "clip one.mov").string();
    // Makes a one-second clip of five 64x48 frames. The exit code is asserted first, so a failing
    // ffmpeg shows up as such and not as a wrong type name.
    ProcessResult made = RunProcess(
        "ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=5:duration=1",
                   "-c:v", "mjpeg", "-f", "mov", movie});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    SHFILEINFOA info;
    ASSERT_NE(SHGetFileInfoA(movie.c_str(), 0, &info, sizeof info, SHGFI_TYPENAME), 0u);
    EXPECT_STREQ(info.szTypeName, "QuickTime Movie");
    ASSERT_NE(SHGetFileInfoA(movie.c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME), 0u);
    EXPECT_STREQ(info.szDisplayName, "clip one.mov");
}

TEST(ShellCalls, ATextFileIsNoMovieAndAMissingFileAnswersNothing) {
    ScratchFolder folder;
    std::string text = (folder / "notes.txt").string();
    std::ofstream(text) << "not a movie\n";
    SHFILEINFOA info;
    ASSERT_NE(SHGetFileInfoA(text.c_str(), 0, &info, sizeof info, SHGFI_TYPENAME), 0u);
    EXPECT_STRNE(info.szTypeName, "QuickTime Movie");
    std::string missing = (folder / "gone.mov").string();
    SHFILEINFOA empty;
    EXPECT_EQ(SHGetFileInfoA(missing.c_str(), 0, &empty, sizeof empty, SHGFI_TYPENAME), 0u);
    EXPECT_EQ(SHGetFileInfoA(missing.c_str(), 0, &empty, sizeof empty, SHGFI_DISPLAYNAME), 0u);
    // Nothing in this test writes to the struct, so the name must still be an empty string after
    // the refused calls.
    EXPECT_STREQ(empty.szDisplayName, "");
    EXPECT_EQ(SHGetFileInfoA(nullptr, 0, &empty, sizeof empty, SHGFI_TYPENAME), 0u);
}

TEST(ShellCalls, RecentDocumentsGetThePath) {
    ScratchFolder folder;
    std::filesystem::create_directories(folder / "data");
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    std::string movie = (folder / "a.mov").string();
    std::ofstream(movie) << "x";
    SHAddToRecentDocs(SHARD_PATHA, movie.c_str());
    SHAddToRecentDocs(SHARD_PATHA, nullptr);  // does nothing
    // The list is read straight after the calls, so the entry has to be on disk by the time
    // SHAddToRecentDocs returns.
    std::ifstream list(folder / "data" / "recently-used.xbel");
    std::string content((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find("a.mov"), std::string::npos);
    // The variable belongs to the whole process and would leak into later tests. The check above
    // is an EXPECT, so its failure does not return before this line.
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
