// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/win_types.h"

// The shell's calls in the shape the program makes them: a path's type
// description and display name, and the recent-documents list.

inline constexpr int MAX_PATH = 260;

struct SHFILEINFOA {
    HICON hIcon = nullptr;
    int iIcon = 0;
    DWORD dwAttributes = 0;
    char szDisplayName[MAX_PATH] = {};
    char szTypeName[80] = {};
};

inline constexpr UINT SHGFI_USEFILEATTRIBUTES = 0x000000010;
inline constexpr UINT SHGFI_DISPLAYNAME = 0x000000200;
inline constexpr UINT SHGFI_TYPENAME = 0x000000400;

inline constexpr UINT SHARD_PIDL = 0x00000001;
inline constexpr UINT SHARD_PATHA = 0x00000002;

// Fills the asked fields of `info` for `path`: SHGFI_TYPENAME the type's
// description ("QuickTime Movie" for a movie), SHGFI_DISPLAYNAME the name
// as shown. Answers nonzero when every asked field was filled; 0 for a
// path that names nothing, or a missing argument. Texts longer than their
// fields are cut, ended with a zero.
ULONG_PTR SHGetFileInfoA(LPCSTR path, DWORD attributes, SHFILEINFOA* info, UINT infoSize,
                         UINT flags);

// SHARD_PATHA: adds the path (a zero-ended text) to the recent documents.
// A null path (which clears the list on the platform) and other forms do
// nothing here.
void SHAddToRecentDocs(UINT flags, const void* item);
