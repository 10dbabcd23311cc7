// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "documents/edit_commands.h"
#include "documents/new_document.h"
#include "documents/open_document.h"
#include "documents/save_document.h"
#include "documents/window_sizing.h"
#include "quicktime/controller/movie_controller.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"
#include "shell/command_numbers.h"
#include "shell/window_lookups.h"
#include "win/input.h"

// New, Save and Save As of movie documents, headless, each file written
// read back by ffmpeg.

namespace {

// The expected results are worked out from this length: cutting 5 frames from frame 5 leaves
// frames 0 to 4 and 10 to 19, 15 in all.
constexpr int kFrames = 20;

// Stops every flatten at its start, as the progress window's Cancel does.
OSErr StopFlatten(Movie, std::int16_t, std::int16_t, Fixed, long) { return userCanceledErr; }

// The tests decode the source file before editing, put the expected frames together with Slice and
// Joined, and compare them with what ffmpeg decodes from the written file. Both Slice and
// CutFrames take a start and a count.
class SaveDocuments : public DocumentTest {
  protected:
    // An opened 20-frame movie with frames 5 to 10 cut out.
    HWND OpenAndCut(const std::filesystem::path& path) {
        HWND window = OpenFile(path);
        EXPECT_NE(window, nullptr);
        CutFrames(window, 5, 5);
        EXPECT_TRUE(Record(window)->isDirty);
        return window;
    }
};

TEST_F(SaveDocuments, SaveWritesTheEditIntoTheOpenFileAndMarksItClean) {
    const auto path = MakeMovie("walk.mov", kFrames);
    // Decoded before the edit, because Save writes into this same file and the original frames
    // could not be read from it afterwards.
    const std::vector<std::string> before = DecodedFrames(path);
    Start();
    HWND window = OpenAndCut(path);
    Movie movie = MovieOf(window);
    EXPECT_TRUE(SaveMovieDocument(window));
    EXPECT_FALSE(Record(window)->isDirty);
    EXPECT_EQ(MovieOf(window), movie) << "Save keeps the movie";
    // The one question is the export dialog that was cancelled while opening, so Save itself asked
    // nothing.
    EXPECT_EQ(prompter.asked().size(), 1u) << "only the opening's export";
    EXPECT_EQ(DecodedFrames(path), Joined(Slice(before, 0, 5), Slice(before, 10, 10)));
}

// A failed update leaves the document changed: closing it asks, and a Yes
// whose save fails again keeps the window.
TEST_F(SaveDocuments, SaveOfAFileOpenedReadOnlyFailsAndKeepsTheChanges) {
    const auto path = MakeMovie("walk.mov", kFrames);
    Start();
    HWND window = OpenFile(path);
    ASSERT_NE(window, nullptr);
    // Opened for reading only, as a file the person may not write is.
    WindowRecord* record = Record(window);
    (void)CloseMovieFile(record->fileRefNum);
    // The reference that the opening made is closed, and a read-only one takes its place in the
    // record. Save works through the record's reference, so it now meets a file that it cannot
    // write.
    std::int16_t readOnly = -1;
    const FileSpec spec = SpecOf(path);
    ASSERT_EQ(OpenMovieFile(&spec, &readOnly, fsRdPerm), noErr);
    Record(window)->fileRefNum = readOnly;
    const std::vector<char> bytes = FileBytes(path);
    CutFrames(window, 5, 5);
    // The failure is reported in a message box, which needs its answer queued before Save is
    // called.
    prompter.ExpectMessageBox(IDOK);
    EXPECT_FALSE(SaveMovieDocument(window));
    ExpectFailureMessage("The changes could not be saved in \"" + path.string() +
                         "\".\n\nYou are not allowed to write there.");
    EXPECT_TRUE(Record(window)->isDirty);
    EXPECT_EQ(FileBytes(path), bytes);

    // Yes to the close prompt saves, fails and says so again; the window
    // stays with its changes.
    prompter.ExpectMessageBox(IDYES);
    // Answers are taken in the order they were queued: Yes goes to the question about saving, and
    // OK to the message that the save failed.
    prompter.ExpectMessageBox(IDOK);
    SendMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(IsWindow(window));
    EXPECT_TRUE(Record(window)->isDirty);
    // No gives up the changes, so this time the window closes although the document is still
    // changed. The file keeps its bytes.
    prompter.ExpectMessageBox(IDNO);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(FileBytes(path), bytes);
}

TEST_F(SaveDocuments, SaveAsWritesAFastStartCopyAndMakesItTheDocumentsFile) {
    const auto path = MakeMovie("walk.mov", kFrames);
    const std::vector<std::string> before = DecodedFrames(path);
    const std::vector<char> bytes = FileBytes(path);
    const auto copy = folder / "copy.mov";
    Start();
    HWND window = OpenAndCut(path);
    Movie old = MovieOf(window);
    // Kept to compare with later: Save As replaces both the movie and its controller, so pointers
    // fetched from the record before it must not be used as the document's afterwards.
    MovieController oldController = Record(window)->controller;
    // Filled in by a lambda called on the spot, so that the value can be const. It is taken after
    // the cut, because only Save As must leave the window's size alone.
    const RECT sizeBefore = [&] {
        RECT r{};
        GetWindowRect(window, &r);
        return r;
    }();
    prompter.ExpectSaveFile(SaveFileReply{true, copy.string(), false});
    EXPECT_EQ(SaveMovieDocumentAs(window), noErr);

    const AskedQuestion& asked = prompter.asked().back();
    EXPECT_EQ(asked.kind, QuestionKind::kSaveFile);
    EXPECT_EQ(asked.text, "Save Movie as:");
    EXPECT_EQ(asked.caption, "untitled.mov");
    EXPECT_EQ(TitleOf(window), "copy.mov");
    EXPECT_NE(RecentList().find("copy.mov"), std::string::npos);
    WindowRecord* record = Record(window);
    EXPECT_FALSE(record->isDirty);
    EXPECT_NE(record->movie, old);
    EXPECT_NE(record->controller, oldController);
    // The new controller must be tied to the new movie; a record with one of them replaced and the
    // other old would play or edit the wrong movie.
    EXPECT_EQ(MCGetIndMovie(record->controller, 0), record->movie);
    EXPECT_NE(record->fileRefNum, -1);
    EXPECT_EQ(record->fileResourceId, -1);
    EXPECT_EQ(FileSpecPath(record->fileSpec), copy.string());
    EXPECT_EQ(MCGetIndMovie(oldController, 0), nullptr) << "the old controller is gone";
    RECT sizeAfter{};
    GetWindowRect(window, &sizeAfter);
    // Width and height are compared, not the corners, so the test makes no claim about the
    // window's place.
    EXPECT_EQ(sizeAfter.right - sizeAfter.left, sizeBefore.right - sizeBefore.left);
    EXPECT_EQ(sizeAfter.bottom - sizeAfter.top, sizeBefore.bottom - sizeBefore.top);

    EXPECT_EQ(FileBytes(path), bytes) << "the old file is left as it was";
    EXPECT_EQ(DecodedFrames(copy), Joined(Slice(before, 0, 5), Slice(before, 10, 10)));
    // Fast start: the movie atom comes before the media data.
    const std::vector<char> written = FileBytes(copy);
    // Built from two iterators, so the zero bytes of the file stay in the string; taken as a C
    // string it would end at the first of them.
    const std::string text(written.begin(), written.end());
    EXPECT_LT(text.find("moov"), text.find("mdat"));

    // The next Save updates the new file in place, without asking.
    SelectFrames(window, 0, 5);
    // The clear takes the first five of the 15 remaining frames, which leaves the original frames
    // 10 to 19.
    HandleEditCommand(window, kClearCommand);
    EXPECT_TRUE(SaveMovieDocument(window));
    // Save As used up the only queued answer, so the Save after it had none to draw on.
    EXPECT_EQ(prompter.answersLeft(), 0u);
    EXPECT_EQ(DecodedFrames(copy), Slice(before, 10, 10));
    EXPECT_EQ(FileBytes(path), bytes);
}

// The replaced file is written anew only once the copy is complete: a
// Save As that is stopped leaves it whole, and the document changed.
TEST_F(SaveDocuments, AStoppedSaveAsOverAnExistingFileLeavesItAndTheDocument) {
    const auto path = MakeMovie("walk.mov", kFrames);
    const auto existing = MakeMovie("existing.mov", 6, "testsrc2");
    const std::vector<char> existingBytes = FileBytes(existing);
    Start();
    HWND window = OpenAndCut(path);
    Movie movie = MovieOf(window);
    // The procedure belongs to this movie and refuses at its first call, so the flatten ends with
    // an error before the copy is complete.
    SetMovieProgressProc(movie, StopFlatten, 0);
    // The last field tells that the person agreed to replace the file. Even then its old content
    // must survive until the new one is ready.
    prompter.ExpectSaveFile(SaveFileReply{true, existing.string(), true});
    EXPECT_NE(SaveMovieDocumentAs(window), noErr);
    EXPECT_EQ(FileBytes(existing), existingBytes);
    EXPECT_EQ(MovieOf(window), movie);
    EXPECT_TRUE(Record(window)->isDirty);
    EXPECT_EQ(TitleOf(window), "walk.mov");
    EXPECT_EQ(FileSpecPath(Record(window)->fileSpec), path.string());
    // Looks for leftovers: a half-written copy under any other name in the folder would fail here.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "walk.mov" || name == "existing.mov" || name == "data") << name;
    }
}

TEST_F(SaveDocuments, SaveAsOverAnExistingFileReplacesIt) {
    const auto path = MakeMovie("walk.mov", kFrames);
    // Six frames of another test pattern, so that any remainder of the old content would show in
    // the comparison with the 15 expected frames.
    const auto existing = MakeMovie("existing.mov", 6, "testsrc2");
    const std::vector<std::string> before = DecodedFrames(path);
    Start();
    HWND window = OpenAndCut(path);
    prompter.ExpectSaveFile(SaveFileReply{true, existing.string(), true});
    EXPECT_EQ(SaveMovieDocumentAs(window), noErr);
    EXPECT_EQ(TitleOf(window), "existing.mov");
    EXPECT_EQ(DecodedFrames(existing), Joined(Slice(before, 0, 5), Slice(before, 10, 10)));
}

// The document's own file chosen again: the copy reads the old file while
// it is written beside it, then takes its place.
TEST_F(SaveDocuments, SaveAsOverTheDocumentsOwnFile) {
    const auto path = MakeMovie("walk.mov", kFrames);
    const std::vector<std::string> before = DecodedFrames(path);
    Start();
    HWND window = OpenAndCut(path);
    prompter.ExpectSaveFile(SaveFileReply{true, path.string(), true});
    EXPECT_EQ(SaveMovieDocumentAs(window), noErr);
    const std::vector<std::string> cut = Joined(Slice(before, 0, 5), Slice(before, 10, 10));
    EXPECT_EQ(DecodedFrames(path), cut);
    EXPECT_EQ(FrameCount(window), 15);
    // Tries the replaced file with a second edit and a plain Save. Removing the first five of the
    // 15 frames leaves the last ten, Slice(cut, 5, 10), which only works out if the document now
    // reads from and writes to the new file.
    CutFrames(window, 0, 5);
    EXPECT_TRUE(SaveMovieDocument(window));
    EXPECT_EQ(DecodedFrames(path), Slice(cut, 5, 10));
}

TEST_F(SaveDocuments, SaveAsIntoAMissingFolderFailsAndChangesNothing) {
    const auto path = MakeMovie("walk.mov", kFrames);
    Start();
    HWND window = OpenAndCut(path);
    Movie movie = MovieOf(window);
    // The same reference number afterwards shows that the original file stayed open, so a later
    // Save can still go to it.
    const std::int16_t refNum = Record(window)->fileRefNum;
    // The folder "gone" is never made, and the check at the end shows that Save As does not create
    // it either.
    const std::string copy = (folder / "gone" / "copy.mov").string();
    prompter.ExpectSaveFile(SaveFileReply{true, copy, false});
    prompter.ExpectMessageBox(IDOK);
    const OSErr status = SaveMovieDocumentAs(window);
    EXPECT_NE(status, noErr);
    // A cancelled dialog has a status of its own, so a real failure must return a different one
    // for callers to tell the two apart.
    EXPECT_NE(status, userCanceledErr);
    ExpectFailureMessage("The movie could not be saved as \"" + copy +
                         "\".\n\nThe file or its folder does not exist.");
    EXPECT_EQ(MovieOf(window), movie);
    EXPECT_EQ(Record(window)->fileRefNum, refNum);
    EXPECT_TRUE(Record(window)->isDirty);
    EXPECT_EQ(TitleOf(window), "walk.mov");
    EXPECT_FALSE(std::filesystem::exists(folder / "gone"));
}

TEST_F(SaveDocuments, ACancelledSaveAsChangesNothing) {
    const auto path = MakeMovie("walk.mov", kFrames);
    Start();
    HWND window = OpenAndCut(path);
    prompter.ExpectSaveFile(SaveFileReply{});
    EXPECT_EQ(SaveMovieDocumentAs(window), userCanceledErr);
    EXPECT_TRUE(Record(window)->isDirty);
    EXPECT_EQ(TitleOf(window), "walk.mov");
    // The controller takes the keys again once the dialog is gone.
    Movie movie = MovieOf(window);
    // The position is read and not taken to be zero, since the cut may have moved it. One frame is
    // a tenth of the time scale.
    const TimeValue before = GetMovieTime(movie, nullptr);
    Press(VK_RIGHT);
    EXPECT_EQ(GetMovieTime(movie, nullptr), before + GetMovieTimeScale(movie) / 10);
}

TEST_F(SaveDocuments, SaveAndSaveAsOfAnImageWindowDoNothing) {
    const auto path = folder / "still.png";
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    ASSERT_TRUE(image.save(QString::fromStdString(path.string())));
    Start();
    HWND window = OpenFile(path);
    ASSERT_TRUE(IsImageWindow(window));
    // Counted after the opening, which has already asked about the export, so that only questions
    // from the saves below would change it.
    const size_t asked = prompter.asked().size();
    // Save As refuses with paramErr, for an image window just as for a null one, while Save can
    // only say false.
    EXPECT_EQ(SaveMovieDocumentAs(window), paramErr);
    EXPECT_FALSE(SaveMovieDocument(window));
    EXPECT_EQ(SaveMovieDocumentAs(nullptr), paramErr);
    EXPECT_FALSE(SaveMovieDocument(nullptr));
    EXPECT_EQ(prompter.asked().size(), asked) << "no dialog";
}

TEST_F(SaveDocuments, NewTwiceGivesTwoUntitledDocumentsWithoutFiles) {
    Start();
    TakeEvents();
    Press('N', kControl);
    HWND first = ActiveMovieWindow();
    Press('N', kControl);
    HWND second = ActiveMovieWindow();
    // The two windows share their title, so only the handles tell them apart.
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    for (HWND window : {first, second}) {
        EXPECT_TRUE(IsMovieWindow(window));
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(TitleOf(window), "untitled.mov");
        EXPECT_EQ(Record(window)->fileRefNum, -1);
        EXPECT_FALSE(Record(window)->isDirty);
        // The name, made beside the working folder, names no file.
        const std::string path = FileSpecPath(Record(window)->fileSpec);
        // The backslash separates nothing in a path here, so the drive letter and the name
        // together form a single file name.
        EXPECT_EQ(std::filesystem::path(path).filename(), "C:\\untitled.mov") << path;
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    EXPECT_TRUE(prompter.asked().empty()) << "New asks nothing";
    // Each one's first Save asks for a file.
    for (HWND window : {second, first}) {
        // Ctrl+S goes to the active window, so each document is brought to the front before its
        // key is pressed.
        Activate(window);
        prompter.ExpectSaveFile(SaveFileReply{});
        Press('S', kControl);
        EXPECT_EQ(prompter.asked().back().kind, QuestionKind::kSaveFile);
        // A cancelled dialog gives the document no file, so its next Save would have to ask again.
        EXPECT_EQ(Record(window)->fileRefNum, -1);
    }
}

// A new document with pasted frames: a cancelled Save leaves it changed
// and without a file, so closing asks; the Save that names a file writes it.
TEST_F(SaveDocuments, ANewDocumentIsChangedUntilItsSaveWritesIt) {
    const auto path = MakeMovie("walk.mov", 8);
    const std::vector<std::string> frames = DecodedFrames(path);
    const auto saved = folder / "new.mov";
    Start();
    HWND source = OpenFile(path);
    ASSERT_NE(source, nullptr);
    // The copy must be made before the new document opens, as the paste below takes these eight
    // frames into the other window.
    HandleEditCommand(source, kSelectAllCommand);
    HandleEditCommand(source, kCopyCommand);
    ASSERT_TRUE(NewMovieDocument());
    HWND window = ActiveMovieWindow();
    // Without this stop, a New that failed to activate its window would let the paste go into the
    // source movie.
    ASSERT_NE(window, source);
    HandleEditCommand(window, kPasteCommand);
    EXPECT_EQ(FrameCount(window), 8);
    // The empty window fits the pasted movie with its bar, the bar as wide
    // as a usable one is.
    RECT client{};
    // The client rectangle starts at 0, 0, so right and bottom are the width and the height: 60
    // rows of movie and 16 of bar make 76.
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, kNarrowestMovieContent);
    EXPECT_EQ(client.bottom, 60 + 16);

    // With no file to update, Save turns to the Save As dialog. Cancelling that makes Save return
    // false, which must not mark the document clean.
    prompter.ExpectSaveFile(SaveFileReply{});
    EXPECT_FALSE(SaveMovieDocument(window));
    EXPECT_TRUE(Record(window)->isDirty);
    EXPECT_EQ(Record(window)->fileRefNum, -1);
    // Cancel at the close prompt neither saves nor closes, so the same window can go on to the
    // Save that names a file.
    prompter.ExpectMessageBox(IDCANCEL);
    SendMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(IsWindow(window));

    prompter.ExpectSaveFile(SaveFileReply{true, saved.string(), false});
    EXPECT_TRUE(SaveMovieDocument(window));
    EXPECT_FALSE(Record(window)->isDirty);
    EXPECT_EQ(TitleOf(window), "new.mov");
    EXPECT_EQ(DecodedFrames(saved), frames);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window)) << "clean: closes without asking";
}

struct VolumeCase {
    const char* name;
    std::int16_t preferred;
    std::int16_t current;
    std::int16_t preferredAfter;
};

class PreferredVolume : public DocumentTest, public ::testing::WithParamInterface<VolumeCase> {};

// A muted movie holds its level as a negative number, so the sign is dropped before the level is
// stored: a current volume of -100 makes the preferred one 100. Otherwise a movie saved while
// muted would carry a negative preferred volume.
TEST_P(PreferredVolume, BecomesTheMagnitudeOfTheCurrentVolume) {
    const VolumeCase& row = GetParam();
    Movie movie = NewMovie(newMovieActive);
    ASSERT_NE(movie, nullptr);
    SetMoviePreferredVolume(movie, row.preferred);
    SetMovieVolume(movie, row.current);
    EXPECT_EQ(UpdatePreferredVolume(movie), noErr);
    EXPECT_EQ(GetMoviePreferredVolume(movie), row.preferredAfter);
    EXPECT_EQ(GetMovieVolume(movie), row.current) << "the current volume stays";
    DisposeMovie(movie);
}

// In the first row the magnitude of -255 already equals 255 and nothing changes. In the last, a
// preferred -255 differs from 255 and is replaced, as its own sign is not dropped for the
// comparison. The row names become part of the test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Rows, PreferredVolume,
    ::testing::Values(VolumeCase{"MutedAtTheSameLevelStays", 255, -255, 255},
                      VolumeCase{"LouderNowIsKept", 128, 255, 255},
                      VolumeCase{"MutedAtAnotherLevelTakesItsMagnitude", 256, -100, 100},
                      VolumeCase{"ANegativePreferredIsComparedAsRead", -255, 255, 255}),
    [](const ::testing::TestParamInfo<VolumeCase>& info) { return std::string(info.param.name); });

// Each of the three places for an answer is null in turn, and each time the call returns before
// any dialog is shown.
TEST_F(DocumentTest, ChooseFileToSaveWantsEveryAnswersPlace) {
    FileSpec file;
    bool chosen = false;
    bool replacing = false;
    EXPECT_EQ(ChooseFileToSave(nullptr, nullptr, nullptr, &chosen, &replacing), paramErr);
    EXPECT_EQ(ChooseFileToSave(nullptr, nullptr, &file, nullptr, &replacing), paramErr);
    EXPECT_EQ(ChooseFileToSave(nullptr, nullptr, &file, &chosen, nullptr), paramErr);
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(DocumentTest, ChooseFileToSaveAnswersTheDialogsChoice) {
    Start();
    const auto path = folder / "chosen.mov";
    const unsigned char prompt[] = "\x04Save";
    // These are Pascal strings, led by their length. The literal is split because a hex escape
    // takes in all the hex digits that follow: "\x05a" would be the single character 0x5A.
    const unsigned char name[] =
        "\x05"
        "a.mov";
    FileSpec file;
    bool chosen = false;
    bool replacing = true;
    prompter.ExpectSaveFile(SaveFileReply{true, path.string(), true});
    EXPECT_EQ(ChooseFileToSave(prompt, name, &file, &chosen, &replacing), noErr);
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(replacing);
    EXPECT_EQ(FileSpecPath(file), path.string());
    EXPECT_EQ(prompter.asked().back().text, "Save");
    EXPECT_EQ(prompter.asked().back().caption, "a.mov");

    // A cancelled dialog is no error here: the status stays noErr and only the first flag tells.
    // Both flags are still true from the first call, so finding them false shows that the call
    // wrote them.
    prompter.ExpectSaveFile(SaveFileReply{});
    EXPECT_EQ(ChooseFileToSave(prompt, name, &file, &chosen, &replacing), noErr);
    EXPECT_FALSE(chosen);
    EXPECT_FALSE(replacing);
}

}  // namespace
