// The program's own options, run as a whole process without a screen:
// --help, and --quit-when-shown, which benchmarks use to time start-up and
// Import to the painted window, then quit as Ctrl+Q does.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

TEST(ProgramOptions, HelpListsTheOptionsAndEnds) {
    const ProcessResult help = RunProgram({"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err;
    for (const char* option : {"--import CLIP.kvd", "--quit-when-shown", "--help"})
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
