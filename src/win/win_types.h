// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The basic types of the window layer, in the shape the program's window
// procedures are written against. Handles are opaque numbers: every call
// looks the handle up and answers nothing for one that is unknown or gone,
// so a stale handle is harmless.

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using ATOM = std::uint16_t;
using COLORREF = std::uint32_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;

// BOOL is a plain int and a call may answer any nonzero value for success, so test against FALSE
// and not for equality with TRUE.
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Gives each handle kind a struct of its own, so that passing an HMENU where an HWND is expected
// does not compile. The structs only make the pointer types distinct; a handle is not to be
// dereferenced.
#define KAZMO_DECLARE_HANDLE(name) \
    struct name##__ {              \
        int unused;                \
    };                             \
    using name = name##__*

KAZMO_DECLARE_HANDLE(HWND);
KAZMO_DECLARE_HANDLE(HMENU);
KAZMO_DECLARE_HANDLE(HACCEL);
KAZMO_DECLARE_HANDLE(HICON);
KAZMO_DECLARE_HANDLE(HCURSOR);
KAZMO_DECLARE_HANDLE(HBRUSH);
KAZMO_DECLARE_HANDLE(HDC);
KAZMO_DECLARE_HANDLE(HFONT);
KAZMO_DECLARE_HANDLE(HINSTANCE);
// A type of its own like the others, so an HFONT or HBRUSH needs a cast to become one, and a cast
// back on return.
KAZMO_DECLARE_HANDLE(HGDIOBJ);
#undef KAZMO_DECLARE_HANDLE
using HMODULE = HINSTANCE;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

// The right and bottom edges lie just outside the area, so the width is right - left: 10, 20, 110,
// 70 is 100 wide and 50 high.
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

struct WNDCLASSEXA {
    // Filled in by the initialiser, since the size tells the receiver which layout it has.
    // Clearing the struct by hand afterwards would lose it.
    UINT cbSize = sizeof(WNDCLASSEXA);
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    LPCSTR lpszMenuName = nullptr;
    LPCSTR lpszClassName = nullptr;
    HICON hIconSm = nullptr;
};

struct WNDCLASSA {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    LPCSTR lpszMenuName = nullptr;
    LPCSTR lpszClassName = nullptr;
};

// The sizes and positions stand in the order cy, cx, y, x, the reverse of MDICREATESTRUCTA, so a
// list of values written for one is wrong for the other.
struct CREATESTRUCTA {
    LPVOID lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    // For a child window this carries the child's identifier and not a menu.
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    LPCSTR lpszName = nullptr;
    LPCSTR lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

struct CLIENTCREATESTRUCT {
    HMENU hWindowMenu = nullptr;
    // The children get identifiers counting up from here as they are created, so the range must
    // stay clear of the program's command numbers.
    UINT idFirstChild = 0;
};

struct MDICREATESTRUCTA {
    LPCSTR szClass = nullptr;
    LPCSTR szTitle = nullptr;
    HINSTANCE hOwner = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    DWORD style = 0;
    LPARAM lParam = 0;
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// fMask chooses which members are read or filled in. With a page size set, the last position is
// nMax - nPage + 1: for 0 to 99 and a page of 10 that is 90.
struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

// Declared ahead because NCCALCSIZE_PARAMS holds a pointer to it before its definition.
struct WINDOWPOS;

// WM_NCCALCSIZE with wParam TRUE: the new, old window and old client
// rectangles, and the position change that causes them.
struct NCCALCSIZE_PARAMS {
    // The first rectangle is both input and output: the procedure turns the new window rectangle
    // into the new client rectangle in place.
    RECT rgrc[3];
    WINDOWPOS* lppos = nullptr;
};

struct WINDOWPOS {
    HWND hwnd = nullptr;
    HWND hwndInsertAfter = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
};

// Filled by BeginPaint and handed unchanged to EndPaint. fErase is nonzero when the background
// still has to be erased.
struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[32] = {};
};

struct ACCEL {
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};

// Resource names are either text or a small number carried in the pointer.
inline LPCSTR MAKEINTRESOURCEA(WORD id) {
    // The number becomes the address itself, so the result must not be read as text; check with
    // IS_INTRESOURCE first.
    return reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(id));
}
// True when nothing is set above the low 16 bits. A null pointer passes too, as the number 0.
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<ULONG_PTR>(name) >> 16) == 0; }

inline constexpr WORD LOWORD(ULONG_PTR value) { return static_cast<WORD>(value & 0xFFFF); }
inline constexpr WORD HIWORD(ULONG_PTR value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
// Widened without a sign: 0xFFFF and 0xFFFF give 0xFFFFFFFF, which is not -1 where LPARAM has 64
// bits.
inline constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
    return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
inline constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
    return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
inline constexpr LONG MAKELONG(WORD low, WORD high) {
    return static_cast<LONG>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
// Signed coordinates packed into an lParam.
inline constexpr int GET_X_LPARAM(LPARAM value) { return static_cast<SHORT>(LOWORD(value)); }
// The cast to SHORT restores the sign, which LOWORD and HIWORD lose: 0xFFF6 becomes -10 and not
// 65526. Points left of or above the origin depend on it.
inline constexpr int GET_Y_LPARAM(LPARAM value) { return static_cast<SHORT>(HIWORD(value)); }

// Red is in the lowest byte, so RGB(255, 128, 0) is 0x000080FF, the reverse of the usual RRGGBB
// notation.
inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}
inline constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
inline constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
inline constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
