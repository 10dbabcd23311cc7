// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/win_styles.h"
#include "win/win_types.h"

// Painting and the drawing the program's windows and the layer's controls
// do. Each window draws into a surface of its own (WindowSurface); the
// display is told what was drawn.

// Invalidation: the area (client coordinates; nullptr: all of it) is
// added to the window's update region. WM_PAINT comes when nothing else is
// queued; with `erase`, BeginPaint first sends WM_ERASEBKGND.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
[[nodiscard]] BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
// Sends WM_PAINT at once to the window (and its children) when something
// is to be painted.
BOOL UpdateWindow(HWND window);
BOOL RedrawWindow(HWND window, const RECT* rect, void* region, UINT flags);

HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HWND WindowFromDC(HDC dc);

// Brushes and colours.
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
HBRUSH CreateSolidBrush(COLORREF color);
BOOL DeleteObject(HGDIOBJ object);
inline HGDIOBJ AsGdiObject(HBRUSH brush) { return reinterpret_cast<HGDIOBJ>(brush); }
inline HGDIOBJ AsGdiObject(HFONT font) { return reinterpret_cast<HGDIOBJ>(font); }
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);

// Edges for DrawEdge.
inline constexpr UINT BDR_SUNKENOUTER = 0x0002;
inline constexpr UINT BDR_RAISEDINNER = 0x0004;
inline constexpr UINT EDGE_SUNKEN = 0x000A;
inline constexpr UINT EDGE_RAISED = 0x0005;
inline constexpr UINT BF_RECT = 0x000F;
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);

// Text, in the device context's font (the dialog font unless another is
// selected).
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
int DrawTextA(HDC dc, LPCSTR text, int length, RECT* rect, UINT format);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size);

BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
