// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quicktime/movie/sample_table.h"

// What a sound sample description says about its data, in the terms a
// libavcodec decoder is opened with.
struct SoundFormat {
    int codecId = 0;  // AVCodecID; 0 when the format is not one we decode
    int channels = 0;
    int sampleRate = 0;                   // frames per second, as described
    int bitsPerSample = 0;                // PCM only
    int blockAlign = 0;                   // bytes per frame (PCM) or per packet (IMA 4:1)
    bool constantFrameSize = false;       // PCM: the table holds one entry per frame
    std::vector<std::uint8_t> extraData;  // the decoder configuration (AAC, Opus, FLAC, Vorbis)
};

// Reads a sound description (versions 0, 1 and 2) and maps its format to a
// decoder. False, with `why`, for an entry too short or a format we cannot
// decode.
bool SoundFormatFromDescription(const SampleDescription& description, SoundFormat& out,
                                std::string* why);
