// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Movies named on the command line as a person types them, in the folder
// the program is started in.

#include <filesystem>
#include <string>

#include "document_fixture.h"
#include "shell/window_lookups.h"
#include "support/run_process.h"
#include "support/working_folder.h"
#include "win/process.h"

namespace {

using CommandLineOpen = DocumentTest;

// `kazmo-clip-converter many/m01.mov` in the folder that holds "many":
// the movie opens, its export is proposed beside it, and an MPEG-4 movie
// named beside it is passed over without a word.
TEST_F(CommandLineOpen, ARelativePathWithAFolderOpensTheMovieThere) {
    std::filesystem::create_directories(folder / "many");
    const auto movie = MakeMovie("many/m01.mov", 5);
    const ProcessResult made =
        RunProcess("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10",
                              "-frames:v", "5", (folder / "many" / "m02.mp4").string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const WorkingFolder here(folder.path());
    const std::string whole = std::filesystem::current_path().string();

    prompter.ExpectExport(ExportReply{});
    SetProcessCommandLine("kazmo-clip-converter many/m01.mov many/m02.mp4");
    Start();
    PumpMessages();
    ASSERT_EQ(prompter.asked().size(), 1u) << "one export offered, no message";
    EXPECT_EQ(prompter.asked()[0].text, whole + "/many/m01.mov");
    HWND window = ActiveMovieWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TitleOf(window), "m01.mov");
    EXPECT_EQ(NextWindow(window), nullptr) << "the MPEG-4 movie is passed over";
    EXPECT_EQ(FrameCount(window), 5);
}

}  // namespace
