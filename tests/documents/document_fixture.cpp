// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "document_fixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "documents/edit_commands.h"
#include "documents/new_document.h"
#include "documents/open_document.h"
#include "documents/save_document.h"
#include "quicktime/controller/movie_controller.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/movie/movies.h"
#include "shell/command_numbers.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "support/run_process.h"
#include "win/desktop.h"
#include "win/input.h"

// Runs the program headless with its real document commands and gives tests the tools to make
// movies, edit them and read the results back. SetUp points the XDG folders into the scratch
// folder and fills the handler table, so it has to finish before a test starts the program or
// opens a file. Input goes in as key strokes, WM_COMMAND messages or direct calls, and the
// simulated clock moves only when Run adds to `ticks`. Results are read from the window's record
// or, through ffmpeg, from the file on disk.
void DocumentTest::SetUp() {
    ShellTest::SetUp();
    environment.Set("XDG_DATA_HOME", (folder / "data").string());
    environment.Set("XDG_STATE_HOME", stateHome().string());
    // The lambda reads the member at each call, so adding to `ticks` is enough to move the
    // program's clock.
    SetTickSource([this]() { return ticks; });
    // Starts from the table already in place, so commands not replaced below keep the handlers
    // they had there.
    CommandHandlers handlers = Handlers();
    handlers.newMovieDocument = NewMovieDocument;
    handlers.openMovieDocument = OpenMovieDocument;
    handlers.saveMovieDocument = SaveMovieDocument;
    handlers.saveMovieDocumentAs = SaveMovieDocumentAs;
    handlers.handleEditCommand = HandleEditCommand;
    SetCommandHandlers(std::move(handlers));
}

void DocumentTest::TearDown() { ShellTest::TearDown(); }

std::filesystem::path DocumentTest::MakeMovie(const std::string& name, int frames,
                                              const std::string& pattern) {
    const auto path = folder / name;
    // Motion JPEG codes each frame by itself, so a cut at any frame leaves the others decodable.
    // At ten frames a second, 20 frames last two seconds.
    const ProcessResult made =
        RunProcess("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", pattern + "=size=80x60:rate=10",
                              "-frames:v", std::to_string(frames), "-c:v", "mjpeg", "-q:v", "3",
                              // One pixel format for every pattern, so that frames
                              // pasted from one movie into another decode alike.
                              "-pix_fmt", "yuvj420p", "-f", "mov", path.string()});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return path;
}

FileSpec DocumentTest::SpecOf(const std::filesystem::path& path) {
    FileSpec spec;
    EXPECT_EQ(NativePathNameToFSSpec(path.string().c_str(), &spec, 0), noErr);
    return spec;
}

HWND DocumentTest::OpenFile(const std::filesystem::path& path) {
    // The answer is queued before the call because the dialog asks for it while the file is being
    // opened.
    prompter.ExpectExport(ExportReply{});
    const FileSpec spec = SpecOf(path);
    if (!OpenMovieDocument(nullptr, &spec)) {
        return nullptr;
    }
    return ActiveMovieWindow();
}

void DocumentTest::Press(int key, unsigned modifiers) {
    InjectKeyStroke(key, modifiers);
    // Only the Ctrl bit decides: Shift with an arrow key takes the other branch, Ctrl with Shift
    // would take this one.
    if ((modifiers & kControl) != 0) {
        // A command key: only the program's loop knows its accelerators.
        (void)RunLoop();
    } else {
        // A controller key goes to the window whatever loop takes it; the
        // program's loop would not end while a movie plays on its timer.
        PumpMessages();
    }
}

void DocumentTest::ExpectFailureMessage(const std::string& text) {
    // back() on an empty list is undefined, so the check ends this function when nothing was
    // asked.
    ASSERT_FALSE(prompter.asked().empty());
    const AskedQuestion& asked = prompter.asked().back();
    EXPECT_EQ(asked.kind, QuestionKind::kMessageBox);
    EXPECT_EQ(asked.owner, frameWindow);
    EXPECT_EQ(asked.text, text);
    EXPECT_EQ(asked.caption, "Kazmo Clip Converter");
    EXPECT_EQ(asked.flags, UINT{MB_OK | MB_ICONEXCLAMATION});
}

void DocumentTest::Command(UINT command) { SendMessageA(frameWindow, WM_COMMAND, command, 0); }

void DocumentTest::Activate(HWND window) {
    RequestActivation(window);
    PumpMessages();
}

void DocumentTest::Run(DWORD ms) {
    // The clock moves in steps of 10 ms and the messages are pumped after each, so a timer comes
    // due many times in one run instead of once at its end. A rest is rounded up: 25 ms advances
    // the clock by 30.
    for (DWORD passed = 0; passed < ms; passed += 10) {
        ticks += 10;
        PumpMessages();
    }
}

Movie DocumentTest::MovieOf(HWND window) {
    WindowRecord* record = Record(window);
    // A window without a record gives null, not a failure.
    return record != nullptr ? record->movie : nullptr;
}

TimeValue DocumentTest::Duration(HWND window) { return GetMovieDuration(MovieOf(window)); }

void DocumentTest::SelectFrames(HWND window, int first, int count) {
    WindowRecordHandle record = WindowRecordOf(window);
    ASSERT_NE(record, nullptr);
    MovieController controller = RecordPointer(record)->controller;
    const TimeScale scale = GetMovieTimeScale(RecordPointer(record)->movie);
    // Frames are tenths of a second, so frame 5 at a scale of 600 begins at 5 * 600 / 10 = 300.
    // The product is 64 bits wide and is formed before the division, which keeps scales that are
    // no multiple of ten as exact as whole units allow.
    TimeRecord begin{TimeValue64{first} * scale / 10, scale, nullptr};
    TimeRecord duration{TimeValue64{count} * scale / 10, scale, nullptr};
    ASSERT_EQ(MCDoAction(controller, mcActionSetSelectionBegin, &begin), noErr);
    ASSERT_EQ(MCDoAction(controller, mcActionSetSelectionDuration, &duration), noErr);
}

void DocumentTest::CutFrames(HWND window, int first, int count) {
    SelectFrames(window, first, count);
    // The window is passed directly, so it need not be the active one and no message loop has to
    // run.
    HandleEditCommand(window, kCutCommand);
}

int DocumentTest::FrameCount(HWND window) {
    Movie movie = MovieOf(window);
    const TimeScale scale = GetMovieTimeScale(movie);
    // A duration of 1020 at a scale of 600 gives 17; part of a frame is dropped. The -1 avoids
    // dividing by zero and can't equal an expected count.
    return scale > 0 ? static_cast<int>(GetMovieDuration(movie) * 10 / scale) : -1;
}

std::vector<std::string> DocumentTest::DecodedFrames(const std::filesystem::path& path) {
    // Passthrough keeps ffmpeg from repeating or dropping frames to even out the rate, so the list
    // has one entry for each frame decoded.
    const ProcessResult decoded =
        RunProcess("ffmpeg", {"-v", "error", "-i", path.string(), "-map", "0:v:0", "-fps_mode",
                              "passthrough", "-f", "framemd5", "-"});
    EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
    std::vector<std::string> frames;
    std::istringstream lines(decoded.out);
    for (std::string line; std::getline(lines, line);) {
        // The framemd5 output opens with header lines marked by '#'; only the rest describe
        // frames.
        if (line.empty() || line[0] == '#') continue;
        // The checksum is the last field after a comma. Any space before it stays in the string,
        // which does no harm while both sides of a comparison come from here.
        frames.push_back(line.substr(line.rfind(',') + 1));
    }
    return frames;
}

std::vector<char> DocumentTest::FileBytes(const std::filesystem::path& path) {
    // A file that can't be opened gives an empty vector, so compare against bytes known to be
    // there.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string DocumentTest::RecentList() {
    std::ifstream in(folder / "data" / "recently-used.xbel");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Slice(const std::vector<std::string>& frames, size_t first, size_t count) {
    if (first >= frames.size()) return {};
    // The end is clamped to the list: from 20 frames, first 15 and count 10 gives the last five.
    const size_t last = std::min(frames.size(), first + count);
    return {frames.begin() + static_cast<std::ptrdiff_t>(first),
            frames.begin() + static_cast<std::ptrdiff_t>(last)};
}

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
