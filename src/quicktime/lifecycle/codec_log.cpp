// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/lifecycle/codec_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace {

int threshold = AV_LOG_QUIET;
std::mutex logLock;  // decoders log from their slice threads too

void EngineLogCallback(void* object, int level, const char* format, va_list arguments) {
    if (level > threshold) return;
    std::lock_guard<std::mutex> hold(logLock);
    // FFmpeg's own line layout ("[h264 @ 0x...] ..."), with the prefix kept
    // across the pieces of a line.
    static int printPrefix = 1;
    // A longer message is cut to 1023 characters and a terminator.
    char line[1024];
    av_log_format_line2(object, level, format, arguments, line, sizeof line, &printPrefix);
    std::fputs(line, stderr);
}

}  // namespace

int CodecLogLevelFor(const char* value) {
    if (value == nullptr || *value == '\0') return AV_LOG_QUIET;
    static const struct {
        const char* name;
        int level;
    } kLevels[] = {
        {"quiet", AV_LOG_QUIET},     {"panic", AV_LOG_PANIC},     {"fatal", AV_LOG_FATAL},
        {"error", AV_LOG_ERROR},     {"warning", AV_LOG_WARNING}, {"info", AV_LOG_INFO},
        {"verbose", AV_LOG_VERBOSE}, {"debug", AV_LOG_DEBUG},     {"trace", AV_LOG_TRACE}};
    for (const auto& l : kLevels)
        if (std::strcmp(value, l.name) == 0) return l.level;
    // Not a name, so the whole value must be a number in range: 24 is taken as warning, while 24x
    // stops at the x and gives quiet.
    char* end = nullptr;
    const long number = std::strtol(value, &end, 10);
    if (*end != '\0' || number < AV_LOG_QUIET || number > AV_LOG_TRACE) return AV_LOG_QUIET;
    return static_cast<int>(number);
}

void InstallCodecLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Set before the callback is installed, as the callback reads it without taking the lock.
        threshold = CodecLogLevelFor(std::getenv(kCodecLogVariable));
        // The libraries skip building messages above their level.
        av_log_set_level(threshold);
        av_log_set_callback(EngineLogCallback);
    });
}
