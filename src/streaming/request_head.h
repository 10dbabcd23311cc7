// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

// What the bytes a client sent before its first request was handed to the
// RTSP server say of it. A request's header block starts with its method (a
// letter), holds no NUL, and ends at an empty line; anything else is no
// request, and a block past `limit` bytes is refused unread.
enum class RequestHead {
    kIncomplete,  // a request may still be coming: read on
    kComplete,    // the header block is whole: hand the connection over
    kRefused,     // no request, or too long: close the connection
};

// Judges everything received so far (not only the last read).
RequestHead JudgeRequestHead(std::string_view received, std::size_t limit);
