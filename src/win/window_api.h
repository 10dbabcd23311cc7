// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/win_messages.h"
#include "win/win_styles.h"
#include "win/win_types.h"

// Window classes and windows: creation, destruction, window longs, text,
// position and size, the window tree, focus and activation.

// Classes. The extended form keeps the small icon; the plain form is the
// fallback the program tries when the extended one fails. A second class of
// the same name and instance fails (0).
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
ATOM RegisterClassA(const WNDCLASSA* windowClass);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
[[nodiscard]] BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, WNDCLASSEXA* windowClass);
int GetClassNameA(HWND window, LPSTR name, int size);

// Creation sends, in order: WM_GETMINMAXINFO (resizable and top-level
// windows), WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
// WM_PARENTNOTIFY to the parent of a child, then the show sequence of
// ShowWindow when WS_VISIBLE was given. A window with WS_EX_MDICHILD whose
// parent is an MDI client becomes an MDI child: the client adds the standard
// child styles, its id and default position, shows it and activates it.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
HWND CreateWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                   int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);

// Destruction: owned windows first; the window is hidden, its parent gets
// WM_PARENTNOTIFY, then WM_DESTROY goes to the window and then to its
// children (parents before children), and WM_NCDESTROY to the children and
// last to the window. A top-level window's menu is destroyed with it.
BOOL DestroyWindow(HWND window);

[[nodiscard]] BOOL IsWindow(HWND window);
[[nodiscard]] BOOL IsWindowVisible(HWND window);  // the window and all its ancestors are shown
[[nodiscard]] BOOL IsWindowEnabled(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);  // answers whether it was disabled before
[[nodiscard]] BOOL IsIconic(HWND window);
[[nodiscard]] BOOL IsZoomed(HWND window);
[[nodiscard]] BOOL IsChild(HWND parent, HWND window);

// Window longs. The Ptr forms carry a whole pointer; the plain forms keep
// the low 32 bits, as on the platform. GWL_STYLE and GWL_EXSTYLE changes
// take effect at once (no frame recalculation until SetWindowPos with
// SWP_FRAMECHANGED); DWLP_ indices of a dialog reach its dialog state;
// indices from 0 reach the class's extra window bytes.
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
LONG GetWindowLongA(HWND window, int index);
LONG SetWindowLongA(HWND window, int index, LONG value);

// Text: through WM_SETTEXT and WM_GETTEXT, so a control's procedure sees it.
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, LPSTR text, int size);
int GetWindowTextLengthA(HWND window);

// Showing. Answers whether the window was visible before. SW_MINIMIZE keeps
// the restore rectangle and makes the window an icon; SW_RESTORE brings it
// back; showing an MDI child activates it within its client.
BOOL ShowWindow(HWND window, int command);

// Position, size and z-order. WM_WINDOWPOSCHANGING goes first with the
// request, which the procedure may change (clearing SWP_SHOWWINDOW keeps a
// window hidden); its default applies WM_GETMINMAXINFO's tracking limits to
// a resizable window's new size. Then WM_WINDOWPOSCHANGED, whose default
// sends WM_MOVE and WM_SIZE (with the size type) for what changed. A child
// moved without SWP_NOACTIVATE gets WM_CHILDACTIVATE.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND window);

// Rectangles: the outer one in screen coordinates, the client one from 0,0.
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL hasMenu, DWORD exStyle);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);

// Scroll bars of a window (SB_HORZ, SB_VERT). The position is kept within
// nMin .. nMax - nPage + 1. ShowScrollBar changes the window's client area
// as a frame change does (WM_NCCALCSIZE, WM_SIZE).
int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info);
int GetScrollPos(HWND window, int bar);
int SetScrollPos(HWND window, int bar, int position, BOOL redraw);
BOOL ShowScrollBar(HWND window, int bar, BOOL show);
// MDI: the client's scroll bars for where its children lie, and scrolling
// the children by a WM_HSCROLL or WM_VSCROLL request (the client's default).
void CalcChildScroll(HWND client, int bar);
void ScrollChildren(HWND client, UINT message, WPARAM wParam, LPARAM lParam);

// The tree.
HWND GetParent(HWND window);  // the parent of a child, the owner of a top-level window
HWND SetParent(HWND window, HWND parent);
HWND GetWindow(HWND window, UINT relation);
HWND GetTopWindow(HWND window);  // the first child; nullptr: the first top-level window
HWND GetNextWindow(HWND window, UINT relation);
HWND GetDesktopWindow();
HWND GetAncestor(HWND window, UINT flags);
inline constexpr UINT GA_PARENT = 1;
inline constexpr UINT GA_ROOT = 2;
HWND WindowFromPoint(POINT screen);
HWND ChildWindowFromPoint(HWND parent, POINT client);
int GetDlgCtrlID(HWND window);

// Focus and activation. Activating a top-level window sends WM_NCACTIVATE
// and WM_ACTIVATE (WA_INACTIVE) to the one losing activation, then
// WM_NCACTIVATE and WM_ACTIVATE to the one gaining it; its default gives it
// the keyboard focus. SetFocus sends WM_KILLFOCUS and WM_SETFOCUS.
HWND SetFocus(HWND window);
HWND GetFocus();
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
