// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/controller_setup.h"

#include <cstdint>

#include "documents/window_sizing.h"
#include "quicktime/base/four_char_code.h"
#include "quicktime/draw/ports.h"
#include "quicktime/movie/movies.h"
#include "quicktime/toolbox/quickdraw.h"
#include "shell/window_lookups.h"
#include "shell/window_record.h"
#include "win/win32.h"

// Builds the controller of a movie window and keeps the window's size in step with it afterwards.
// SetUpMovieController moves the movie to the port's origin, creates the controller, then applies
// looping, the action filter, the grow limit and the preferences, in that order. It registers the
// window's record handle as the filter's reference value, which is how ControllerActionFilter
// finds the window when the controller reports a new size. growBoxLimit is shared: setting up a
// controller for a resizable window overwrites the one rectangle.
MovieRect growBoxLimit{};

namespace {

constexpr std::int32_t kTopLeftMovie = 1;      // controller creation: movie at the top left
constexpr std::int32_t kUseWindowPalette = 8;  // controller flag
constexpr std::int32_t kNoLoopingMode = 2;

void* Value(long value) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(value)); }

}  // namespace

void WindowsRectToMovieRect(const RECT& windowsRect, MovieRect* movieRect) {
    movieRect->top = static_cast<std::int16_t>(windowsRect.top);
    movieRect->left = static_cast<std::int16_t>(windowsRect.left);
    movieRect->bottom = static_cast<std::int16_t>(windowsRect.bottom);
    movieRect->right = static_cast<std::int16_t>(windowsRect.right);
}

OSErr ReadLoopingMode(Movie movie, std::int32_t* mode) {
    std::int32_t value = kNoLoopingMode;
    // Stays paramErr without a movie or its user data. On any failure the value stays 2 as well,
    // so only the status tells a missing item from a stored 2.
    OSErr status = paramErr;
    if (UserData userData = movie != nullptr ? GetMovieUserData(movie) : nullptr) {
        std::uint8_t bytes[4] = {};
        status = GetUserDataItem(userData, bytes, sizeof bytes, FOUR_CC("LOOP"), 0);
        if (status == noErr) {
            // The item is stored high byte first, whatever the machine's own byte order: 00 00 00
            // 01 gives 1.
            value = static_cast<std::int32_t>(std::uint32_t(bytes[0]) << 24 |
                                              std::uint32_t(bytes[1]) << 16 |
                                              std::uint32_t(bytes[2]) << 8 | bytes[3]);
        }
    }
    if (mode != nullptr) {
        *mode = value;
    }
    return status;
}

OSErr ApplyLoopingMode(Movie movie, MovieController controller) {
    std::int32_t mode = kNoLoopingMode;
    const OSErr status = ReadLoopingMode(movie, &mode);
    // Mode 1 needs both settings, as palindrome only modifies looping. Both are sent whatever the
    // mode, so mode 2 also switches off what was set before.
    const bool looping = mode == 0 || mode == 1;
    (void)MCDoAction(controller, mcActionSetLooping, Value(looping));
    (void)MCDoAction(controller, mcActionSetLoopIsPalindrome, Value(mode == 1));
    return status;
}

void ApplyControllerPreferences(MovieController controller) {
    // The present flags are read first and sent back with the palette bit added, so that the
    // controller's other flags survive.
    long flags = 0;
    (void)MCDoAction(controller, mcActionGetFlags, &flags);
    (void)MCDoAction(controller, mcActionSetFlags, Value(flags | kUseWindowPalette));
    (void)MCDoAction(controller, mcActionSetKeysEnabled, Value(true));
    (void)MCDoAction(controller, mcActionSetDragEnabled, Value(false));
}

bool ControllerActionFilter(MovieController controller, mcAction action, void* /*params*/,
                            long refCon) {
    auto record = reinterpret_cast<WindowRecordHandle>(static_cast<std::intptr_t>(refCon));
    // The handle arrives as a plain number, so it is checked to be a window record before it is
    // followed.
    if (record == nullptr || !IsWindowRecord(record)) {
        return false;
    }
    if (action == mcActionIdle) {
        // The window's idle hook: its port current for the time of it.
        GrafPtr saved = nullptr;
        GetPort(&saved);
        SetPort(PortOfWindow(RecordPointer(record)->window));
        SetPort(saved);
    } else if (action == mcActionControllerSizeChanged) {
        if (MCIsControllerAttached(controller) == 1) {
            FitWindowToContent(record);
        }
    }
    // False lets the controller carry on with its own handling of the action.
    return false;
}

MovieController SetUpMovieController(Movie movie, HWND window) {
    WindowRecordHandle record = WindowRecordOf(window);
    if (movie == nullptr || window == nullptr || record == nullptr) {
        return nullptr;
    }
    GrafPtr saved = nullptr;
    GetPort(&saved);
    GrafPtr port = PortOfWindow(window);
    SetPort(port);

    Rect box{};
    GetMovieBox(movie, &box);
    // Width and height must be worked out before left and top are zeroed. A box from (20, 30) to
    // (340, 270) becomes (0, 0) to (320, 240).
    box.right = static_cast<std::int16_t>(box.right - box.left);
    box.bottom = static_cast<std::int16_t>(box.bottom - box.top);
    box.left = 0;
    box.top = 0;
    SetMovieBox(movie, &box);
    AlignWindow(port, false, &box, nullptr);

    MovieController controller = NewMovieController(movie, &box, kTopLeftMovie);
    if (controller == nullptr) {
        return nullptr;
    }
    (void)MCEnableEditing(controller, true);
    (void)MCDoAction(controller, mcActionSetUseBadge, Value(false));
    (void)ApplyLoopingMode(movie, controller);
    (void)MCSetActionFilterWithRefCon(controller, ControllerActionFilter,
                                      static_cast<long>(reinterpret_cast<std::intptr_t>(record)));
    if (RecordPointer(record)->canResize) {
        RECT desktop{};
        GetWindowRect(GetDesktopWindow(), &desktop);
        // Only the desktop's size matters for the limit, so its rectangle is moved to start at
        // zero.
        desktop = RECT{0, 0, desktop.right - desktop.left, desktop.bottom - desktop.top};
        WindowsRectToMovieRect(desktop, &growBoxLimit);
        (void)MCDoAction(controller, mcActionSetGrowBoxBounds, &growBoxLimit);
    }
    SetPort(saved);
    ApplyControllerPreferences(controller);
    return controller;
}
