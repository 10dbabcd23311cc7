// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "recent_list_reader.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "win/shell/shell.h"

namespace {

namespace fs = std::filesystem;

// One folder of files of every kind the program may be asked about, made once.
class ShellFiles : public ::testing::Test {
  protected:
    // Runs once per test suite, not per test. ShellAnswers inherits it but is a suite of its own,
    // so it gets a fresh folder with the same files.
    static void SetUpTestSuite() {
        folder_ = std::make_unique<ScratchFolder>();
        const ScratchFolder& f = *folder_;
        // One second of a generated picture at 5 frames a second: a real movie without a binary
        // file in the source tree.
        ProcessResult made = RunProcess(
            "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=5", "-t",
                       "1", "-c:v", "mjpeg", (f / "movie.mov").string()});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        // With no extension, only the content can tell that this is a movie.
        fs::copy_file(f / "movie.mov", f / "movie");
        // The space, #, % and é would each need an escape in a URI, so a slip in escaping would
        // lose the file.
        fs::copy_file(f / "movie.mov", f / "a b#c%d é.mov");
        WriteText(f / "notes.txt", "Some notes.\n");
        WriteText(f / "notes.mov", "Not a movie, named like one.\n");
        fs::create_directory(f / "clips.mov");
        // Opening a pipe for reading blocks until a writer comes, so a lookup that opened it would
        // hang the test.
        ASSERT_EQ(mkfifo((f / "pipe.mov").c_str(), 0600), 0);
        // The target is never made, so the link exists but leads nowhere.
        fs::create_symlink(f / "gone.mov", f / "dangling.mov");
    }
    // The folder goes here, at the end of the suite, not in a static destructor after main.
    static void TearDownTestSuite() { folder_.reset(); }

    // Names are joined as they stand, so a row may add a trailing slash or a further part, as
    // "clips.mov/" does.
    static std::string In(const std::string& name) { return (*folder_ / name).string(); }

    static std::unique_ptr<ScratchFolder> folder_;
};

std::unique_ptr<ScratchFolder> ShellFiles::folder_;

TEST_F(ShellFiles, TheTestMovieIsAQuickTimeMovieForAnIndependentReader) {
    // Checks the test's own material: if ffmpeg had written something else, the rows below would
    // prove nothing about movies.
    ProcessResult probe = RunProcess(
        "ffprobe", {"-v", "error", "-show_entries", "format=format_name:stream=codec_name", "-of",
                    "compact", In("movie.mov")});
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    EXPECT_NE(probe.out.find("mjpeg"), std::string::npos) << probe.out;
    EXPECT_NE(probe.out.find("mov"), std::string::npos) << probe.out;
}

struct ShellCase {
    const char* name;         // test row
    const char* file;         // in the folder
    const char* description;  // FileTypeDescription
    const char* displayName;  // FileDisplayName
};

// Joins the shared folder with one row per test; the folder is made once for all rows.
class ShellAnswers : public ShellFiles, public ::testing::WithParamInterface<ShellCase> {};

TEST_P(ShellAnswers, DescriptionAndDisplayName) {
    const ShellCase& row = GetParam();
    // An empty string is the answer for a path that leads to nothing, and the display name is then
    // empty too.
    EXPECT_EQ(FileTypeDescription(In(row.file)), row.description);
    EXPECT_EQ(FileDisplayName(In(row.file)), row.displayName);
}

// Descriptions other than the QuickTime one are shared-mime-info's English
// comments (the suite runs with LC_ALL=C).
INSTANTIATE_TEST_SUITE_P(
    Files, ShellAnswers,
    ::testing::Values(
        ShellCase{"RealMovie", "movie.mov", "QuickTime Movie", "movie.mov"},
        ShellCase{"MovieWithoutExtensionByContent", "movie", "QuickTime Movie", "movie"},
        ShellCase{"MovieNameNeedingEscapes", "a b#c%d é.mov", "QuickTime Movie", "a b#c%d é.mov"},
        ShellCase{"TextFile", "notes.txt", "plain text document", "notes.txt"},
        // As on the desktop, the extension decides over the content.
        ShellCase{"TextFileNamedLikeAMovie", "notes.mov", "QuickTime Movie", "notes.mov"},
        ShellCase{"FolderNamedLikeAMovieIsAFolder", "clips.mov", "folder", "clips.mov"},
        ShellCase{"FolderWithTrailingSlash", "clips.mov/", "folder", "clips.mov"},
        // Looking must not open the pipe (that would wait for a writer).
        ShellCase{"PipeIsNotOpened", "pipe.mov", "pipe", "pipe.mov"},
        ShellCase{"MissingFile", "missing.mov", "", ""},
        ShellCase{"DanglingLink", "dangling.mov", "", ""},
        ShellCase{"PathThroughAFile", "notes.txt/inner.mov", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShellPaths, EmptyAndOddPaths) {
    EXPECT_EQ(FileTypeDescription(""), "");
    EXPECT_EQ(FileDisplayName(""), "");
    // The length of 11 keeps the NUL and the 6 characters after it; without it the string would
    // end at "/tmp", a folder that exists.
    EXPECT_EQ(FileTypeDescription(std::string("/tmp\0/x.mov", 11)), "");
    // The root has no last part to show, so the slash itself is the name, however many are
    // written.
    EXPECT_EQ(FileDisplayName("/"), "/");
    EXPECT_EQ(FileDisplayName("///"), "/");

    ScratchFolder folder;
    fs::create_directory(folder / "inner");
    // A last part of "." or ".." is no name to show: "inner/." gives "inner", and "inner/.." gives
    // the scratch folder's own name.
    std::string dotted = (folder / "inner" / ".").string();
    EXPECT_EQ(FileDisplayName(dotted), "inner");
    EXPECT_EQ(FileDisplayName((folder / "inner" / "..").string()),
              folder.path().filename().string());
}

}  // namespace
