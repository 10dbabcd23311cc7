// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program headless with its own command-handler table: each command of
// a working session given to the frame as the menu gives it, every question
// answered by the script, and what it writes read back by ffprobe.

#include "app/program_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "clip/clip_content.h"
#include "clip/work_folder.h"
#include "clip_test_files.h"
#include "export/hint_settings.h"
#include "export/progress_procedures.h"
#include "import/clip_import.h"
#include "shell/command_numbers.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "shell_fixture.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "win/desktop.h"

namespace {

// The export dialog's first format: a QuickTime movie.
constexpr int kQuickTimeMovieFormat = 0;

class ProgramCommands : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        ResetWorkFolder();
        RegisterClipContentRecognizer();
        SetCommandHandlers(ProgramCommandHandlers());
    }

    void TearDown() override {
        (void)ClearFrameFiles();
        ReleaseHintSettingsFileName();
        ShellTest::TearDown();
        ResetWorkFolder();
    }

    // Start-up as the program's main runs it.
    void StartProgram() {
        Start();
        MakeProgressProceduresKnown();
        MakeHintSettingsFileName();
    }

    void Command(UINT command) {
        SendMessageA(frameWindow, WM_COMMAND, command, 0);
        PumpMessages();
    }

    static int MovieWindows() {
        int count = 0;
        for (HWND child = GetWindow(mdiClient, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            if (WindowRecordOf(child) != nullptr) ++count;
        }
        return count;
    }

    // The video stream's codec, size and frame count as ffprobe reads them.
    static std::string VideoOf(const std::filesystem::path& path) {
        const ProcessResult probe =
            RunProcess("ffprobe", {"-v", "error", "-select_streams", "v:0", "-count_frames",
                                   "-show_entries", "stream=codec_name,width,height,nb_read_frames",
                                   "-of", "csv=p=0", path.string()});
        std::string out = probe.out;
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }

    ScratchFolder folder;
};

TEST_F(ProgramCommands, NewImportSaveAsExportCloseAndQuit) {
    StartProgram();

    Command(kNewCommand);
    ASSERT_EQ(MovieWindows(), 1);
    EXPECT_EQ(TitleOf(ActiveMovieWindow()), "untitled.mov");

    // Import closes the new movie's window (unchanged, so without a
    // question) and opens the clip's.
    const std::string clip = MakeClip(folder, TestClipSpec{32, 24, 5, 10.0}, "walk.kvd");
    prompter.ExpectOpenFile(OpenFileReply{true, clip});
    Command(kImportClipCommand);
    ASSERT_EQ(MovieWindows(), 1);
    HWND clipWindow = ActiveMovieWindow();
    EXPECT_EQ(TitleOf(clipWindow), "10 fps walk");

    const auto saved = folder / "walk.mov";
    prompter.ExpectSaveFile(SaveFileReply{true, saved.string(), false});
    Command(kSaveAsCommand);
    EXPECT_EQ(VideoOf(saved), "rawvideo,32,24,5");
    EXPECT_EQ(TitleOf(clipWindow), "walk.mov");

    // Export proposes the clips' folder with the imported clip's name.
    const auto exported = folder / "exported.mov";
    prompter.ExpectExport(ExportReply{true, exported.string(), kQuickTimeMovieFormat});
    Command(kExportMovieCommand);
    ASSERT_FALSE(prompter.asked().empty());
    EXPECT_EQ(prompter.asked().back().kind, QuestionKind::kExport);
    EXPECT_EQ(prompter.asked().back().text, "E:/Clips/Win/walk.mov");
    EXPECT_EQ(VideoOf(exported), "rawvideo,32,24,5");

    Command(kCloseCommand);
    EXPECT_FALSE(IsWindow(clipWindow));
    EXPECT_EQ(MovieWindows(), 0);

    Command(kQuitCommand);
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_FALSE(IsWindow(frameWindow));
    EXPECT_EQ(prompter.answersLeft(), 0u);
}

}  // namespace
