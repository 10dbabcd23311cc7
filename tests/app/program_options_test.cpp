// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own options: how the words of a command line are sorted
// into options and movie names, and, run as a whole process without a
// screen, --help and --quit-when-shown, which benchmarks use to time
// start-up and Import to the painted window, then quit as Ctrl+Q does.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/program_options.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "test_clip.h"

namespace {

namespace fs = std::filesystem;

ProcessResult RunProgram(std::vector<std::string> arguments) {
    std::vector<std::string> command = {"60", "env", "QT_QPA_PLATFORM=offscreen",
                                        "LSAN_OPTIONS=suppressions=" KAZMO_LSAN_SUPPRESSIONS,
                                        KAZMO_PROGRAM};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunProcess("timeout", command);
}

// Frame files left in the program's work folders beside it.
int FrameFilesLeft() {
    const fs::path base = fs::path(KAZMO_PROGRAM).parent_path() / "temp";
    std::error_code error;
    int left = 0;
    for (auto it = fs::recursive_directory_iterator(base, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        left += it->path().extension() == ".bmp";
    return left;
}

struct SortingCase {
    const char* name;
    std::vector<std::string> words;
    bool accepted;
    std::string namesLine;  // what the frame reads its movie names from
    std::string importClip;
};

class ProgramOptionsSorting : public ::testing::TestWithParam<SortingCase> {};

TEST_P(ProgramOptionsSorting, LeavesTheNamesForTheFrame) {
    // Files that exist for the name test: one with a dash after a space.
    const auto exists = [](const std::string& path) {
        return path == "/m/take -2.mov" || path == "/m/a.mov";
    };
    ProgramOptions options;
    std::string problem;
    const bool accepted = ParseProgramOptions(GetParam().words, exists, options, problem);
    ASSERT_EQ(accepted, GetParam().accepted) << problem;
    if (!accepted) return;
    EXPECT_EQ(NamesCommandLine(options), GetParam().namesLine);
    EXPECT_EQ(options.importClip, GetParam().importClip);
}

const SortingCase kSorting[] = {
    {"NamesStayInTheirOrder",
     {"/m/a.mov", "/m/b", "c.mov"},
     true,
     "kazmo-clip-converter /m/a.mov /m/b c.mov",
     ""},
    {"OptionsAreLeftOutOfTheNames",
     {"/m/a.mov", "--import", "w.kvd", "--quit-when-shown"},
     true,
     "kazmo-clip-converter /m/a.mov",
     "w.kvd"},
    {"ImportAfterEquals", {"--import=w.kvd"}, true, "kazmo-clip-converter", "w.kvd"},
    {"ADashInsideAnExistingNameWithSpaces",
     {"/m/take", "-2.mov"},
     true,
     "kazmo-clip-converter /m/take -2.mov",
     ""},
    {"ALoneDashIsPartOfAName",
     {"/m/clip", "-", "copy.mov"},
     true,
     "kazmo-clip-converter /m/clip - copy.mov",
     ""},
    {"EverythingAfterTheMarkIsAName",
     {"--", "--help", "-x.mov"},
     true,
     "kazmo-clip-converter --help -x.mov",
     ""},
    {"ADashWordOfNoExistingNameIsRefused", {"/m/take", "-3.mov"}, false, "", ""},
    {"AnUnknownOptionIsRefused", {"--bogus"}, false, "", ""},
    {"ImportNeedsItsClip", {"--import"}, false, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Words, ProgramOptionsSorting, ::testing::ValuesIn(kSorting),
                         [](const auto& info) { return info.param.name; });

// A name with a dash after a space is no option: the program starts, passes
// over the file (no movie), and quits.
TEST(ProgramOptions, ANameWithADashAfterASpaceIsNoOption) {
    ScratchFolder folder;
    const fs::path odd = folder / "take -2.txt";
    std::ofstream(odd).put('x');
    const std::string path = odd.string();
    const std::size_t space = path.rfind(' ');
    const ProcessResult run =
        RunProgram({path.substr(0, space), path.substr(space + 1), "--quit-when-shown"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(ProgramOptions, HelpListsTheOptionsAndEnds) {
    const ProcessResult help = RunProgram({"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err;
    for (const char* option : {"--import CLIP.kvd", "--quit-when-shown", "--help", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option << " in:\n" << help.out;
}

TEST(ProgramOptions, QuitWhenShownEndsAfterStartUp) {
    const ProcessResult run = RunProgram({"--quit-when-shown"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

// The imported movie is shown and the Quit that follows clears its frame
// files, as Ctrl+Q does.
TEST(ProgramOptions, QuitWhenShownEndsAfterAnImportAndClearsItsFrameFiles) {
    ScratchFolder folder;
    const std::string clip = (folder / "walk.kvd").string();
    std::string problem;
    ASSERT_TRUE(WriteTestClip(TestClipSpec{32, 24, 12, 15.0, 0, 0}, clip, problem)) << problem;
    const ProcessResult run = RunProgram({"--import", clip, "--quit-when-shown"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(FrameFilesLeft(), 0);
}

}  // namespace
