// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/command_routing.h"

#include "shell/command_handlers.h"
#include "shell/command_numbers.h"
#include "shell/quit.h"
#include "shell/shell_values.h"
#include "shell/window_closing.h"
#include "shell/window_lookups.h"
#include "win/message_crackers.h"
#include "win/win32.h"

namespace {

// Calls a handler of the table, when it is set, through a copy of it: a
// handler may replace the table while it runs.
template <typename Function, typename... Args>
void Call(const Function& handler, Args&&... args) {
    // An empty std::function tests as false, so the copy made here is also the check for an unset
    // handler.
    if (Function copy = handler) {
        copy(std::forward<Args>(args)...);
    }
}

}  // namespace

// Answers whether the number belongs to this group, not whether anything was done: it is true even
// when the handler is unset or the command had no window to work on. RouteFileCommand relies on
// this to stop looking.
bool RouteApplicationCommand(WPARAM command) {
    WindowRecordHandle record = ActiveWindowRecord();
    // Stays null when no movie window is active. The hint and export handlers are called even
    // then, so they must accept a null movie.
    Movie movie = record != nullptr ? RecordPointer(record)->movie : nullptr;
    // A reference to the one shared table, so a handler that replaces the table changes what is
    // seen through it.
    const CommandHandlers& handlers = Handlers();
    switch (CommandIdOf(command)) {
        case kOpenForConversionCommand:
            Call(handlers.openForConversion);
            return true;
        case kExportToWindowFileCommand:
            // This command needs the record's file as well as its movie, so without a record it
            // does nothing, yet still counts as handled.
            if (record != nullptr) {
                // A copy: the record's block may move while the export runs.
                const FileSpec file = RecordPointer(record)->fileSpec;
                Call(handlers.exportToWindowFile, movie, file);
            }
            return true;
        case kHintMovieCommand:
            Call(handlers.hintMovie, movie, true);
            return true;
        case kImportClipCommand:
            Call(handlers.importClip);
            return true;
        case kExportMovieCommand:
            Call(handlers.exportMovie, movie);
            return true;
        default:
            return false;
    }
}

// The two groups of numbers do not overlap, so asking the application commands first takes nothing
// from the switch below: 40002 ends at the first test, while 33026 goes on to Open. Other numbers
// are ignored.
void RouteFileCommand(HWND window, WPARAM command) {
    if (RouteApplicationCommand(command)) {
        return;
    }
    const CommandHandlers& handlers = Handlers();
    switch (CommandIdOf(command)) {
        case kNewCommand:
            Call(handlers.newMovieDocument);
            break;
        case kOpenCommand:
            // Neither a movie nor a file is given, unlike a drop or the command line, which pass
            // the file to open.
            Call(handlers.openMovieDocument, Movie{nullptr}, static_cast<const FileSpec*>(nullptr));
            break;
        case kCloseCommand:
            CloseActiveWindow();
            break;
        case kSaveCommand:
            // The handler's answer is dropped here, so a save that did not happen looks the same
            // to the caller.
            Call(handlers.saveMovieDocument, window);
            break;
        case kSaveAsCommand:
            Call(handlers.saveMovieDocumentAs, window);
            break;
        case kQuitCommand:
            QuitApplication();
            break;
        default:
            break;
    }
}
