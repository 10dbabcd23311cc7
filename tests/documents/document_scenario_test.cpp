// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "documents/open_document.h"
#include "quicktime/controller/movie_controller.h"
#include "quicktime/movie/movies.h"
#include "shell/command_numbers.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "support/run_process.h"
#include "win/input.h"

// The whole program headless, as a person uses it: movies named on the
// command line, played and edited with the keys, the scrap carrying frames
// from one window to another, Save, Save As, reopening, closing and
// quitting, every file read back by ffmpeg.

namespace {

using Events = std::vector<std::string>;

HWND WindowTitled(const std::string& title) {
    for (HWND window = ActiveMovieWindow(); window != nullptr; window = NextWindow(window)) {
        if (ShellTest::TitleOf(window) == title) return window;
    }
    return nullptr;
}

TimeValue Now(HWND window) {
    return GetMovieTime(RecordPointer(WindowRecordOf(window))->movie, nullptr);
}

void GoToStart(HWND window) {
    TimeRecord start{0, GetMovieTimeScale(RecordPointer(WindowRecordOf(window))->movie), nullptr};
    ASSERT_EQ(MCDoAction(ControllerOfWindow(window), mcActionGoToTime, &start), noErr);
}

class DocumentScenario : public DocumentTest {
  protected:
    // `count` frames on by the arrow key, extending the selection with Shift.
    void Step(int count, unsigned modifiers = 0) {
        for (int i = 0; i < count; ++i) Press(VK_RIGHT, modifiers);
    }
};

TEST_F(DocumentScenario, MoviesFromTheCommandLineEditedAcrossWindowsSavedAndReadBack) {
    const auto walk = MakeMovie("walk.mov", 20);
    const auto park = MakeMovie("park.mov", 10, "testsrc2");
    const std::vector<std::string> walkFrames = DecodedFrames(walk);
    const std::vector<std::string> parkFrames = DecodedFrames(park);
    ASSERT_EQ(walkFrames.size(), 20u);
    ASSERT_EQ(parkFrames.size(), 10u);
    const std::vector<char> walkBytes = FileBytes(walk);
    const auto copy = folder / "walk copy.mov";

    prompter.ExpectExport(ExportReply{});
    prompter.ExpectExport(ExportReply{});
    SetProcessCommandLine("kazmo-clip-converter " + walk.string() + " " + park.string());
    Start();
    PumpMessages();
    HWND walkWindow = WindowTitled("walk.mov");
    HWND parkWindow = WindowTitled("park.mov");
    ASSERT_NE(walkWindow, nullptr);
    ASSERT_NE(parkWindow, nullptr);

    // Played with the space bar on the window's timer, then stopped.
    Activate(walkWindow);
    const TimeScale scale = GetMovieTimeScale(MovieOf(walkWindow));
    Press(VK_SPACE);
    Run(500);
    Press(VK_SPACE);
    EXPECT_EQ(GetMovieRate(MovieOf(walkWindow)), 0);
    EXPECT_GE(Now(walkWindow), scale * 4 / 10);
    EXPECT_LE(Now(walkWindow), scale * 6 / 10);

    // Frames 2 to 5 selected with Shift and the arrow key, cut, the cut
    // undone and cut again.
    GoToStart(walkWindow);
    Step(2);
    Step(3, kShift);
    Press('X', kControl);
    EXPECT_EQ(FrameCount(walkWindow), 17);
    EXPECT_TRUE(Record(walkWindow)->isDirty);
    Press('Z', kControl);
    EXPECT_EQ(FrameCount(walkWindow), 20);
    GoToStart(walkWindow);
    Step(2);
    Step(3, kShift);
    Press('X', kControl);
    EXPECT_EQ(FrameCount(walkWindow), 17);

    // Pasted at the end of the other movie, which is saved in place.
    Activate(parkWindow);
    EXPECT_FALSE(Record(parkWindow)->isDirty);
    Step(10);
    Press('V', kControl);
    EXPECT_EQ(FrameCount(parkWindow), 13);
    EXPECT_TRUE(Record(parkWindow)->isDirty);
    Press('S', kControl);
    EXPECT_FALSE(Record(parkWindow)->isDirty);
    const std::vector<std::string> cut = Slice(walkFrames, 2, 3);
    EXPECT_EQ(DecodedFrames(park), Joined(parkFrames, cut));

    // The edited movie saved as a new file, which becomes its document.
    Activate(walkWindow);
    prompter.ExpectSaveFile(SaveFileReply{true, copy.string(), false});
    Command(kSaveAsCommand);
    EXPECT_EQ(TitleOf(walkWindow), "walk copy.mov");
    EXPECT_FALSE(Record(walkWindow)->isDirty);
    const std::vector<std::string> walkCut =
        Joined(Slice(walkFrames, 0, 2), Slice(walkFrames, 5, 15));
    EXPECT_EQ(DecodedFrames(copy), walkCut);
    EXPECT_EQ(FileBytes(walk), walkBytes) << "the first file is left as it was";

    // The new controller takes the keys; a paste at its start, then Save
    // writes into the new file.
    const TimeValue saved = Now(walkWindow);
    Step(1);
    EXPECT_EQ(Now(walkWindow), saved + scale / 10);
    GoToStart(walkWindow);
    Press('V', kControl);
    Press('S', kControl);
    EXPECT_FALSE(Record(walkWindow)->isDirty);
    EXPECT_EQ(DecodedFrames(copy), Joined(cut, walkCut));
    EXPECT_EQ(prompter.answersLeft(), 0u);

    // Every window closed (none asks), and the two files opened again.
    Command(kCloseAllCommand);
    EXPECT_EQ(ActiveMovieWindow(), nullptr);
    for (const auto& [path, frames] :
         {std::pair{copy, 20}, std::pair{park, 13}, std::pair{walk, 20}}) {
        prompter.ExpectOpenFile(OpenFileReply{true, path.string()});
        prompter.ExpectExport(ExportReply{});
        Press('O', kControl);
        HWND window = ActiveMovieWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(TitleOf(window), path.filename().string());
        EXPECT_EQ(FrameCount(window), frames);
        EXPECT_EQ(DecodedFrames(path).size(), static_cast<size_t>(frames));
        // ffprobe reads the same length as the window's movie has.
        const ProcessResult probed =
            RunProcess("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                   "stream=duration", "-of", "csv=p=0", path.string()});
        ASSERT_EQ(probed.exitCode, 0) << probed.err;
        EXPECT_DOUBLE_EQ(std::stod(probed.out), frames / 10.0) << path;
    }
}

// Closing a changed document with each answer of the prompt.
struct CloseCase {
    const char* name;
    bool newDocument;  // pasted into a new document, else cut from an opened file
    int answer;
    bool saveChosen;  // a Save As dialog comes and names a file
    bool stays;
    int framesOnDisk;  // of the opened file, or of the one the new document was saved to
};

class CloseChangedDocument : public DocumentScenario,
                             public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseChangedDocument, TheAnswerDecides) {
    const CloseCase& row = GetParam();
    const auto path = MakeMovie("walk.mov", 10);
    const auto saved = folder / "saved.mov";
    Start();
    HWND window = OpenFile(path);
    ASSERT_NE(window, nullptr);
    Step(2, kShift);
    if (row.newDocument) {
        Press('C', kControl);
        Press('N', kControl);
        window = ActiveMovieWindow();
        Press('V', kControl);
    } else {
        Press('X', kControl);
    }
    ASSERT_TRUE(Record(window)->isDirty);
    const std::string title = TitleOf(window);
    TakeEvents();
    prompter.ExpectMessageBox(row.answer);
    if (row.newDocument && row.answer == IDYES) {
        prompter.ExpectSaveFile(row.saveChosen ? SaveFileReply{true, saved.string(), false}
                                               : SaveFileReply{});
    }
    Press('W', kControl);
    Events expected{ClosingQuestion(title)};
    if (row.newDocument && row.answer == IDYES) expected.push_back("ask save");
    EXPECT_EQ(TakeEvents(), expected);
    EXPECT_EQ(IsWindow(window) != FALSE, row.stays);
    if (row.stays) {
        EXPECT_TRUE(Record(window)->isDirty);
    }
    const auto onDisk = row.newDocument ? saved : path;
    if (row.framesOnDisk == 0) {
        EXPECT_FALSE(std::filesystem::exists(onDisk));
    } else {
        EXPECT_EQ(DecodedFrames(onDisk).size(), static_cast<size_t>(row.framesOnDisk));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CloseChangedDocument,
    ::testing::Values(
        CloseCase{"YesSavesInPlaceAndCloses", false, IDYES, false, false, 8},
        CloseCase{"NoClosesAndLosesTheChange", false, IDNO, false, false, 10},
        CloseCase{"CancelKeepsTheWindowAndTheChange", false, IDCANCEL, false, true, 10},
        CloseCase{"YesForANewDocumentSavesWhereThePersonSays", true, IDYES, true, false, 2},
        CloseCase{"YesForANewDocumentWithTheDialogCancelledKeepsIt", true, IDYES, false, true, 0},
        CloseCase{"NoForANewDocumentWritesNothing", true, IDNO, false, false, 0}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// A Quit cancelled at the first changed document keeps everything; the
// second Quit saves one, drops the other's change and ends the run.
TEST_F(DocumentScenario, AQuitCancelledThenRepeated) {
    const auto walk = MakeMovie("walk.mov", 10);
    const auto park = MakeMovie("park.mov", 10, "testsrc2");
    Start();
    HWND walkWindow = OpenFile(walk);
    Step(3, kShift);
    Press('X', kControl);
    HWND parkWindow = OpenFile(park);
    Step(4, kShift);
    Press('X', kControl);
    TakeEvents();

    prompter.ExpectMessageBox(IDCANCEL);
    prompter.ExpectMessageBox(IDCANCEL);
    InjectKeyStroke('Q', kControl);
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_EQ(TakeEvents(), (Events{QuittingQuestion("park.mov"), ClosingQuestion("walk.mov")}))
        << "the Quit ends at the Cancel; the next window is asked about closing";
    EXPECT_FALSE(quitting);
    EXPECT_TRUE(IsWindow(frameWindow));
    EXPECT_TRUE(IsWindow(parkWindow));
    EXPECT_TRUE(IsWindow(walkWindow));
    EXPECT_EQ(DecodedFrames(park).size(), 10u);
    EXPECT_EQ(DecodedFrames(walk).size(), 10u);

    // Which window is asked first now is the MDI client's choice: the
    // first answer saves, the second drops the change.
    prompter.ExpectMessageBox(IDYES);
    prompter.ExpectMessageBox(IDNO);
    InjectKeyStroke('Q', kControl);
    EXPECT_EQ(RunLoop(), 0);
    const Events second = TakeEvents();
    ASSERT_EQ(second.size(), 2u);
    const bool parkFirst = second[0] == QuittingQuestion("park.mov");
    EXPECT_EQ(second[parkFirst ? 1 : 0], QuittingQuestion(parkFirst ? "walk.mov" : "park.mov"));
    EXPECT_FALSE(IsWindow(frameWindow));
    EXPECT_EQ(DecodedFrames(park).size(), parkFirst ? 6u : 10u);
    EXPECT_EQ(DecodedFrames(walk).size(), parkFirst ? 10u : 7u);
}

// Titles are the file's own name, whatever characters it holds; a new
// document's is the name in its path.
TEST_F(DocumentTest, TitlesAreTheFilesNameWithItsBackslashes) {
    const auto odd = MakeMovie("a\\b.mov", 4);
    Start();
    HWND window = OpenFile(odd);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TitleOf(window), "a\\b.mov");
    const auto copy = folder / "c\\d.mov";
    prompter.ExpectSaveFile(SaveFileReply{true, copy.string(), false});
    Command(kSaveAsCommand);
    EXPECT_EQ(TitleOf(window), "c\\d.mov");
}

struct NameCase {
    const char* name;
    std::string path;
    std::string title;
};

class DisplayName : public DocumentTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(DisplayName, OfAPathThatNamesNoFile) {
    char title[kTitleSize] = {};
    FileDisplayName(GetParam().path, title);
    EXPECT_EQ(std::string(title), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DisplayName,
    ::testing::Values(NameCase{"NewDocument", "C:\\untitled.mov", "untitled.mov"},
                      NameCase{"NewDocumentBesideAFolder", "/nowhere/C:\\untitled.mov",
                               "untitled.mov"},
                      NameCase{"BackslashInAName", "/nowhere/u/a\\b.mov", "a\\b.mov"},
                      NameCase{"PlainPath", "/nowhere/u/walk.mov", "walk.mov"},
                      NameCase{"BareName", "walk.mov", "walk.mov"},
                      NameCase{"LongerThanATitle", "/nowhere/" + std::string(300, 'x'),
                               std::string(kTitleSize - 1, 'x')}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

}  // namespace
