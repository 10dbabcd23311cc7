// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
}

#include "quicktime/movie/sample_table.h"

struct AVCodecParameters;

// The QuickTime four-char code the engine's decoders (and other readers of
// the movies it saves) know a codec by, from libavformat's own table; false
// for codecs without one and for those whose QuickTime form is not what a
// foreign container holds ('raw ' is the engine's own RGB layout).
bool ForeignVideoFormat(AVCodecID codec, FourCharCode& format);

// The visual sample description of a stream: its size and depth, the
// codec's name, and its configuration as the extension QuickTime readers
// look for: 'avcC' for H.264 (`avcC`, or the stream's own when it has
// one), 'hvcC' for HEVC in that form, otherwise 'glbl' holding the
// stream's extra data as it is.
SampleDescription ForeignVideoDescription(const AVCodecParameters& parameters, FourCharCode format,
                                          const std::vector<std::uint8_t>& avcC);
