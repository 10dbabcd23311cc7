// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/win_types.h"

// The command numbers of the whole program, from the menu MORVALEN and its
// accelerator table, and the frame's own.

inline constexpr UINT kNewCommand = 33025;
inline constexpr UINT kOpenCommand = 33026;
inline constexpr UINT kCloseCommand = 33027;
inline constexpr UINT kSaveCommand = 33028;
inline constexpr UINT kSaveAsCommand = 33029;
inline constexpr UINT kQuitCommand = 33031;

inline constexpr UINT kUndoCommand = 33281;
inline constexpr UINT kCutCommand = 33283;
inline constexpr UINT kCopyCommand = 33284;
inline constexpr UINT kPasteCommand = 33285;
inline constexpr UINT kClearCommand = 33286;
inline constexpr UINT kSelectAllCommand = 33288;
inline constexpr UINT kSelectNoneCommand = 33289;

inline constexpr UINT kOpenForConversionCommand = 33537;   // Ctrl+1
inline constexpr UINT kExportToWindowFileCommand = 33538;  // Ctrl+2
inline constexpr UINT kHintMovieCommand = 33539;           // Ctrl+3
inline constexpr UINT kImportClipCommand = 40002;          // File / Import
inline constexpr UINT kExportMovieCommand = 40003;         // File / Export

inline constexpr UINT kAboutCommand = 1401;
inline constexpr UINT kTileCommand = 1301;
inline constexpr UINT kCascadeCommand = 1302;
inline constexpr UINT kCloseAllCommand = 1303;
inline constexpr UINT kArrangeIconsCommand = 1304;

// Sent once by start-up: the frame opens the files named on the command line.
inline constexpr UINT kOpenCommandLineFilesMessage = 0x0400 + 1;  // WM_USER + 1

// The MDI client: its child id and the id of its first child.
inline constexpr UINT kMdiClientId = 3244;
inline constexpr UINT kFirstMdiChildId = 1310;

[[nodiscard]] inline bool IsEditCommand(UINT command) {
    switch (command) {
        case kUndoCommand:
        case kCutCommand:
        case kCopyCommand:
        case kPasteCommand:
        case kClearCommand:
        case kSelectAllCommand:
        case kSelectNoneCommand:
            return true;
        default:
            return false;
    }
}
