// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "quicktime/movie/sample_table.h"

struct AVCodecParameters;

// How a foreign container's sound stream is kept in a QuickTime movie.
struct ForeignSoundFormat {
    FourCharCode format = 0;
    // PCM and the like: the bytes of one audio frame (one sample per frame
    // in the sample table); 0 for compressed sound (one sample per packet).
    std::uint32_t frameBytes = 0;
    std::uint16_t bits = 16;      // the description's sample size
    std::uint32_t lpcmFlags = 0;  // nonzero: an 'lpcm' description of version 2
    // AAC without a configuration of its own: ADTS frames, whose headers
    // are stripped and give the configuration.
    bool adts = false;
};

// The format for the stream: 'sowt', 'twos', 'raw ', 'ulaw', 'alaw' or
// 'lpcm' (for the other PCM layouts and rates past 65535) for uncompressed
// sound, 'mp4a' for AAC, 'Opus', 'fLaC' and 'msVo' (Vorbis) with their
// configuration, otherwise libavformat's QuickTime code for codecs that
// need no configuration ('.mp3', 'ac-3', ...). False for streams a movie
// cannot describe (ADPCM, ...).
bool ForeignSoundFormatOf(const AVCodecParameters& parameters, ForeignSoundFormat& format);

// The sound sample description: version 0 (channels, sample size, rate),
// or version 2 for 'lpcm'; for AAC with an 'esds' holding `aacConfig`
// (the AudioSpecificConfig); for Opus, FLAC and Vorbis with a 'glbl'
// holding the stream's configuration as libavcodec takes it.
SampleDescription ForeignSoundDescription(const AVCodecParameters& parameters,
                                          const ForeignSoundFormat& format,
                                          const std::vector<std::uint8_t>& aacConfig);
