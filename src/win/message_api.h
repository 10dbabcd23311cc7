// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/win_messages.h"
#include "win/win_types.h"

// Messages: sent (the procedure runs at once), posted (queued), and the
// message loop's calls. Queued messages come in this order: posted
// messages, then WM_QUIT, then input (keys, mouse), then WM_PAINT for a
// window with something to paint, then WM_TIMER for a due timer.

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Takes the next message for any window of the thread (window nullptr and
// no filter: the program's loop), waiting in the display when nothing is
// queued. Answers 0 for WM_QUIT. A display that can bring no more input (a
// NullDisplay without an idle handler) ends the wait with WM_QUIT and exit
// code 0, so a headless loop cannot hang.
[[nodiscard]] BOOL GetMessageA(MSG* message, HWND window, UINT first, UINT last);
// As GetMessageA without waiting; PM_REMOVE takes the message.
[[nodiscard]] BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove);
// Waits in the display until something is queued (or no more can come).
BOOL WaitMessage();
// Posts WM_CHAR (WM_SYSCHAR) for a key that makes a character.
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);

// Of the message last taken from the queue: its time (ms ticks) and the
// cursor position when it was queued, x in the low word, y in the high word.
LONG GetMessageTime();
DWORD GetMessagePos();

// Timers: WM_TIMER to the window every `elapse` ms (or the procedure is
// called). A second SetTimer with the same window and id replaces the first.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND window, UINT_PTR id);
DWORD GetTickCount();

// The default procedure of every window.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
