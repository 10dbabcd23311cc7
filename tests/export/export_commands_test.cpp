// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "clip_test_files.h"
#include "export/export_movie.h"
#include "export/open_for_conversion.h"
#include "export/progress_window.h"
#include "export_fixture.h"
#include "import/clip_import.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/files/finder_info.h"
#include "shell/command_numbers.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "win/input.h"

// The Export command, the export to the window's own file and the open for
// conversion, driven as the person does, with the engine's export dialog
// answered by the script.

namespace {

// The format list of the export dialog, without the plain movie.
constexpr int kQuickTimeMovieFormat = 0;
constexpr int kMpeg4Format = 1;

class ExportCommands : public ExportTest {
  protected:
    const AskedQuestion* LastExportQuestion() const {
        for (auto it = prompter.asked().rbegin(); it != prompter.asked().rend(); ++it) {
            if (it->kind == QuestionKind::kExport) return &*it;
        }
        return nullptr;
    }
};

TEST_F(ExportCommands, ExportProposesTheClipsFolderWithTheLastImportedClipsName) {
    StartProgram();
    const auto movie = MakeMovie("walk.mov");
    OpenDocument(movie);
    // Before any import: the folder directly followed by the extension.
    prompter.ExpectExport(ExportReply{});
    Command(kExportMovieCommand);
    ASSERT_NE(LastExportQuestion(), nullptr);
    EXPECT_EQ(LastExportQuestion()->text, "E:/Clips/Win/.mov");

    // After importing a clip, whichever movie window is active.
    const std::string clip = MakeClip(folder, TestClipSpec{32, 24, 3, 15.0}, "beach.kvd");
    ImportClipFile(clip);
    PumpMessages();
    ASSERT_EQ(clipBaseName, "beach");
    OpenDocument(movie);
    ASSERT_EQ(TitleOf(ActiveMovieWindow()), "walk.mov");
    prompter.ExpectExport(ExportReply{});
    Command(kExportMovieCommand);
    EXPECT_EQ(LastExportQuestion()->text, "E:/Clips/Win/beach.mov");
}

TEST_F(ExportCommands, ExportWritesTheChosenFormatWhereConfirmed) {
    StartProgram();
    OpenDocument(MakeMovie("walk.mov"));
    struct Case {
        int format;
        const char* name;
        const char* codec;
    };
    for (const Case& c : {Case{kMpeg4Format, "walk.mp4", "h264"},
                          Case{kQuickTimeMovieFormat, "copy.mov", "rawvideo"}}) {
        const auto out = folder / c.name;
        prompter.ExpectExport(ExportReply{true, out.string(), c.format});
        Command(kExportMovieCommand);
        EXPECT_EQ(ProbeValue(out, "stream=codec_name"), c.codec) << c.name;
        EXPECT_EQ(ProbeValue(out, "stream=nb_read_frames"), "10") << c.name;
    }
}

TEST_F(ExportCommands, CtrlTwoProposesTheWindowsOwnFile) {
    StartProgram();
    const auto movie = MakeMovie("walk.mov");
    OpenDocument(movie);
    const auto out = folder / "walk.mp4";
    prompter.ExpectExport(ExportReply{true, out.string(), kMpeg4Format});
    Command(kExportToWindowFileCommand);
    ASSERT_NE(LastExportQuestion(), nullptr);
    EXPECT_EQ(LastExportQuestion()->text, movie.string());
    EXPECT_EQ(ProbeValue(out, "stream=codec_name"), "h264");
}

// A cancelled dialog and a stop in the progress window leave the file that
// was at the destination as it was.
TEST_F(ExportCommands, ACancelledOrStoppedExportLeavesTheEarlierFile) {
    StartProgram();
    OpenDocument(MakeMovie("walk.mov", 30));
    const auto out = folder / "earlier.mp4";
    const std::vector<std::uint8_t> earlier = {'k', 'e', 'e', 'p'};
    WriteWholeFile(out, earlier);

    prompter.ExpectExport(ExportReply{});
    Command(kExportMovieCommand);
    EXPECT_EQ(ReadWholeFile(out), earlier) << "cancelled";

    for (const char* how : {"click", "escape"}) {
        prompter.ExpectExport(ExportReply{true, out.string(), kMpeg4Format});
        WhileProgressShows(3, [how] {
            if (std::string(how) == "click") {
                ClickStopButton();
            } else {
                InjectKeyStroke(VK_ESCAPE);
            }
        });
        Movie movie = Record(ActiveMovieWindow())->movie;
        EXPECT_EQ(ExportMovie(movie), userCanceledErr) << how;
        EXPECT_EQ(ReadWholeFile(out), earlier) << how;
        EXPECT_EQ(ProgressDialog(), nullptr) << "the window went with the export";
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left.size(), 2u) << "no temporary file stays beside the movie and its export";
}

// No movie window, or a still image's window: the commands ask nothing
// (the script fails on any question) and write nothing.
TEST_F(ExportCommands, WithoutAMovieTheCommandsDoNothing) {
    StartProgram();
    const auto image = MakeImage("still.png");
    for (bool withImage : {false, true}) {
        if (withImage) {
            OpenDocument(image);
            ASSERT_TRUE(IsImageWindow(ActiveMovieWindow()));
        }
        for (int command : {kExportMovieCommand, kExportToWindowFileCommand, kHintMovieCommand}) {
            const size_t asked = prompter.asked().size();
            Command(command);
            EXPECT_EQ(prompter.asked().size(), asked) << command << (withImage ? " image" : "");
        }
    }
}

TEST_F(ExportCommands, CtrlOneListsEverythingButMoviesAndOpensTheChoice) {
    StartProgram();
    MakeMovie("walk.mov");
    // A movie by its content under another name, and a text file recorded
    // as a movie: both read 'MooV'.
    std::filesystem::rename(MakeMovie("tmp.mov"), folder / "holiday.png");
    std::ofstream(folder / "notes.txt") << "not a movie";
    FileSpec notes = SpecOf(folder / "notes.txt");
    FInfo recorded;
    recorded.fdType = FOUR_CC("MooV");
    recorded.fdCreator = FOUR_CC("TVOD");
    ASSERT_EQ(FSpSetFInfo(&notes, &recorded), noErr);
    std::ofstream(folder / "readme.txt") << "text";
    const auto image = MakeImage("still.png");
    std::filesystem::create_directory(folder / "clips.mov");

    watching.folder = folder.path();
    prompter.ExpectOpenFile(OpenFileReply{});
    Command(kOpenForConversionCommand);
    EXPECT_EQ(watching.hidden, (std::vector<std::string>{"holiday.png", "notes.txt", "walk.mov"}));
    EXPECT_EQ(watching.shown, (std::vector<std::string>{"clips.mov", "readme.txt", "still.png"}));
    EXPECT_TRUE(watching.openTypes.empty()) << "every type is a candidate";
    EXPECT_EQ(ActiveMovieWindow(), nullptr) << "a cancelled choice opens nothing";

    // The conversion: the chosen image offered to the export dialog, and
    // written where the person confirms.
    const auto converted = folder / "converted.mov";
    prompter.ExpectOpenFile(OpenFileReply{true, image.string()});
    prompter.ExpectExport(ExportReply{true, converted.string(), kQuickTimeMovieFormat});
    Command(kOpenForConversionCommand);
    EXPECT_EQ(ProbeValue(converted, "stream=width,height"), "40\n30");
    ASSERT_NE(ActiveMovieWindow(), nullptr);
    EXPECT_EQ(TitleOf(ActiveMovieWindow()), "still.png");
}

}  // namespace
