// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

#include <functional>
#include <string>

#include "win/display.h"
#include "win/prompter.h"
#include "win/win_types.h"

class QImage;

// Bringing the window layer up and down, and what tests and displays use
// beside the Win32-shaped calls.
//
// The layer's state (windows, classes, the message queue, focus, timers,
// keyboard state) belongs to the user-interface thread and lives from a
// DesktopScope's construction to its destruction; at most one exists at a
// time. A QGuiApplication must exist first (text is measured and drawn
// with QtGui).

class DesktopScope {
  public:
    // `display` and `prompter` must outlive the scope.
    DesktopScope(Display& display, Prompter& prompter);
    // Destroys the windows still open (each gets WM_DESTROY), releases
    // menus, classes, timers and the queue.
    ~DesktopScope();
    DesktopScope(const DesktopScope&) = delete;
    DesktopScope& operator=(const DesktopScope&) = delete;
};

// The prompter of the live scope, for the questions the movie engine puts
// (the export dialog, an exporter's settings); null when no scope exists.
Prompter* CurrentPrompter();

// Takes and dispatches queued messages until the queue is empty, the way a
// plain message loop would (TranslateMessage, DispatchMessageA; no
// accelerators), including WM_PAINT and due WM_TIMER messages, which come
// when nothing else is queued. Never blocks. A WM_QUIT stays queued and ends
// the pumping. Returns the number of messages dispatched.
int PumpMessages();

// True when nothing is queued: no posted message, input, paint or due timer.
[[nodiscard]] bool QueueIsEmpty();

// The tick source of GetTickCount, GetMessageTime and the timers, in
// milliseconds. By default a steady clock; tests set a clock of their own.
void SetTickSource(std::function<DWORD()> ticks);

// The client-area surface `window` draws into (BeginPaint, GetDC), sized
// to its client rectangle; nullptr for a handle that names no window.
const QImage* WindowSurface(HWND window);

// For a layer that draws into a window itself (a movie's frames): the
// surface to draw on, and the report of what was drawn, which goes to the
// display as EndPaint's does. The surface is resized (and the pointer
// invalidated) when the window's client area changes size.
QImage* WindowSurfaceForDrawing(HWND window);
void ReportSurfaceDrawn(HWND window, const RECT& area);

// Where a window's caption bar, its boxes and its menu bar lie, in the
// window's own coordinates (0,0 at its outer top-left), exactly as hit
// testing finds them, so that a display draws the boxes where clicks land.
// Empty rectangles for what the window lacks; false for a handle that names
// no window.
struct WindowCaptionLayout {
    RECT caption;
    RECT systemMenu;
    RECT minimizeBox;
    RECT maximizeBox;
    RECT closeBox;
    RECT menuBar;
};
[[nodiscard]] bool GetWindowCaptionLayout(HWND window, WindowCaptionLayout* layout);

// Where a window's scroll bar (SB_HORZ, SB_VERT) and its parts lie, in the
// window's own coordinates, as a press on it finds them. All empty while
// the bar is not shown; the thumb empty when there is nothing to scroll.
struct ScrollBarLayout {
    bool vertical = false;
    RECT bar;
    RECT lowArrow;   // up or left
    RECT highArrow;  // down or right
    RECT thumb;
};
bool GetScrollBarLayout(HWND window, int bar, ScrollBarLayout* layout);

// `window` and its visible descendants as a person sees them: each child's
// surface placed and clipped in z-order, with simple frames and caption bars
// for windows that have them. For displays without a style of their own,
// and for screenshots of a NullDisplay.
QImage ComposeWindowImage(HWND window);

// What a display needs to draw a window in a style of its own, read from
// the layer's state without sending the window a message (no window
// procedure runs), so a display may ask while it paints. For the layer's
// own controls also their kind and state; kOther for every other window
// (its style and text still answer, for caption bars).
enum class ControlKind {
    kOther,
    kStaticText,   // SS_LEFT, SS_CENTER, SS_RIGHT
    kStaticFrame,  // SS_BLACKFRAME ... SS_WHITEFRAME, SS_BLACKRECT ... SS_WHITERECT
    kStaticIcon,   // SS_ICON
    kPushButton,   // BS_PUSHBUTTON, BS_DEFPUSHBUTTON
    kProgressBar,
};
struct ControlLook {
    ControlKind kind = ControlKind::kOther;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    QFont font;  // the font the window draws its text in (WM_SETFONT)
    bool enabled = true;
    bool focused = false;
    bool pressed = false;        // a push button held down
    bool captionActive = false;  // the caption as WM_NCACTIVATE last set it
    HICON icon = nullptr;        // an icon static's icon
    int low = 0;                 // a progress bar's range and position
    int high = 0;
    int position = 0;
};
bool GetControlLook(HWND window, ControlLook* look);
