// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The Import command headless: the program started over a NullDisplay,
// the open dialog answered by the scripted prompter, the clip converted,
// its movie window checked, and the movie saved and read back by ffmpeg.

#include "import/clip_import.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/program_commands.h"
#include "clip/clip_content.h"
#include "clip/clip_preview.h"
#include "clip/work_folder.h"
#include "documents/open_document.h"
#include "documents/window_sizing.h"
#include "import/import_progress_dialog.h"
#include "quicktime/controller/movie_controller.h"
#include "quicktime/file_dialogs/file_preview.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/lifecycle/lifecycle.h"
#include "quicktime/movie/linked_frames_data_source.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"
#include "resources/app_resources.h"
#include "shell/application.h"
#include "shell/command_handlers.h"
#include "shell/command_numbers.h"
#include "shell/file_drops.h"
#include "shell/movie_window.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "support/gui_application.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "support/scripted_prompter.h"
#include "test_clip.h"
#include "win/desktop.h"
#include "win/null_display.h"
#include "win/process.h"
#include "win/win32.h"

namespace {

// Drives the Import command from menu message to saved movie. The fixture starts the program
// afresh for each of its tests over a display and a prompter it can look into; a test writes a
// small clip, queues the answers the command will ask for, sends the command to the frame and then
// inspects windows, movie tables, frame files and globals such as clipBaseName and clipConverted.
// Answers have to be queued first, because SendMessageA returns after the command has run, dialogs
// included. The last two tests call plain functions and need no running program.
constexpr const char* kNotAClipMessage =
    "The file format of the selected file is not in the Kazmo Video Data format (.kvd).\n";

// Writes down what the progress dialog shows, as a person would see it
// change: its caption and text when it appears, then each new text or
// caption.
class ProgressWatchingDisplay : public NullDisplay {
  public:
    // The order of the branches matters. The change that makes the dialog visible is taken first
    // and yields one "shown" entry; while the dialog is hidden, text changes are dropped; after
    // that, a new caption of the dialog or of its control 1000 adds an entry. The base class gets
    // every change before any of this, so the display still behaves as a NullDisplay.
    void WindowChanged(HWND window, unsigned what) override {
        NullDisplay::WindowChanged(window, what);
        // The dialog object is a global that outlives its window, so its handle is asked for at
        // each change. Null means no import is under way and the change belongs to some other
        // window.
        HWND dialog = importProgressDialog.GetSafeHwnd();
        if (dialog == nullptr) return;
        if (window == dialog && (what & kWindowVisibility) && IsWindowVisible(dialog)) {
            shown.push_back("shown " + TextOf(dialog));
            openingText = TextOf(GetDlgItem(dialog, 1000));
        } else if (!IsWindowVisible(dialog)) {
            return;  // filled in before it shows
        } else if ((what & kWindowCaption) && window == dialog) {
            shown.push_back("caption " + TextOf(dialog));
        } else if ((what & kWindowCaption) && GetParent(window) == dialog &&
                   GetDlgCtrlID(window) == 1000) {
            shown.push_back(TextOf(window));
        }
    }
    // The buffer is zeroed, so a window without text gives an empty string, and text beyond 255
    // characters is cut.
    static std::string TextOf(HWND window) {
        char text[256] = {};
        GetWindowTextA(window, text, sizeof text);
        return text;
    }
    // Grows over the whole test. Tests that import twice clear it in between, to see the second
    // import alone.
    std::vector<std::string> shown;
    std::string openingText;  // what control 1000 said when the dialog appeared
};

// Keeps the preview hook of the last open question, to ask it as the
// dialog would.
class PreviewKeepingPrompter : public ScriptedPrompter {
  public:
    // The hook is copied out of the question, so a test can still call it after the dialog has
    // been answered and the import is over.
    OpenFileReply AskOpenFile(const OpenFileQuestion& question) override {
        describe = question.describe;
        return ScriptedPrompter::AskOpenFile(question);
    }
    std::function<bool(const std::string&, int, int, FilePreview&)> describe;
};

class ClipImportTest : public ::testing::Test {
  protected:
    // Runs once for each suite, and the parameterized suites derived from this class run it again
    // in the same process.
    static void SetUpTestSuite() {
        EnsureGuiApplication();
        RegisterApplicationResources();
        RegisterClipContentRecognizer();
    }

    // The desktop has to be in place before StartApplication, which creates the frame window on
    // it. The shell values, the work folder and the clip globals outlive a test, so they are put
    // back to their starting state here and no test sees what the one before left.
    void SetUp() override {
        desktop = std::make_unique<DesktopScope>(display, prompter);
        // Time stands still at 1000, so nothing that reads the tick source depends on how fast the
        // test runs.
        SetTickSource([]() { return DWORD{1000}; });
        ResetShellValues();
        ResetWorkFolder();
        clipBaseName.clear();
        clipFrameRate = 0;
        clipConverted = false;
        SetCommandHandlers(ProgramCommandHandlers());
        SetProcessCommandLine("kazmo-clip-converter");
        // If the start fails, the test body is skipped but TearDown still runs, which is why
        // TearDown asks whether the frame and the engine exist.
        ASSERT_TRUE(StartApplication(GetModuleHandleA(nullptr), SW_SHOWNORMAL));
    }

    // The frame files go before the windows, the same order as at Quit. The handlers are emptied
    // last, once no window is left to send a command.
    void TearDown() override {
        ClearFrameFiles();
        if (IsWindow(frameWindow)) DestroyWindow(frameWindow);
        desktop.reset();
        if (IsEngineInitialized()) EndApplication();
        SetCommandHandlers({});
        ResetShellValues();
        ResetWorkFolder();
    }

    // A failed write is recorded but does not stop the test: gtest's ASSERT macros cannot be used
    // in a function that returns a value. The path comes back either way.
    std::string MakeClip(const std::string& name, TestClipSpec spec) {
        const std::string path = (scratch / name).string();
        std::string problem;
        EXPECT_TRUE(WriteTestClip(spec, path, problem)) << problem;
        return path;
    }

    // Queues one answer, for the open dialog, so it suits clips that are accepted. Tests that
    // expect a message box as well queue both answers themselves. The window and the files can be
    // checked as soon as this returns.
    void Import(const std::string& path) {
        prompter.ExpectOpenFile(OpenFileReply{true, path});
        SendMessageA(frameWindow, WM_COMMAND, kImportClipCommand, 0);
    }

    static std::string TitleOf(HWND window) { return ProgressWatchingDisplay::TextOf(window); }

    // Null both for a window without a record and for a null window, provided the lookup finds no
    // record for it; callers assert on the result before using the movie.
    static Movie MovieOf(HWND window) {
        WindowRecordHandle record = WindowRecordOf(window);
        return record != nullptr ? RecordPointer(record)->movie : nullptr;
    }

    ScratchFolder scratch;
    ProgressWatchingDisplay display;
    PreviewKeepingPrompter prompter;
    // Declared after the display and the prompter it is built on, so it is destroyed before them
    // even if TearDown did not get to reset it.
    std::unique_ptr<DesktopScope> desktop;
};

// 16 by 8 pixels keeps conversion quick and is narrower than the narrowest movie window, so tests
// can tell the window's width from the movie's.
TestClipSpec SmallClip(std::uint32_t frames, double rate) {
    TestClipSpec spec;
    spec.width = 16;
    spec.height = 8;
    spec.frames = frames;
    spec.frameRate = rate;
    return spec;
}

TEST_F(ClipImportTest, AClipOpensInAWindowTitledWithItsRateAndName) {
    const std::string clip = MakeClip("walk.kvd", SmallClip(7, 15.0));
    Import(clip);

    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].kind, QuestionKind::kOpenFile);
    EXPECT_EQ(prompter.asked()[0].fileTypes, std::vector<std::uint32_t>{0x4B564420});
    EXPECT_EQ(clipBaseName, "walk");
    EXPECT_TRUE(clipConverted);

    HWND window = ActiveMovieWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TitleOf(window), "15 fps walk");
    EXPECT_TRUE(IsWindowVisible(window));
    RECT outer{};
    GetWindowRect(window, &outer);
    POINT at{outer.left, outer.top};
    // The window's rectangle is in screen coordinates; its place is judged within the MDI client
    // area, wherever the frame itself lies.
    ScreenToClient(mdiClient, &at);
    EXPECT_EQ(at.x, 50);
    EXPECT_EQ(at.y, 50);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, kNarrowestMovieContent) << "a usable bar under the title";
    EXPECT_EQ(client.bottom, 8 + 16) << "the movie and the controller's bar";
    EXPECT_TRUE(IsMovieWindow(window)) << "the movie has its controller";
    Rect box{};
    GetMovieBox(MovieOf(window), &box);
    EXPECT_EQ(box.right - box.left, 16) << "the movie at its size";

    Movie movie = MovieOf(window);
    ASSERT_NE(movie, nullptr);
    ASSERT_EQ(GetMovieTrackCount(movie), 1);
    Media media = GetTrackMedia(GetMovieIndTrack(movie, 1));
    // The whole frame rate becomes the media's time scale, so a frame lasts exactly one unit and 7
    // frames last 7.
    EXPECT_EQ(GetMediaTimeScale(media), 15);
    EXPECT_EQ(GetMediaSampleCount(media), 7);
    EXPECT_EQ(GetMediaDuration(media), 7);  // one unit each
    // Compares duration / scale with 7 / 15 seconds by cross-multiplying, which avoids a rounded
    // division. With a movie scale of 600, for example, the duration must be 280: 280 * 15 = 4200
    // = 7 * 600.
    EXPECT_EQ(GetMovieDuration(movie) * 15, 7 * GetMovieTimeScale(movie));
    EXPECT_EQ(GetMoviePlayHints(movie) & 0x80000, 0x80000);

    const WindowRecord* record = RecordPointer(WindowRecordOf(window));
    // The window's record names the first frame file, not the clip that was picked.
    EXPECT_EQ(FileSpecPath(record->fileSpec), FrameFilePath(1));
    EXPECT_EQ(record->fileRefNum, -1);
    EXPECT_EQ(record->isDirty, 0);
    EXPECT_EQ(record->canResize, 1);

    // The frame files stay until the next import or Quit.
    EXPECT_TRUE(std::filesystem::exists(FrameFilePath(7)));
    // Frame files are numbered from 1, so a 7-frame clip leaves number 7 as the last.
    EXPECT_FALSE(std::filesystem::exists(FrameFilePath(8)));

    // Percentages are cut, not rounded: frame 3 of 7 is 42.86 and shows 42%, frame 6 is 85.71 and
    // shows 85%. The text for the last step changes before the caption does.
    EXPECT_EQ(display.shown,
              (std::vector<std::string>{"shown Importing...", "14%", "28%", "42%", "57%", "71%",
                                        "85%", "100%", "Please wait.", "caption Loading..."}));
    EXPECT_EQ(importProgressDialog.GetSafeHwnd(), nullptr);
}

// The open dialog of the command previews a clip with its first frame and
// its facts, once the program has added the clip describer to the engine's
// dialogs.
TEST_F(ClipImportTest, TheOpenDialogPreviewsAClip) {
    AddFileDescriber(DescribeClipPreview);
    const std::string clip = MakeClip("walk.kvd", SmallClip(7, 14.0));
    // The import is run first because the hook arrives with the open question; it is then asked
    // about the same clip directly.
    Import(clip);
    ASSERT_TRUE(prompter.describe) << "the Import dialog offers no preview";
    FilePreview preview;
    ASSERT_TRUE(prompter.describe(clip, 80, 80, preview));
    // A 16 by 8 picture is enlarged to fill the 80 by 80 space in width and keeps its 2:1 shape,
    // which gives 80 by 40.
    EXPECT_EQ(preview.picture.size(), QSize(80, 40));
    EXPECT_EQ(preview.width, 16);
    EXPECT_EQ(preview.height, 8);
    // 7 frames at 14 per second.
    EXPECT_DOUBLE_EQ(preview.durationSeconds, 0.5);
    EXPECT_DOUBLE_EQ(preview.frameRate, 14.0);
    EXPECT_EQ(preview.details, "7 frames");
}

// One row per rate; the title and the time scale are both expected to come from the same whole
// number.
struct RateCase {
    const char* name;
    double rate;
    const char* title;
    TimeScale scale;
};

class ClipRates : public ClipImportTest, public ::testing::WithParamInterface<RateCase> {};

// The fraction of the rate is dropped from the timing as well as from the title: at 29.97 the
// three frames last 3/29 of a second, not 3/29.97.
TEST_P(ClipRates, TheWholeRateTitlesTheWindowAndTimesTheFrames) {
    const RateCase& row = GetParam();
    Import(MakeClip("walk.kvd", SmallClip(3, row.rate)));
    HWND window = ActiveMovieWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TitleOf(window), row.title);
    Media media = GetTrackMedia(GetMovieIndTrack(MovieOf(window), 1));
    EXPECT_EQ(GetMediaTimeScale(media), row.scale);
    EXPECT_EQ(GetMediaDuration(media), 3);
}

// 14.985 tells cutting from rounding: rounding would give 15. The last argument names the cases,
// and gtest needs those names unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Rates, ClipRates,
                         ::testing::Values(RateCase{"Fifteen", 15.0, "15 fps walk", 15},
                                           RateCase{"NtscRate", 29.97, "29 fps walk", 29},
                                           RateCase{"JustBelowFifteen", 14.985, "14 fps walk", 14}),
                         [](const auto& info) { return info.param.name; });

// The file is what the clip is saved as; baseName is what clipBaseName must hold after the import.
struct NameCase {
    const char* name;
    const char* file;
    const char* baseName;
};

class ClipNames : public ClipImportTest, public ::testing::WithParamInterface<NameCase> {};

// Four characters go whether or not one of them is a dot: "walkkvd" leaves "wal", and "kvd",
// shorter than four, leaves an empty name. All these files must first pass as clips, so the ending
// counts without its dot and in either case.
TEST_P(ClipNames, TheBaseNameIsTheFileNameLessItsLastFourCharacters) {
    const NameCase& row = GetParam();
    Import(MakeClip(row.file, SmallClip(1, 15.0)));
    EXPECT_EQ(clipBaseName, row.baseName);
    HWND window = ActiveMovieWindow();
    ASSERT_NE(window, nullptr);
    // "15 fps " takes 7 of the 49 characters, so at most 42 of the base name reach the title.
    EXPECT_EQ(TitleOf(window), (std::string("15 fps ") + row.baseName).substr(0, 49));
}

INSTANTIATE_TEST_SUITE_P(
    Names, ClipNames,
    ::testing::Values(NameCase{"Capitals", "WALK.KVD", "WALK"}, NameCase{"NoDot", "walkkvd", "wal"},
                      NameCase{"NothingButTheExtension", "kvd", ""},
                      // Base names keep 51 characters, titles 49.
                      NameCase{"LongName",
                               "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz0123.kvd",
                               "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxy"}),
    [](const auto& info) { return info.param.name; });

// The expected title is written out, so this does not lean on the cut that the parameterized test
// computes: 7 characters for the rate, then 26 and 16 letters of the name.
TEST_F(ClipImportTest, ALongTitleIsCutTo49Characters) {
    Import(
        MakeClip("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz.kvd", SmallClip(1, 15.0)));
    HWND window = ActiveMovieWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TitleOf(window), std::string("15 fps abcdefghijklmnopqrstuvwxyzabcdefghijklmnop"));
}

// The file holds a valid clip, so its name alone is the reason for the refusal.
TEST_F(ClipImportTest, AFileNotNamedAsAClipIsRefusedWithTheMessageAlone) {
    const std::string clip = MakeClip("clip.mov", SmallClip(2, 15.0));
    prompter.ExpectOpenFile(OpenFileReply{true, clip});
    prompter.ExpectMessageBox(IDOK);
    // A name left from before must be cleared even though the import is refused.
    clipBaseName = "earlier";
    SendMessageA(frameWindow, WM_COMMAND, kImportClipCommand, 0);

    ASSERT_EQ(prompter.asked().size(), 2u);
    const AskedQuestion& message = prompter.asked()[1];
    EXPECT_EQ(message.kind, QuestionKind::kMessageBox);
    EXPECT_EQ(message.text, kNotAClipMessage);
    EXPECT_EQ(message.owner, nullptr);
    EXPECT_EQ(message.flags, UINT{MB_OK});
    EXPECT_EQ(clipBaseName, "");
    EXPECT_FALSE(clipConverted);
    EXPECT_EQ(ActiveMovieWindow(), nullptr);
    EXPECT_TRUE(display.shown.empty());  // no progress dialog
    EXPECT_FALSE(std::filesystem::exists(FrameFilePath(1)));
}

// A clip whose header cannot describe frames gets a message that says why,
// and nothing else is left behind.
TEST_F(ClipImportTest, AClipThatCannotBeReadIsRefusedWithWhatIsWrong) {
    TestClipSpec spec = SmallClip(2, 15.0);
    const std::string clip = MakeClip("broken.kvd", spec);
    std::vector<std::uint8_t> bytes = ReadWholeFile(clip);
    // The name still ends as a clip's does, so the file passes the name check and fails when its
    // header is read.
    bytes[0] = bytes[1] = 0;  // width 0
    WriteWholeFile(clip, bytes);
    prompter.ExpectOpenFile(OpenFileReply{true, clip});
    prompter.ExpectMessageBox(IDOK);
    SendMessageA(frameWindow, WM_COMMAND, kImportClipCommand, 0);

    ASSERT_EQ(prompter.asked().size(), 2u);
    // Looks for the file's name alone, which leaves the wording of the message free to change.
    EXPECT_NE(prompter.asked()[1].text.find("broken.kvd"), std::string::npos)
        << prompter.asked()[1].text;
    EXPECT_FALSE(clipConverted);
    EXPECT_EQ(ActiveMovieWindow(), nullptr);
    EXPECT_EQ(importProgressDialog.GetSafeHwnd(), nullptr);
}

TEST_F(ClipImportTest, CancellingTheDialogStillClosesTheWindowsAndClearsTheFrames) {
    Import(MakeClip("walk.kvd", SmallClip(3, 15.0)));
    HWND first = ActiveMovieWindow();
    ASSERT_NE(first, nullptr);
    // A second window without an imported movie shows that every movie window is closed, not just
    // the active one.
    HWND second = CreateMovieWindow();
    ShowWindow(second, SW_SHOW);
    ASSERT_TRUE(std::filesystem::exists(FrameFilePath(3)));
    // Drops the first import's entries, so the final check covers the cancelled one.
    display.shown.clear();

    prompter.ExpectOpenFile(OpenFileReply{false, ""});
    SendMessageA(frameWindow, WM_COMMAND, kImportClipCommand, 0);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(IsWindow(second));
    EXPECT_EQ(ActiveMovieWindow(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(FrameFilePath(1)));
    EXPECT_EQ(clipBaseName, "");
    EXPECT_FALSE(clipConverted);
    EXPECT_TRUE(display.shown.empty());
}

// The dialog object stays from one import to the next: the second opens
// with the text the first left.
TEST_F(ClipImportTest, ASecondImportReplacesTheFirstAndItsFrames) {
    Import(MakeClip("walk.kvd", SmallClip(4, 15.0)));
    HWND first = ActiveMovieWindow();
    display.shown.clear();
    // The second clip is shorter on purpose. Overwriting would leave frame 3 of the first clip
    // behind, so its absence shows that the old files were removed.
    Import(MakeClip("run.kvd", SmallClip(2, 10.0)));
    EXPECT_FALSE(IsWindow(first));
    HWND second = ActiveMovieWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(TitleOf(second), "10 fps run");
    EXPECT_TRUE(std::filesystem::exists(FrameFilePath(2)));
    EXPECT_FALSE(std::filesystem::exists(FrameFilePath(3)));
    EXPECT_EQ(display.shown, (std::vector<std::string>{"shown Importing...", "50%", "100%",
                                                       "Please wait.", "caption Loading..."}));
    EXPECT_EQ(display.openingText, "Please wait.");
}

// With no frame there is no percentage and no frame file, yet the import succeeds. The height is
// 16, the controller's bar alone, where the 8-pixel-high clip gave 24.
TEST_F(ClipImportTest, AClipOfNoFramesOpensAWindowWithAnEmptyMovie) {
    Import(MakeClip("empty.kvd", SmallClip(0, 15.0)));
    HWND window = ActiveMovieWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TitleOf(window), "15 fps empty");
    ASSERT_NE(MovieOf(window), nullptr);
    EXPECT_EQ(GetMovieDuration(MovieOf(window)), 0);
    // As wide as a movie window is made, with the title and the bar.
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_GE(client.right, kNarrowestMovieContent);
    EXPECT_EQ(client.bottom, 16);
    EXPECT_FALSE(std::filesystem::exists(FrameFilePath(1)));
    EXPECT_EQ(display.shown, (std::vector<std::string>{"shown Importing...", "Please wait.",
                                                       "caption Loading..."}));
}

// The new window starts clean: closing it asks nothing.
TEST_F(ClipImportTest, TheNewWindowClosesWithoutAQuestion) {
    Import(MakeClip("walk.kvd", SmallClip(2, 15.0)));
    HWND window = ActiveMovieWindow();
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    // The one question is the Import dialog; asking whether to save would have made it two.
    EXPECT_EQ(prompter.asked().size(), 1u);
}

// The movie's frames cost no second copy: they are links of the frame
// files, which go with the movie's window.
TEST_F(ClipImportTest, TheMoviesFramesAreLinksOfTheFrameFilesUntilItsWindowCloses) {
    Import(MakeClip("walk.kvd", SmallClip(3, 15.0)));
    HWND window = ActiveMovieWindow();
    Movie movie = MovieOf(window);
    ASSERT_NE(movie, nullptr);
    const SampleTable& samples = GetTrackMedia(GetMovieIndTrack(movie, 1))->samples;
    // All three frames share one data source, rather than having one each.
    ASSERT_EQ(samples.sources().size(), 1u);
    // The cast gives null when the movie reads its frames through another kind of source.
    const auto* links = dynamic_cast<LinkedFramesDataSource*>(samples.sources()[0].get());
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->linkedCount(), 3u);
    // One name is the frame file itself, the other the engine's link to the same data.
    EXPECT_EQ(std::filesystem::hard_link_count(FrameFilePath(3)), 2u);
    // Copied before the window closes, since closing it destroys the movie and the source that
    // links points to.
    const std::filesystem::path folder = links->folder();
    SendMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_FALSE(IsWindow(window));
    EXPECT_FALSE(std::filesystem::exists(folder));
    // Closing the window takes away the engine's link, while the frame file remains under its own
    // name.
    EXPECT_EQ(std::filesystem::hard_link_count(FrameFilePath(3)), 1u);
}

// Quit removes the frame files before the windows close; the movie, whose
// frames the engine keeps through links of its own, still saves whole after
// that.
TEST_F(ClipImportTest, TheMovieSavesAfterItsFrameFilesAreGone) {
    const TestClipSpec spec = SmallClip(5, 15.0);
    Import(MakeClip("walk.kvd", spec));
    Movie movie = MovieOf(ActiveMovieWindow());
    ASSERT_NE(movie, nullptr);
    // Returns how many files it removed, so this also proves that all five were there.
    EXPECT_EQ(ClearFrameFiles(), 5u);

    const std::string saved = (scratch / "walk.mov").string();
    FileSpec to;
    (void)NativePathNameToFSSpec(saved.c_str(), &to, 0);
    Movie reread = FlattenMovieData(movie, 1 | 64, &to, 0, 0, 0);
    ASSERT_NE(reread, nullptr) << GetMoviesError();
    // The returned movie is a new one, separate from the window's, and belongs to the caller.
    DisposeMovie(reread);

    // Raw rgb24 on standard output has no header or padding, so the size is exactly frames * width
    // * height * 3 bytes: 5 * 16 * 8 * 3 = 1920. The test needs ffmpeg on the path.
    const ProcessResult frames = RunProcess(
        "ffmpeg", {"-v", "error", "-i", saved, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    ASSERT_EQ(frames.exitCode, 0) << frames.err;
    ASSERT_EQ(frames.out.size(), std::size_t{5} * 16 * 8 * 3);
    for (std::uint32_t f = 0; f < 5; ++f)
        for (std::uint32_t y = 0; y < 8; ++y)
            for (std::uint32_t x = 0; x < 16; ++x) {
                const std::uint16_t p = TestClipPixel(spec, x, y, f);
                // Frames follow one another, each row by row. Pixel x 2, y 3 of frame 1 is number
                // (8 + 3) * 16 + 2 = 178 and starts at byte 534.
                const auto* rgb = reinterpret_cast<const std::uint8_t*>(frames.out.data()) +
                                  ((f * 8 + y) * 16 + x) * 3;
                // Source pixels hold 5 bits of red, 6 of green and 5 of blue. They are widened by
                // a shift that leaves the low bits zero, so full white is expected as 248, 252,
                // 248 and not 255 throughout.
                ASSERT_EQ(rgb[0], (p >> 11) << 3) << f << " " << x << "," << y;
                ASSERT_EQ(rgb[1], ((p >> 5) & 0x3F) << 2);
                ASSERT_EQ(rgb[2], (p & 0x1F) << 3);
            }
}

// No answer is queued: the path is given directly, so the open dialog must not appear.
TEST_F(ClipImportTest, AClipHandedToTheProgramIsImportedWithoutAQuestion) {
    ImportClipFile(MakeClip("walk.kvd", SmallClip(3, 15.0)));
    EXPECT_TRUE(prompter.asked().empty());
    HWND window = ActiveMovieWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TitleOf(window), "15 fps walk");
}

// The windows of the frame, by title.
std::vector<std::string> WindowTitles() {
    std::vector<std::string> titles;
    for (HWND window = ActiveMovieWindow(); window != nullptr; window = NextWindow(window))
        titles.push_back(ProgressWatchingDisplay::TextOf(window));
    std::sort(titles.begin(), titles.end());
    return titles;
}

// Dropped from a file manager on the frame: the first clip is imported
// after the same Close All as Import's, then the movie and the image open
// as Ctrl+O opens them, each with its export offered; the second clip is
// passed over, as its import would close all the rest.
TEST_F(ClipImportTest, FilesDroppedOnTheFrameAreImportedAndOpened) {
    Import(MakeClip("walk.kvd", SmallClip(3, 15.0)));
    ASSERT_EQ(WindowTitles(), std::vector<std::string>{"15 fps walk"});
    const std::string park = MakeClip("park.kvd", SmallClip(4, 10.0));
    const std::string other = MakeClip("other.kvd", SmallClip(2, 10.0));
    const std::string movie = (scratch / "run.mp4").string();
    ASSERT_EQ(
        RunProcess("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10",
                              "-frames:v", "5", "-pix_fmt", "yuv420p", movie})
            .exitCode,
        0);
    const std::string image = (scratch / "still.png").string();
    QImage still(30, 20, QImage::Format_RGB32);
    still.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(still.save(QString::fromStdString(image)));

    // One answer for each file that opens as a movie or image; the clip's import uses none. They
    // are queued before the drop because the questions come while the messages are pumped.
    prompter.ExpectExport(ExportReply{});
    prompter.ExpectExport(ExportReply{});
    POINT at{20, 20};
    ClientToScreen(mdiClient, &at);
    // The movie lies before the clip in the list, yet must still be open at the end. That holds
    // only if the clip is imported first, as its import closes the windows already there. Queueing
    // opens nothing yet; PumpMessages does the work.
    ASSERT_TRUE(QueueFileDrop(at, {movie, park, image, other}));
    PumpMessages();
    EXPECT_EQ(WindowTitles(), (std::vector<std::string>{"10 fps park", "run.mp4", "still.png"}));
    EXPECT_EQ(clipBaseName, "park");
    ASSERT_EQ(prompter.asked().size(), 3u) << "the first Import's dialog and the two exports";
    // Each export proposes the file itself, as a movie.
    EXPECT_EQ(prompter.asked()[1].text, (scratch / "run.mov").string());
    EXPECT_EQ(prompter.asked()[2].text, (scratch / "still.mov").string());
}

// A drop on a movie window is the frame's: the file opens beside it.
TEST_F(ClipImportTest, AMovieDroppedOnAMovieWindowOpensBesideIt) {
    Import(MakeClip("walk.kvd", SmallClip(3, 15.0)));
    HWND window = ActiveMovieWindow();
    ASSERT_NE(window, nullptr);
    const std::string movie = (scratch / "park.mkv").string();
    ASSERT_EQ(
        RunProcess("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10",
                              "-frames:v", "5", "-c:v", "mjpeg", movie})
            .exitCode,
        0);
    prompter.ExpectExport(ExportReply{});
    // A point inside the movie window's own client area, turned into the screen coordinates a drop
    // is given in.
    POINT at{4, 4};
    ClientToScreen(window, &at);
    ASSERT_TRUE(QueueFileDrop(at, {movie}));
    PumpMessages();
    EXPECT_EQ(WindowTitles(), (std::vector<std::string>{"15 fps walk", "park.mkv"}));
    EXPECT_GT(GetMovieDuration(MovieOf(ActiveMovieWindow())), 0);
}

TEST(DroppedFiles, TheFirstClipComesFirstAndFurtherClipsArePassedOver) {
    EXPECT_EQ(DroppedFilesInOrder({"/m/a.mov", "/c/b.kvd", "/i/c.png", "/c/d.KVD"}),
              (std::vector<std::string>{"/c/b.kvd", "/m/a.mov", "/i/c.png"}));
    EXPECT_EQ(DroppedFilesInOrder({"/m/a.mov", "/m/b.avi"}),
              (std::vector<std::string>{"/m/a.mov", "/m/b.avi"}));
    EXPECT_EQ(DroppedFilesInOrder({}), std::vector<std::string>{});
}

// A name before the option is skipped, and both a missing option and an option with nothing after
// it give an empty string.
TEST(ImportArgument, IsTheNameAfterTheOption) {
    std::string program = "kazmo-clip-converter", option = "--import", clip = "/c/walk.kvd",
                movie = "a.mov";
    // Unlike a real argv, these arrays do not end in a null pointer, so the count passed must
    // match and is the limit of the search.
    char* withClip[] = {program.data(), movie.data(), option.data(), clip.data()};
    EXPECT_EQ(ImportArgument(4, withClip), "/c/walk.kvd");
    char* optionLast[] = {program.data(), option.data()};
    EXPECT_EQ(ImportArgument(2, optionLast), "");
    char* none[] = {program.data(), movie.data()};
    EXPECT_EQ(ImportArgument(2, none), "");
}

}  // namespace
