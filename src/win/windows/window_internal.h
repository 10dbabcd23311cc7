// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/desktop.h"

#include <vector>

#include "win/windows/window_system.h"

// Helpers the layer's files share: geometry of the non-client area, the
// sibling lists, surfaces, and the steps of activation.

struct Insets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The non-client area a window of these styles has: frame or border, edges,
// caption, menu bar (top-level windows with a menu), scroll bars.
Insets NonClientInsetsFor(DWORD style, DWORD exStyle, bool hasMenuBar);
Insets NonClientInsets(const Window& window);

// The client rectangle in the window's parent's client coordinates.
RECT ClientRectInParent(const Window& window);
// Where the window's client origin and outer rectangle lie on the screen.
POINT ClientOriginOnScreen(const Window& window);
RECT WindowRectOnScreen(const Window& window);
int RectWidth(const RECT& rect);
int RectHeight(const RECT& rect);

// The list the window sits in, top of the z-order first.
std::vector<HWND>& SiblingsOf(const Window& window);
// The top-level window above `window` (itself for a top-level one).
Window* TopLevelOf(Window* window);

// Keeps the surface the size of the client area, the old pixels kept.
void FitSurface(Window& window);
// Adds the whole client area to the update region.
void InvalidateAll(Window& window, bool erase);

[[nodiscard]] bool IsMdiClient(const Window& window);
[[nodiscard]] bool IsMdiChild(const Window& window);
// The MDI child that `window` is or lies in; nullptr when none.
Window* EnclosingMdiChild(Window* window);

// WM_GETMINMAXINFO for `window`, with the defaults filled in first.
MINMAXINFO QueryMinMaxInfo(HWND window);

// MDI: makes `child` the client's active child (nullptr: none).
void ActivateMdiChild(HWND client, HWND child);
// MDI: the client's active child.
HWND ActiveMdiChild(HWND client);
// MDI: a new child's default rectangle, for CW_USEDEFAULT.
RECT DefaultMdiChildRect(HWND client);
// MDI: tell the client a child is going, before it is hidden.
void ForgetMdiChild(HWND client, HWND child);
// MDI: the styles and id the client gives a new child.
void PrepareMdiChild(HWND client, DWORD& style, UINT_PTR& id);

// Minimises, maximises or restores (a ShowWindow command) a window
// without showing or activating it, as creation does for WS_MINIMIZE and
// WS_MAXIMIZE.
void MinMaximizeHidden(HWND window, int command);

// Activation of top-level windows (nullptr: none active).
void ActivateTopLevel(HWND window, bool byMouse);
// After `window` was hidden or is going: activate the next visible
// top-level window, if `window` was the active one.
void ActivateNextAfter(HWND window);

// Calls the window's procedure.
LRESULT CallProcedure(Window& window, UINT message, WPARAM wParam, LPARAM lParam);

// Destroys every menu and popup of `menu`'s tree.
void DestroyMenuTree(HMENU menu);
// The display learns that the menu bar holding `menu` changed.
void NotifyMenuChanged(HMENU menu);

// Timers of a window that is going.
void KillTimersOf(HWND window);

// The dialog font, made on first use.
HFONT DialogFont();

// Set by SetWindowPos in WM_WINDOWPOSCHANGED's flags when the client area
// did not change size or place (the default procedure then sends no
// WM_SIZE or WM_MOVE).
inline constexpr UINT SWP_NOCLIENTSIZE = 0x0800;
inline constexpr UINT SWP_NOCLIENTMOVE = 0x1000;

// The queue's sources besides posted messages (input.cpp, paint.cpp,
// timer.cpp). Each answers whether it produced a message for the filter
// (window and its children; message range, 0 and 0 for all); `remove`
// takes it from its source.
[[nodiscard]] bool TakeInputMessage(HWND filter, UINT first, UINT last, bool remove, MSG& message);
[[nodiscard]] bool TakePaintMessage(HWND filter, UINT first, UINT last, MSG& message);
[[nodiscard]] bool TakeTimerMessage(HWND filter, UINT first, UINT last, bool remove, MSG& message);
// Milliseconds until the next timer is due; -1 when there is none.
int MillisecondsToNextTimer();
[[nodiscard]] bool AnyPaintPending();
// Whether `message` is for `filter` (a window or its child) and in range.
[[nodiscard]] bool MatchesFilter(HWND target, UINT messageNumber, HWND filter, UINT first,
                                 UINT last);

// The caption bar and its boxes, in the window's own coordinates (0,0 at
// its outer top-left). Empty rectangles for what the window lacks.
using CaptionLayout = WindowCaptionLayout;
CaptionLayout LayoutCaption(const Window& window);
// The default WM_NCHITTEST answer for a point on the screen.
LRESULT DefaultHitTest(const Window& window, POINT screen);

// Scroll bars (SB_HORZ, SB_VERT): whether the window shows one, where its
// parts lie in the window's own coordinates, and following a press on it
// (the default procedure's WM_NCLBUTTONDOWN on HTHSCROLL or HTVSCROLL).
enum ScrollBarPart {
    kScrollNowhere,
    kScrollLowArrow,
    kScrollLowTrack,
    kScrollThumb,
    kScrollHighTrack,
    kScrollHighArrow,
};
bool ScrollBarShown(const Window& window, int bar);
ScrollBarLayout LayoutScrollBar(const Window& window, int bar);
void BeginScrollBarTracking(HWND window, LRESULT hit, POINT screen);
void TrackScrollBar(WindowSystem& system, POINT screen, bool released);
