// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Temporary files beside a target: their names, who owns them, and the
// removal of those whose process died.

#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "quicktime/export/export_files.h"
#include "quicktime/movie/file_placement.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

long DeadProcessId() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string s;
    for (std::size_t i = 0; i < times; ++i) s += piece;
    return s;
}

}  // namespace

TEST(TemporaryPathFor, StaysWithinTheNameLimitAndNamesItsOwner) {
    struct Case {
        const char* name;
        std::string target;
    };
    const Case cases[] = {
        {"a short name", "walk.mp4"},
        {"a name of 251 characters", Repeat("w", 247) + ".mp4"},
        {"a name of 255 characters", Repeat("w", 251) + ".mp4"},
        {"two-byte letters across the cut", Repeat("\xc3\xa9", 127) + ".m"},
        {"no name", ""},
    };
    for (const Case& c : cases) {
        const fs::path temp = TemporaryPathFor(fs::path("/some/folder") / c.target, 7, ".part");
        const std::string name = temp.filename().string();
        EXPECT_LE(name.size(), std::size_t(NAME_MAX)) << c.name;
        EXPECT_EQ(temp.parent_path(), "/some/folder") << c.name;
        EXPECT_EQ(TemporaryFileOwner(name), getpid()) << c.name;
        // Never half a character: each two-byte letter's lead keeps its
        // second byte.
        for (std::size_t i = 0; i < name.size(); ++i) {
            if ((static_cast<unsigned char>(name[i]) & 0xE0) == 0xC0) {
                ASSERT_LT(i + 1, name.size()) << c.name;
                EXPECT_EQ(static_cast<unsigned char>(name[i + 1]) & 0xC0, 0x80) << c.name;
            }
        }
    }
}

TEST(TemporaryFileOwner, ReadsOnlyTheProgramsOwnNames) {
    struct Case {
        const char* name;
        long owner;
    };
    const Case cases[] = {
        {".walk.mp4.kazmo-4242-3.part", 4242},
        {".walk.mov.kazmo-4242-1.tmp", 4242},
        {".kvdconvert-77-2.tmp", 77},
        {".walk.mp4.4242.3.part", 4242},  // exports of earlier versions
        {".walk.mov.4242.3.tmp", 0},      // a user's dotted name is not ours
        {"walk.mp4.kazmo-4242-3.part", 0},
        {".walk.mp4.kazmo-4242-3.partial", 0},
        {".walk.mp4.kazmo-4242-.part", 0},
        {".walk.mp4.kazmo--3.part", 0},
        {".walk.mp4.kazmo-42x2-3.part", 0},
        {".notes.part", 0},
        {".part", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TemporaryFileOwner(c.name), c.owner) << c.name;
}

TEST(RemoveDeadProcessesTemporaries, TakesTheDeadsFilesAndNothingElse) {
    ScratchFolder folder;
    const std::string dead = std::to_string(DeadProcessId());
    const std::string live = std::to_string(getpid());
    const std::string gone[] = {".a.mp4.kazmo-" + dead + "-1.part",
                                ".a.mov.kazmo-" + dead + "-2.tmp", ".a.mp4." + dead + ".1.part"};
    const std::string kept[] = {".a.mp4.kazmo-" + live + "-1.part", ".a.mov." + dead + ".1.tmp",
                                "a.mp4", ".other"};
    for (const std::string& name : gone) WriteWholeFile(folder / name, {1});
    for (const std::string& name : kept) WriteWholeFile(folder / name, {1});
    // A link under a dead process's name is not followed, nor removed.
    const fs::path link = folder / (".b.mp4.kazmo-" + dead + "-1.part");
    fs::create_symlink(folder / "a.mp4", link);

    EXPECT_EQ(RemoveDeadProcessesTemporaries(folder.path()), 3);
    for (const std::string& name : gone) EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_TRUE(fs::is_symlink(link));
}

// An export that meets a file at its name when it places its own (another
// export to the same name finished first) is refused and leaves that file,
// and none of its own, behind.
TEST(ExportFiles, WithoutReplacingNeverOverwritesAFileThatAppeared) {
    ScratchFolder folder;
    const fs::path first = folder / "walk1.png", second = folder / "walk2.png";
    {
        ExportFiles files(false);
        fs::path temp1, temp2;
        ASSERT_EQ(files.Create(first, temp1), noErr);
        ASSERT_EQ(files.Create(second, temp2), noErr);
        WriteWholeFile(temp1, {1});
        WriteWholeFile(temp2, {2});
        // Past Commit's first look: the name is taken just before placing.
        // Simulated by a file that Commit's check does not see yet: a
        // dangling link (exists() follows it and finds nothing).
        fs::create_symlink(folder / "nowhere", second);
        EXPECT_EQ(files.Commit(), dupFNErr);
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(first))) << "the sequence is not left half placed";
    EXPECT_TRUE(fs::is_symlink(second));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder.path()))
        names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"walk2.png"});
}

TEST(ExportFiles, ReplacingPlacesOverAnEarlierFile) {
    ScratchFolder folder;
    const fs::path target = folder / "walk.avi";
    WriteWholeFile(target, {9});
    {
        ExportFiles files(true);
        fs::path temp;
        ASSERT_EQ(files.Create(target, temp), noErr);
        WriteWholeFile(temp, {1, 2});
        EXPECT_EQ(files.Commit(), noErr);
    }
    EXPECT_EQ(ReadWholeFile(target), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}
