// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QImage>

#include <string>
#include <vector>

#include "document_fixture.h"
#include "documents/edit_commands.h"
#include "quicktime/controller/movie_controller.h"
#include "quicktime/graphics/graphics_import.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"
#include "quicktime/scrap/movie_scrap.h"
#include "shell/command_numbers.h"
#include "shell/window_lookups.h"

// The edit commands of a movie window through its controller: what each
// does to the movie, the document's changed mark, the scrap and the
// window's repainting.

namespace {

// Two seconds at ten frames a second. The expected counts in the rows below are worked out from
// it.
constexpr int kFrames = 20;

// Both values are in units of the movie's time scale, not in frames.
struct Selection {
    TimeValue64 begin = 0;
    TimeValue64 duration = 0;
};

// Uses EXPECT because gtest's ASSERT macros return without a value and so can't stand in a
// function that returns one.
Selection SelectionOf(MovieController controller) {
    TimeRecord begin;
    TimeRecord duration;
    EXPECT_EQ(MCDoAction(controller, mcActionGetSelectionBegin, &begin), noErr);
    EXPECT_EQ(MCDoAction(controller, mcActionGetSelectionDuration, &duration), noErr);
    return Selection{begin.value, duration.value};
}

// One command and what it must leave behind. `name` becomes part of the test's name, so it has to
// be unique and made of letters and digits.
struct EditCase {
    const char* name;
    UINT command;
    bool scrapFilledFirst;  // a movie of 4 frames is on the scrap beforehand
    bool dirtyAfter;
    int framesAfter;
    bool scrapAfter;
    bool repainted;
};

class EditCommand : public DocumentTest, public ::testing::WithParamInterface<EditCase> {};

// Frames 5 to 10 of a 20-frame movie selected, then one command.
TEST_P(EditCommand, ChangesMovieMarkScrapAndRepaintAsItsRowSays) {
    const EditCase& row = GetParam();
    const auto path = MakeMovie("walk.mov", kFrames);
    // Four frames, a count unlike the five selected, so a paste that replaces the selection
    // changes the movie's length.
    const auto other = MakeMovie("other.mov", 4, "testsrc2");
    Start();
    // Empties the scrap first, so that a movie found on it afterwards comes from this test.
    ZeroScrap();
    if (row.scrapFilledFirst) {
        Movie material = nullptr;
        std::int16_t refNum = -1;
        const FileSpec spec = SpecOf(other);
        ASSERT_EQ(OpenMovieFile(&spec, &refNum, fsRdPerm), noErr);
        ASSERT_EQ(NewMovieFromFile(&material, refNum, nullptr, nullptr, newMovieActive, nullptr),
                  noErr);
        ASSERT_EQ(PutMovieOnScrap(material, 0), noErr);
        // The material is gone before the command runs, so a paste has to work from what the scrap
        // itself holds.
        DisposeMovie(material);
        (void)CloseMovieFile(refNum);
    }
    HWND window = OpenFile(path);
    ASSERT_NE(window, nullptr);
    MovieController controller = Record(window)->controller;
    // At ten frames a second this is the half second from 0.5 to 1.0, with frames left on both
    // sides of it.
    SelectFrames(window, 5, 5);
    PumpMessages();
    // Opening and selecting can leave areas waiting to be painted. Pumping and then validating
    // clears them, so the update region read below comes from the command alone.
    ValidateRect(window, nullptr);

    HandleEditCommand(window, row.command);
    EXPECT_EQ(Record(window)->isDirty != 0, row.dirtyAfter);
    EXPECT_EQ(FrameCount(window), row.framesAfter);
    EXPECT_EQ(ScrapHasMovie(), row.scrapAfter);
    RECT invalid{};
    // Read before any further pumping, since painting would validate the region and hide the
    // request. FALSE leaves the background unerased.
    const bool repainted = GetUpdateRect(window, &invalid, FALSE) != FALSE;
    EXPECT_EQ(repainted, row.repainted);
    if (row.repainted) {
        // The controller's whole area, the bar with the movie.
        MovieRect bounds{};
        ASSERT_EQ(MCGetControllerBoundsRect(controller, &bounds), noErr);
        EXPECT_EQ(invalid.left, bounds.left);
        EXPECT_EQ(invalid.top, bounds.top);
        EXPECT_EQ(invalid.right, bounds.right);
        EXPECT_EQ(invalid.bottom, bounds.bottom);
        RECT client{};
        GetClientRect(window, &client);
        EXPECT_EQ(invalid.bottom, client.bottom) << "the bar too";
    }
}

// Cut and Clear leave 20 - 5 = 15 frames; the paste leaves 20 - 5 + 4 = 19. The changed mark
// follows the command and not its effect: Undo with nothing to undo and Paste from an empty scrap
// set it though the length stays 20. In these rows a repaint is asked for exactly when the mark is
// set, so Copy and the two selection commands do neither.
INSTANTIATE_TEST_SUITE_P(
    Rows, EditCommand,
    ::testing::Values(EditCase{"UndoWithNothingToUndoStillMarksChanged", kUndoCommand, false, true,
                               kFrames, false, true},
                      EditCase{"CutTakesTheSelectionToTheScrap", kCutCommand, false, true,
                               kFrames - 5, true, true},
                      EditCase{"CopyPutsItOnTheScrapAndChangesNothing", kCopyCommand, false, false,
                               kFrames, true, false},
                      EditCase{"PasteReplacesTheSelection", kPasteCommand, true, true,
                               kFrames - 5 + 4, true, true},
                      EditCase{"PasteFromAnEmptyScrapStillMarksChanged", kPasteCommand, false, true,
                               kFrames, false, true},
                      EditCase{"ClearRemovesTheSelectionWithoutTheScrap", kClearCommand, false,
                               true, kFrames - 5, false, true},
                      EditCase{"SelectAllChangesNothing", kSelectAllCommand, false, false, kFrames,
                               false, false},
                      EditCase{"SelectNoneChangesNothing", kSelectNoneCommand, false, false,
                               kFrames, false, false}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// Undo restores the length but doesn't return the document to unchanged, so closing it would still
// count as closing a changed one.
TEST_F(DocumentTest, UndoAfterCutBringsTheFramesBackAndTheMarkStays) {
    const auto path = MakeMovie("walk.mov", kFrames);
    Start();
    HWND window = OpenFile(path);
    ASSERT_NE(window, nullptr);
    CutFrames(window, 0, 10);
    EXPECT_EQ(FrameCount(window), 10);
    HandleEditCommand(window, kUndoCommand);
    EXPECT_EQ(FrameCount(window), kFrames);
    EXPECT_TRUE(Record(window)->isDirty);
}

TEST_F(DocumentTest, SelectAllThenSelectNoneLeavesAnEmptySelectionAtTheStart) {
    const auto path = MakeMovie("walk.mov", kFrames);
    Start();
    HWND window = OpenFile(path);
    ASSERT_NE(window, nullptr);
    MovieController controller = Record(window)->controller;
    // Starts from a part in the middle, so Select All has to move both the beginning and the
    // duration to pass.
    SelectFrames(window, 5, 5);
    HandleEditCommand(window, kSelectAllCommand);
    Selection all = SelectionOf(controller);
    EXPECT_EQ(all.begin, 0);
    // Both sides are in the movie's time scale, so they compare without conversion.
    EXPECT_EQ(all.duration, Duration(window));
    HandleEditCommand(window, kSelectNoneCommand);
    Selection none = SelectionOf(controller);
    EXPECT_EQ(none.begin, 0);
    EXPECT_EQ(none.duration, 0);
}

// A null controller is refused with an error code; no window or started program is needed to see
// it.
TEST_F(DocumentTest, TheSelectionHelpersWantAControllerWithAMovie) {
    EXPECT_EQ(SelectWholeMovie(nullptr), paramErr);
    EXPECT_EQ(SelectNoMovie(nullptr), paramErr);
}

TEST_F(DocumentTest, EditCommandsInAnImageWindowChangeNothing) {
    const auto path = folder / "still.png";
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    ASSERT_TRUE(image.save(QString::fromStdString(path.string())));
    Start();
    ZeroScrap();
    HWND window = OpenFile(path);
    // Makes sure the file opened as an image; with a movie window the loop below would test
    // something else.
    ASSERT_TRUE(IsImageWindow(window));
    // The commands run one after another in the same window, so a mark set by one would show in
    // the later checks too. The number printed with the first failure tells which command set it.
    for (UINT command : {kUndoCommand, kCutCommand, kCopyCommand, kPasteCommand, kClearCommand,
                         kSelectAllCommand, kSelectNoneCommand}) {
        HandleEditCommand(window, command);
        EXPECT_FALSE(Record(window)->isDirty) << command;
    }
    EXPECT_FALSE(ScrapHasMovie());
}

// The edit handling offers every command to the application commands
// first; one of those goes there and nowhere else.
TEST_F(DocumentTest, AnApplicationCommandSentAsAnEditGoesToItsHandler) {
    const auto path = MakeMovie("walk.mov", kFrames);
    Start();
    HWND window = OpenFile(path);
    ASSERT_NE(window, nullptr);
    // Drops the events recorded while opening, so the comparison below sees only what the command
    // caused.
    TakeEvents();
    HandleEditCommand(window, kImportClipCommand);
    // Comparing the whole list also shows that no second handler was called.
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"import"});
    EXPECT_FALSE(Record(window)->isDirty);
}

// The two types order their sides differently, so four distinct values reveal a swapped pair. The
// 16-bit extremes and the small negatives reveal a lost sign: -1 widened without it would come out
// as 65535.
TEST(MovieRectToWindowsRect, WidensEachSideWithItsSign) {
    const MovieRect from{-3, -32768, 32767, -1};  // top, left, bottom, right
    RECT to{};
    MovieRectToWindowsRect(from, &to);
    EXPECT_EQ(to.left, -32768);
    EXPECT_EQ(to.top, -3);
    EXPECT_EQ(to.right, -1);
    EXPECT_EQ(to.bottom, 32767);
}

}  // namespace
