// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// make-test-clip: writes a synthetic clip for tests, benchmarks and the
// sample.
//
//   make-test-clip [--width W] [--height H] [--frames N] [--rate FPS]
//                  [--record-size BYTES] [--cut BYTES] [--raw] OUTPUT
//
// --record-size sets the data bytes of each frame record (more than the
// pixels adds further data; filler to a multiple of 512 always follows).
// --cut removes that many bytes from the end, as an interrupted copy does.
// --raw writes the same frames as a bare rgb565be stream instead.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "test_clip.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: make-test-clip [--width W] [--height H] [--frames N] [--rate FPS]\n"
                 "                      [--record-size BYTES] [--cut BYTES] [--raw] OUTPUT\n");
    return 2;
}

bool ParseWhole(const char* text, unsigned long long max, unsigned long long& value) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return errno == 0 && *end == '\0' && text[0] != '-' && value <= max;
}

}  // namespace

int main(int argc, char** argv) {
    TestClipSpec spec;
    bool raw = false;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        unsigned long long n = 0;
        if (arg == "--raw") {
            raw = true;
        } else if (arg == "--rate") {
            char* end = nullptr;
            if (!value) return Usage();
            spec.frameRate = std::strtod(value, &end);
            if (*end != '\0') return Usage();
            ++i;
        } else if (arg == "--width" || arg == "--height") {
            if (!ParseWhole(value, 65535, n)) return Usage();
            (arg == "--width" ? spec.width : spec.height) = static_cast<std::uint16_t>(n);
            ++i;
        } else if (arg == "--frames" || arg == "--record-size") {
            if (!ParseWhole(value, 0xFFFFFFFFu, n)) return Usage();
            (arg == "--frames" ? spec.frames : spec.frameByteCount) = static_cast<std::uint32_t>(n);
            ++i;
        } else if (arg == "--cut") {
            if (!ParseWhole(value, ~0ull, n)) return Usage();
            spec.cutBytes = n;
            ++i;
        } else if (!arg.empty() && arg[0] != '-' && output.empty()) {
            output = arg;
        } else {
            return Usage();
        }
    }
    if (output.empty()) return Usage();
    std::string problem;
    bool ok =
        raw ? WriteTestClipRawStream(spec, output, problem) : WriteTestClip(spec, output, problem);
    if (!ok) {
        std::fprintf(stderr, "make-test-clip: %s\n", problem.c_str());
        return 1;
    }
    return 0;
}
