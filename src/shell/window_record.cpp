// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window_record.h"

#include "quicktime/controller/movie_controller.h"
#include "quicktime/graphics/graphics_import.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"
#include "win/window_api.h"

void CreateWindowRecord(HWND window) {
    WindowRecordHandle record = NewHandleClear(sizeof(WindowRecord));
    if (record != nullptr) {
        WindowRecord* fields = RecordPointer(record);
        fields->window = window;
        fields->controller = nullptr;
        fields->signature = kWindowRecordSignature;
        fields->canResize = 1;
        fields->reserved = 0;
        fields->isDirty = 0;
        fields->appData = nullptr;
        fields->fileRefNum = -1;
    }
    SetWindowLongPtrA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(record));
}

void DisposeWindowRecord(WindowRecordHandle record) {
    if (record == nullptr) {
        return;
    }
    // Each release is an engine call that may move the block: the fields
    // are read through the handle again after every one.
    if (RecordPointer(record)->fileRefNum != -1) {
        (void)CloseMovieFile(RecordPointer(record)->fileRefNum);
        RecordPointer(record)->fileRefNum = -1;
    }
    // The controller goes before the movie it is attached to, its filter
    // first so that nothing reports to this record while it is released.
    if (ComponentInstance controller = RecordPointer(record)->controller) {
        (void)MCSetActionFilterWithRefCon(controller, nullptr, 0);
        DisposeMovieController(controller);
        RecordPointer(record)->controller = nullptr;
    }
    if (Movie movie = RecordPointer(record)->movie) {
        DisposeMovie(movie);
        RecordPointer(record)->movie = nullptr;
    }
    if (ComponentInstance importer = RecordPointer(record)->imageImporter) {
        (void)CloseComponent(importer);
        RecordPointer(record)->imageImporter = nullptr;
    }
    DisposeHandle(record);
}

GrafPortRecord* PortOfWindow(HWND window) {
    return window != nullptr ? GetNativeWindowPort(window) : nullptr;
}
