// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/movie_files.h"

#include <cstdint>

#include "quicktime/events/native_events.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/movie/movie_files.h"
#include "win/message_api.h"
#include "win/message_crackers.h"

// Opens movies and passes on window messages for tests, through the engine's public calls. Either
// helper gives up quietly: a movie that cannot be opened is null, and a message without a
// controller or without a matching event is dropped.
Movie OpenMovieFileAt(const std::filesystem::path& path) {
    FileSpec spec;
    if (NativePathNameToFSSpec(path.c_str(), &spec, 0) != noErr) return nullptr;
    std::int16_t ref = 0;
    if (OpenMovieFile(&spec, &ref, fsRdPerm) != noErr) return nullptr;
    Movie movie = nullptr;
    std::int16_t id = 0;
    const OSErr err = NewMovieFromFile(&movie, ref, &id, nullptr, newMovieActive, nullptr);
    (void)CloseMovieFile(ref);
    // The file has been closed by now whether or not the movie was made, so no path leaves ref
    // open.
    return err == noErr ? movie : nullptr;
}

void OfferMessageToController(MovieController controller, HWND window, UINT message, WPARAM wParam,
                              LPARAM lParam) {
    if (controller == nullptr) return;
    MSG native{};
    native.hwnd = window;
    native.message = message;
    native.wParam = wParam;
    native.lParam = lParam;
    // The time and position come from the queue's current message, so this belongs inside the
    // handling of that message.
    native.time = static_cast<DWORD>(GetMessageTime());
    native.pt = MessagePosition(GetMessagePos());
    EventRecord event;
    if (WinEventToMacEvent(&native, &event)) (void)MCIsPlayerEvent(controller, &event);
}
