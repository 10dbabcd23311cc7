// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quicktime/base/file_spec.h"
#include "quicktime/components/components.h"
#include "quicktime/draw/ports.h"
#include "quicktime/memory/handles.h"
#include "quicktime/movie/movie_types.h"
#include "win/win_types.h"

// The record of a movie window: what the window shows and the file behind
// it. It lives in a relocatable block of the engine's allocator, reached
// through its handle, which the window keeps in its GWL_USERDATA long and
// the engine's callbacks get as their reference value. The block may move
// whenever the engine runs: go through the handle each time and keep no
// pointer into it across engine calls.
struct WindowRecord {
    HWND window;                        // the movie window that owns the record
    Movie movie;                        // none while empty or showing a still image
    ComponentInstance controller;       // the movie controller attached to `movie`
    ComponentInstance imageImporter;    // the graphics importer of a still image
    FileSpec fileSpec;                  // the file behind the window; all zero without one
    std::int16_t fileResourceId;        // the movie's id in its file, given back on Save
    std::int16_t fileRefNum;            // the open movie file; -1 when none is open
    std::uint8_t canResize;             // the controller gets a grow box
    std::uint8_t isDirty;               // changed since last saved
    std::uint8_t hasSpecialController;  // the movie asks for 'STpn', 'qtvr' or 'stna'
    std::uint32_t reserved;
    std::uint32_t signature;  // kWindowRecordSignature for the record's whole life
    Handle appData;
};

// 'Pdrl': marks a block as a WindowRecord.
inline constexpr std::uint32_t kWindowRecordSignature = 0x5064726C;

// A handle to a block holding a WindowRecord.
using WindowRecordHandle = Handle;

// The record inside the block. Valid only until the next engine call.
inline WindowRecord* RecordPointer(WindowRecordHandle record) {
    return reinterpret_cast<WindowRecord*>(*record);
}

// Makes the record of a window being created, with its creation values, and
// stores its handle (0 when no memory could be had) in the window's
// GWL_USERDATA long.
void CreateWindowRecord(HWND window);

// Releases what the record holds, in order: the open movie file, the
// movie, the image importer, then the block itself. None does nothing.
void DisposeWindowRecord(WindowRecordHandle record);

// The engine's port associated with the movie window when it was created
// (it serves as the window's drawing port and as its engine window); none
// before its creation and after its destruction.
GrafPortRecord* PortOfWindow(HWND window);
