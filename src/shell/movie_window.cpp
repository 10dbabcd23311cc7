// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/movie_window.h"

#include "quicktime/controller/movie_controller.h"
#include "quicktime/draw/ports.h"
#include "quicktime/events/native_events.h"
#include "quicktime/graphics/graphics_import.h"
#include "quicktime/movie/movies.h"
#include "quicktime/toolbox/quickdraw.h"
#include "shell/command_handlers.h"
#include "shell/command_numbers.h"
#include "shell/command_routing.h"
#include "shell/save_prompt.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "win/message_crackers.h"
#include "win/win32.h"

// Runs the movie windows, from creation through painting, sizing and activation to destruction.
// MovieWindowProc looks up the record and controller afresh for each message, offers the message
// to the controller, then does its own step and mostly ends in the MDI default procedure.
// WM_CREATE makes the record and the drawing port that the other steps rely on, and WM_DESTROY
// releases them. Two flags change how messages are handled while the program itself creates or
// sizes a window.
bool windowSizingInProgress = false;

namespace {

// Set only while CreateMovieWindow makes the window: it stays hidden until
// its caller has put something into it.
bool creatingWindow = false;

// Splits commands three ways: edit commands go to the registered handler, if there is one, Save
// and Save As are routed together with this window, and the rest go to the application's routing.
void HandleMovieWindowCommand(HWND window, WPARAM wParam) {
    const UINT command = CommandIdOf(wParam);
    if (IsEditCommand(command)) {
        if (auto edit = Handlers().handleEditCommand) {
            edit(window, wParam);
        }
    } else if (command == kSaveCommand || command == kSaveAsCommand) {
        RouteFileCommand(window, command);
    } else {
        // A command of no one's is left alone.
        (void)RouteApplicationCommand(wParam);
    }
}

// The controller sees every message first, as an event: it plays, steps,
// draws and tracks its bar from them. Not while a Quit closes the windows,
// nor for a minimised window.
void OfferToController(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                       ComponentInstance controller) {
    if (quitting || message == WM_COMMAND || controller == nullptr) {
        return;
    }
    // A window procedure receives only four values, so the full message is rebuilt here, with the
    // time and cursor position of the last message taken from the queue.
    MSG native{};
    native.hwnd = window;
    native.message = message;
    native.wParam = wParam;
    native.lParam = lParam;
    native.time = static_cast<DWORD>(GetMessageTime());
    const DWORD position = GetMessagePos();
    native.pt = MessagePosition(position);
    EventRecord event{};
    // The translation fills the event and so must come first; a message it does not accept never
    // reaches the controller.
    if (WinEventToMacEvent(&native, &event) && !IsIconic(window)) {
        (void)MCIsPlayerEvent(controller, &event);
    }
}

void ResizeController(const SizeParams& size, ComponentInstance controller) {
    // While the program fits the window to the controller, passing the size back would feed into
    // the same fitting. A minimised window has no useful client size, and would shrink the
    // controller's rectangle to nothing.
    if (windowSizingInProgress || controller == nullptr || size.type == SIZE_MINIMIZED) {
        return;
    }
    // The order is top, left, bottom, right, so height comes before width: a client area 640 wide
    // and 480 high gives {0, 0, 480, 640}.
    const Rect bounds{0, 0, static_cast<std::int16_t>(size.height),
                      static_cast<std::int16_t>(size.width)};
    (void)MCSetControllerBoundsRect(controller, &bounds);
}

// The picture is drawn before DrawMovieWindow, which does not erase in a window without a
// controller. BeginPaint also validates the update region; otherwise Windows would keep sending
// WM_PAINT.
void PaintMovieWindow(HWND window, WindowRecordHandle record) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    if (record != nullptr) {
        if (ComponentInstance importer = RecordPointer(record)->imageImporter) {
            (void)GraphicsImportDraw(importer);
        }
    }
    DrawMovieWindow(window);
    EndPaint(window, &paint);
}

}  // namespace

void DrawMovieWindow(HWND window) {
    GrafPtr saved = nullptr;
    GetPort(&saved);
    GrafPtr port = PortOfWindow(window);
    // Nothing has been switched yet, so returning here leaves the caller's port current.
    if (port == nullptr) {
        return;
    }
    SetPort(port);
    Rect bounds{};
    GetPortBounds(port, &bounds);
    // What the controller did not draw in this update is erased; an image
    // window's picture was drawn already and stays.
    BeginUpdate(port);
    if (IsMovieWindow(window)) {
        EraseRect(&bounds);
    }
    EndUpdate(port);
    SetPort(saved);
}

// The controller is told which port it works in, and the port that was current before is put back
// afterwards, so drawing code elsewhere is not redirected.
void ActivateMovieWindow(HWND window, bool activate) {
    GrafPtr saved = nullptr;
    GetPort(&saved);
    GrafPtr port = PortOfWindow(window);
    SetPort(port);
    if (ComponentInstance controller = ControllerOfWindow(window)) {
        (void)MCActivate(controller, port, activate);
    }
    SetPort(saved);
}

HWND CreateMovieWindow() {
    // The flag must surround the call, because CreateWindowExA sends its messages to
    // MovieWindowProc before it returns. Clearing it straight afterwards lets the caller's later
    // show go through.
    creatingWindow = true;
    HWND window =
        CreateWindowExA(WS_EX_MDICHILD, kMovieWindowClassName, "", 0, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, mdiClient, nullptr, appInstance, nullptr);
    creatingWindow = false;
    // SetFocus with no window would take the keyboard focus away from whichever window has it.
    if (window != nullptr) {
        SetFocus(window);
    }
    return window;
}

void ComputeWindowSizeLimits(HWND window, MINMAXINFO* limits) {
    WindowRecordHandle record = WindowRecordOf(window);
    // This message can arrive before WM_CREATE has made the record; the limits then stay as
    // Windows filled them in.
    if (record == nullptr || limits == nullptr) {
        return;
    }
    MovieRect content{};
    if (ComponentInstance importer = RecordPointer(record)->imageImporter) {
        if (GraphicsImportGetNaturalBounds(importer, &content) != noErr) {
            return;
        }
    } else if (RecordPointer(record)->movie == nullptr) {
        return;
    }
    // The movie's box is only the starting value: a visible controller replaces it with its own
    // rectangle.
    if (Movie movie = RecordPointer(record)->movie) {
        GetMovieBox(movie, &content);
        // With its bar shown the content is the movie and the bar.
        ComponentInstance controller = RecordPointer(record)->controller;
        if (controller != nullptr && MCGetVisible(controller) != 0) {
            (void)MCGetControllerBoundsRect(controller, &content);
        }
    }
    const int frame = GetSystemMetrics(SM_CXFRAME);
    // Right and bottom serve as width and height, counting from 0,0. With content of 320 by 240, a
    // frame of 4 and a caption of 19, the window becomes 328 by 267.
    const LONG width = content.right + 2 * frame;
    const LONG height = content.bottom + GetSystemMetrics(SM_CYCAPTION) + 2 * frame;
    // Equal minimum and maximum sizes keep the user from dragging the window to another size.
    limits->ptMinTrackSize = POINT{width, height};
    limits->ptMaxTrackSize = POINT{width, height};
    limits->ptMaxSize = POINT{width, height};
}

LRESULT MovieWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecordHandle record = WindowRecordOf(window);
    ComponentInstance controller = record != nullptr ? RecordPointer(record)->controller : nullptr;
    OfferToController(window, message, wParam, lParam, controller);
    switch (message) {
        case WM_CREATE:
            CreateWindowRecord(window);
            // The new port becomes the current one, and PortOfWindow finds it from now on.
            SetPort(CreatePortAssociation(window, nullptr, 0));
            // Movie windows are sized by the program to their content only.
            SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) & ~WS_MAXIMIZEBOX);
            break;
        case WM_DESTROY:
            if (record != nullptr) {
                DisposeWindowRecord(record);
                // Messages still arrive after WM_DESTROY; with the long cleared they find no
                // record instead of a released block.
                SetWindowLongPtrA(window, GWL_USERDATA, 0);
            }
            // The port goes last, after the record's controller and movie have been disposed of.
            DestroyPortAssociation(PortOfWindow(window));
            break;
        case WM_SIZE:
            ResizeController(CrackSize(wParam, lParam), controller);
            break;
        case WM_PAINT:
            PaintMovieWindow(window, record);
            break;
        case WM_CLOSE:
            CloseMovieWindow(window);
            // The default procedure would destroy the window even after a Cancel, so it must not
            // see this message.
            return 0;
        case WM_GETMINMAXINFO:
            ComputeWindowSizeLimits(window, PointerFromLParam<MINMAXINFO>(lParam));
            return 0;
        case WM_WINDOWPOSCHANGING:
            if (auto* position = PointerFromLParam<WINDOWPOS>(lParam); creatingWindow && position) {
                // Removing the show flag keeps the window hidden during creation.
                position->flags &= ~SWP_SHOWWINDOW;
            }
            break;
        case WM_WINDOWPOSCHANGED:
            // Minimising the window stops its movie.
            if (IsIconic(window) && record != nullptr) {
                if (Movie movie = RecordPointer(record)->movie) {
                    StopMovie(movie);
                }
            }
            break;
        case WM_COMMAND:
            HandleMovieWindowCommand(window, wParam);
            break;
        case WM_MOUSEMOVE:
            // A special controller is left to set its own cursor.
            if (record != nullptr && !RecordPointer(record)->hasSpecialController) {
                SetCursor(LoadCursorA(nullptr, IDC_ARROW));
            }
            break;
        case WM_MDIACTIVATE:
            // Both the window losing activation and the one gaining it receive this message;
            // comparing handles tells which this is.
            ActivateMovieWindow(window, CrackMdiActivate(wParam, lParam).activated == window);
            break;
        default:
            break;
    }
    // Also reached after most handled cases, because the MDI default procedure does its own work
    // on messages such as WM_SIZE and WM_MDIACTIVATE.
    return DefMDIChildProcA(window, message, wParam, lParam);
}
