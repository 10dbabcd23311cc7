// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/files/file_specs.h"
#include "quicktime/graphics/graphics_import.h"
#include "quicktime/movie/movie_errors.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"
#include "shell/movie_window.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "shell_fixture.h"
#include "support/scratch_folder.h"

#include <QImage>

namespace {

using WindowRecords = ShellTest;

// Checks the record that hangs by its handle on a movie window's user-data long: its values at
// creation, the lookups that go through it, and what it releases when it is disposed. Tests fill
// the record through Record(window) or overwrite the long itself, and must then leave the window
// in a state it can be destroyed from. WriteEmptyMovie gives the two disposal tests a real file to
// open: it flattens a movie without tracks into the given file and disposes of the movie, and both
// tests call it after Start().
void WriteEmptyMovie(const FileSpec& file) {
    Movie movie = NewMovie(newMovieActive);
    EXPECT_EQ(FlattenMovieData(movie, flattenAddMovieToDataFork, &file, FOUR_CC("TVOD"), -1,
                               createMovieFileDontCreateMovie),
              nullptr);
    EXPECT_EQ(GetMoviesError(), noErr);
    DisposeMovie(movie);
}

TEST_F(WindowRecords, ANewWindowsRecordHoldsTheCreationValues) {
    Start();
    HWND window = CreateMovieWindow();
    WindowRecordHandle record = WindowRecordOf(window);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(GetWindowLongPtrA(window, GWL_USERDATA), reinterpret_cast<LONG_PTR>(record));
    const WindowRecord& fields = *RecordPointer(record);
    EXPECT_EQ(fields.window, window);
    EXPECT_EQ(fields.movie, nullptr);
    EXPECT_EQ(fields.controller, nullptr);
    EXPECT_EQ(fields.imageImporter, nullptr);
    EXPECT_EQ(fields.fileSpec.vRefNum, 0);
    EXPECT_EQ(+fields.fileSpec.parID, 0);  // a packed field, read by value
    EXPECT_EQ(fields.fileSpec.name[0], 0);
    EXPECT_EQ(fields.fileResourceId, 0);
    // The mark for "no file" is -1, not 0; a record left at this value closes nothing when it is
    // disposed.
    EXPECT_EQ(fields.fileRefNum, -1);
    EXPECT_EQ(fields.canResize, 1);
    EXPECT_EQ(fields.isDirty, 0);
    EXPECT_EQ(fields.hasSpecialController, 0);
    EXPECT_EQ(fields.reserved, 0u);
    // Written as a number rather than as kWindowRecordSignature, so a change to the value stored
    // at creation shows here.
    EXPECT_EQ(fields.signature, 0x5064726Cu);
    EXPECT_EQ(fields.appData, nullptr);
}

// What the test puts in the window's user-data long in place of its record: zero, a live block
// with the wrong signature, a live block that is too short, a handle already disposed, or a number
// that was never a handle.
enum class Hang { kNothing, kForeignBlock, kSmallBlock, kReleasedRecord, kMadeUpValue };

// The name becomes the last part of the test's name, so it has to be unique and made of letters,
// digits or underscores only, as GoogleTest demands.
struct LookupCase {
    const char* name;
    Hang hang;
};

class NotARecord : public ShellTest, public ::testing::WithParamInterface<LookupCase> {};

// Whatever the user-data long of a movie window holds that is not a record,
// every lookup answers none or false.
TEST_P(NotARecord, AnswersNone) {
    Start();
    HWND window = CreateMovieWindow();
    // Kept because the long is about to be overwritten, and the test needs the handle again to put
    // it back.
    WindowRecordHandle own = WindowRecordOf(window);
    Handle foreign = nullptr;
    LONG_PTR value = 0;
    switch (GetParam().hang) {
        // The value stays 0, as in a window that has no record.
        case Hang::kNothing:
            break;
        case Hang::kForeignBlock: {
            // Right size, wrong signature: 0x50647200 differs from the real 0x5064726C in the
            // lowest byte alone, so a lookup comparing only part of it would be caught.
            foreign = NewHandleClear(sizeof(WindowRecord));
            RecordPointer(foreign)->signature = 0x50647200;
            // Both component fields are made non-null, so a lookup that skipped the signature
            // would answer with a controller or an image. The block's own handle serves as a
            // filler value and is not a component.
            RecordPointer(foreign)->controller = reinterpret_cast<ComponentInstance>(foreign);
            RecordPointer(foreign)->imageImporter = reinterpret_cast<ComponentInstance>(foreign);
            value = reinterpret_cast<LONG_PTR>(foreign);
            break;
        }
        case Hang::kSmallBlock:
            // A block too short to hold a record, though its bytes where the
            // signature would sit are never read.
            foreign = NewHandleClear(8);
            value = reinterpret_cast<LONG_PTR>(foreign);
            break;
        case Hang::kReleasedRecord: {
            WindowRecordHandle released = NewHandleClear(sizeof(WindowRecord));
            // The signature is correct when the block is released, so the lookup has to notice
            // that the handle is no longer live. Only its numeric value is used afterwards.
            RecordPointer(released)->signature = kWindowRecordSignature;
            DisposeHandle(released);
            value = reinterpret_cast<LONG_PTR>(released);
            break;
        }
        case Hang::kMadeUpValue:
            // The lookup has to turn this down without following it as a pointer.
            value = 0x12345678;
            break;
    }
    SetWindowLongPtrA(window, GWL_USERDATA, value);
    EXPECT_EQ(WindowRecordOf(window), nullptr);
    EXPECT_EQ(ActiveWindowRecord(), nullptr);
    EXPECT_EQ(ControllerOfWindow(window), nullptr);
    EXPECT_FALSE(IsMovieWindow(window));
    EXPECT_FALSE(IsImageWindow(window));
    // The real record goes back before the foreign block is disposed, so the window never points
    // at a freed block and its destruction finds the record it owns. The released case leaves
    // `foreign` null, which keeps it from being disposed a second time.
    SetWindowLongPtrA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(own));
    if (foreign != nullptr) {
        DisposeHandle(foreign);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, NotARecord,
    ::testing::Values(LookupCase{"Zero", Hang::kNothing},
                      LookupCase{"BlockWithAnotherSignature", Hang::kForeignBlock},
                      LookupCase{"BlockTooSmall", Hang::kSmallBlock},
                      LookupCase{"ReleasedRecord", Hang::kReleasedRecord},
                      LookupCase{"MadeUpValue", Hang::kMadeUpValue}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

TEST_F(WindowRecords, TheFrameTheClientAndNoWindowHaveNoRecord) {
    Start();
    EXPECT_EQ(WindowRecordOf(frameWindow), nullptr);
    EXPECT_EQ(WindowRecordOf(mdiClient), nullptr);
    // Null is a valid argument to these lookups: they answer null, false or a width of 0, so
    // callers may pass on ActiveMovieWindow() unchecked when no movie window is open.
    EXPECT_EQ(WindowRecordOf(nullptr), nullptr);
    EXPECT_EQ(ActiveMovieWindow(), nullptr);
    EXPECT_EQ(ActiveWindowRecord(), nullptr);
    EXPECT_FALSE(IsMovieWindow(ActiveMovieWindow()));
    EXPECT_EQ(WindowWidth(nullptr), 0);
    EXPECT_EQ(NextWindow(nullptr), nullptr);
}

TEST_F(WindowRecords, LookupsFollowTheActiveWindowAndTheRecordsContents) {
    Start();
    HWND lower = OpenWindow("lower");
    HWND upper = OpenWindow("upper");
    EXPECT_EQ(ActiveMovieWindow(), upper);
    // The window opened last is on top and active, and the next one is the window below it, here
    // the one opened first.
    EXPECT_EQ(NextWindow(upper), lower);
    EXPECT_EQ(ActiveWindowRecord(), WindowRecordOf(upper));
    RECT rect{};
    GetWindowRect(upper, &rect);
    // The width is that of the whole window with its borders, not of the client area.
    EXPECT_EQ(WindowWidth(upper), rect.right - rect.left);
    EXPECT_GT(WindowWidth(upper), 0);

    // A movie without a controller is not a movie window.
    Record(upper)->movie = NewMovie(newMovieActive);
    EXPECT_FALSE(IsMovieWindow(upper));
    EXPECT_FALSE(IsImageWindow(upper));
}

// The record releases the file, the movie and the image importer it holds.
// Whatever it did not release would show as a leak in the sanitizer build;
// what it released twice, as a double free.
TEST_F(WindowRecords, DisposingReleasesTheFileTheMovieAndTheImporter) {
    ScratchFolder folder;
    const std::string moviePath = (folder / "movie.mov").string();
    const std::string imagePath = (folder / "image.bmp").string();
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(imagePath), "BMP"));
    Start();
    // The result of making this spec is ignored because the file does not exist until
    // WriteEmptyMovie creates it; the image's spec below is asserted, as that file is already
    // there.
    FileSpec movieFile;
    (void)NativePathNameToFSSpec(moviePath.c_str(), &movieFile, 0);
    WriteEmptyMovie(movieFile);

    HWND window = CreateMovieWindow();
    std::int16_t refNum = -1;
    ASSERT_EQ(OpenMovieFile(&movieFile, &refNum, fsRdWrPerm), noErr);
    FileSpec imageFile;
    ASSERT_EQ(NativePathNameToFSSpec(imagePath.c_str(), &imageFile, 0), noErr);
    ComponentInstance importer = nullptr;
    ASSERT_EQ(GetGraphicsImporterForFile(&imageFile, &importer), noErr);
    // From here the record owns the file reference, the movie and the importer, so the test must
    // not release them itself.
    Record(window)->fileRefNum = refNum;
    Record(window)->movie = NewMovie(newMovieActive);
    Record(window)->imageImporter = importer;

    DestroyWindow(window);
    // Closing again has to fail: an error shows that destroying the window had already closed the
    // file and the importer, while noErr would mean this was the first close.
    EXPECT_EQ(CloseMovieFile(refNum), -51);
    EXPECT_EQ(CloseComponent(importer), -3000);
}

// A record that never had a file (a clip's movie) closes no file: a file
// another window keeps open stays open.
TEST_F(WindowRecords, ARecordWithoutAFileClosesNone) {
    ScratchFolder folder;
    const std::string moviePath = (folder / "movie.mov").string();
    Start();
    FileSpec movieFile;
    (void)NativePathNameToFSSpec(moviePath.c_str(), &movieFile, 0);
    WriteEmptyMovie(movieFile);
    std::int16_t refNum = -1;
    ASSERT_EQ(OpenMovieFile(&movieFile, &refNum, fsRdPerm), noErr);

    HWND window = CreateMovieWindow();
    // Only the movie is set; fileRefNum keeps its -1 from creation although another file is open.
    Record(window)->movie = NewMovie(newMovieActive);
    DisposeWindowRecord(WindowRecordOf(window));
    // The record was disposed directly, so the long is zeroed before DestroyWindow; otherwise the
    // window would still hold the dead handle and could dispose of it again.
    SetWindowLongPtrA(window, GWL_USERDATA, 0);
    // noErr shows that the file was still open, and this is the close that the test owes for its
    // own OpenMovieFile.
    EXPECT_EQ(CloseMovieFile(refNum), noErr);
    DestroyWindow(window);
    // Disposing of no record must be harmless.
    DisposeWindowRecord(nullptr);
}

}  // namespace
