// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/edit_commands.h"

#include "quicktime/movie/movies.h"
#include "quicktime/scrap/movie_scrap.h"
#include "shell/command_numbers.h"
#include "shell/command_routing.h"
#include "shell/window_lookups.h"
#include "shell/window_record.h"
#include "win/message_crackers.h"
#include "win/win32.h"

namespace {

// Carries out the edit commands of a movie window through its controller. HandleEditCommand first
// offers the command to the application's routing, then looks up the window's controller and calls
// it. Commands that alter the movie leave the switch by break and reach the repaint at the end;
// Copy and the selection commands return early.
constexpr long kScrapFlags = 0;

// Cut and copy answer the material they took; it goes to the scrap, which
// keeps its own copy.
void PutOnScrap(Movie material) {
    if (material == nullptr) {
        return;
    }
    (void)PutMovieOnScrap(material, kScrapFlags);
    // The material belongs to the caller once it is cut or copied, so it is released here whether
    // or not the scrap took it.
    DisposeMovie(material);
}

void MarkChanged(HWND window) {
    if (WindowRecordHandle record = WindowRecordOf(window)) {
        RecordPointer(record)->isDirty = 1;
    }
}

// The movie and the bar both: an edit may change either.
void RepaintController(HWND window, MovieController controller) {
    // Starts empty, so if the controller fills nothing in, no area is repainted.
    MovieRect bounds{};
    (void)MCGetControllerBoundsRect(controller, &bounds);
    RECT area{};
    MovieRectToWindowsRect(bounds, &area);
    InvalidateRect(window, &area, FALSE);
}

OSErr SendSelection(MovieController controller, mcAction action, TimeValue64 value, Movie movie) {
    TimeRecord time;
    time.value = value;
    // The value counts units of the movie's own time scale: at 600 units a second, 6000 means ten
    // seconds.
    time.scale = GetMovieTimeScale(movie);
    return MCDoAction(controller, action, &time);
}

}  // namespace

void MovieRectToWindowsRect(const MovieRect& movieRect, RECT* windowsRect) {
    windowsRect->left = movieRect.left;
    windowsRect->top = movieRect.top;
    windowsRect->right = movieRect.right;
    windowsRect->bottom = movieRect.bottom;
}

OSErr SelectWholeMovie(MovieController controller) {
    if (controller == nullptr) {
        return paramErr;
    }
    Movie movie = MCGetIndMovie(controller, 0);
    if (movie == nullptr) {
        return paramErr;
    }
    // The start is moved to 0 before the duration is set, because the duration counts from the
    // start. If that fails, the duration is left alone, as it would run from the old start.
    if (const OSErr begun = SendSelection(controller, mcActionSetSelectionBegin, 0, movie);
        begun != noErr) {
        return begun;
    }
    return SendSelection(controller, mcActionSetSelectionDuration, GetMovieDuration(movie), movie);
}

OSErr SelectNoMovie(MovieController controller) {
    if (controller == nullptr) {
        return paramErr;
    }
    Movie movie = MCGetIndMovie(controller, 0);
    if (movie == nullptr) {
        return paramErr;
    }
    // Only the duration changes, so the start of the selection keeps its place.
    return SendSelection(controller, mcActionSetSelectionDuration, 0, movie);
}

void HandleEditCommand(HWND window, WPARAM command) {
    // Must come first: a command the application takes needs no controller and must not reach the
    // movie.
    if (RouteApplicationCommand(command)) {
        return;
    }
    MovieController controller = ControllerOfWindow(window);
    if (WindowRecordOf(window) == nullptr || controller == nullptr) {
        return;
    }
    switch (CommandIdOf(command)) {
        case kUndoCommand:
            (void)MCUndo(controller);
            MarkChanged(window);
            break;
        case kCutCommand:
            PutOnScrap(MCCut(controller));
            MarkChanged(window);
            break;
        case kCopyCommand:
            PutOnScrap(MCCopy(controller));
            // Copying leaves the movie as it was, so the document is neither marked changed nor
            // repainted.
            return;
        case kPasteCommand:
            (void)MCPaste(controller, nullptr);
            MarkChanged(window);
            break;
        case kClearCommand:
            (void)MCClear(controller);
            MarkChanged(window);
            break;
        case kSelectAllCommand:
            (void)SelectWholeMovie(controller);
            return;
        case kSelectNoneCommand:
            (void)SelectNoMovie(controller);
            return;
        default:
            return;
    }
    RepaintController(window, controller);
}
