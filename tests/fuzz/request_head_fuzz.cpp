// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The first bytes of an RTSP connection, as a client sends them in reads of
// any size: the judgement never lets more than the limit through unjudged,
// hands over only what starts like a request and ends its header block, and
// gives the same answer whatever the reads' sizes were.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "streaming/request_head.h"

namespace {

constexpr std::size_t kLimit = 256;

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte sets the size of each read.
    const std::size_t step = std::size_t(data[0] % 64) + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string received;
    RequestHead verdict = RequestHead::kIncomplete;
    for (std::size_t at = 0; at < bytes.size() && verdict == RequestHead::kIncomplete; at += step) {
        received.append(bytes.substr(at, step));
        verdict = JudgeRequestHead(received, kLimit);
        if (verdict == RequestHead::kIncomplete) Check(received.size() <= kLimit);
    }
    if (verdict == RequestHead::kComplete) {
        const char first = received.front();
        Check((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'));
        Check(received.find('\0') == std::string::npos);
        Check(received.find("\n\n") != std::string::npos ||
              received.find("\r\n\r\n") != std::string::npos);
    }
    // Read in one piece, the same bytes get the same answer.
    if (verdict != RequestHead::kIncomplete) Check(JudgeRequestHead(received, kLimit) == verdict);
    return 0;
}
