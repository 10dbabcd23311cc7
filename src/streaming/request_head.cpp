// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "streaming/request_head.h"

// Decides from all bytes so far whether to wait, hand over or close, testing the first byte, then
// NUL, then the empty line.
RequestHead JudgeRequestHead(std::string_view received, std::size_t limit) {
    if (received.empty()) return RequestHead::kIncomplete;
    const char first = received.front();
    const bool requestLike = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    if (!requestLike || received.find('\0') != std::string_view::npos) return RequestHead::kRefused;
    if (received.find("\r\n\r\n") != std::string_view::npos ||
        received.find("\n\n") != std::string_view::npos)
        return RequestHead::kComplete;
    // Length counts only without an empty line: at limit 100, 120 bytes holding one are complete.
    return received.size() > limit ? RequestHead::kRefused : RequestHead::kIncomplete;
}
