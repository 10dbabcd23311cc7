// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/demux/foreign_description.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "quicktime/movie/raw_video.h"

namespace {

// Finds a codec's four-char code and builds the sample description that carries it.
// ForeignVideoDescription patches a raw-video entry, appends at most one extension and writes the
// total size last. Numbers go in big-endian over bytes that must already exist.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

void AppendExtension(std::vector<std::uint8_t>& b, FourCharCode type, const std::uint8_t* payload,
                     std::size_t size) {
    // The size field counts its own 8-byte header: a 40-byte payload is stored as 48.
    const std::size_t at = b.size();
    b.resize(at + 8);
    Put32(b, at, static_cast<std::uint32_t>(size + 8));
    Put32(b, at + 4, type);
    b.insert(b.end(), payload, payload + size);
}

}  // namespace

bool ForeignVideoFormat(AVCodecID codec, FourCharCode& format) {
    if (codec == AV_CODEC_ID_NONE || codec == AV_CODEC_ID_RAWVIDEO) return false;
    const AVCodecTag* const tables[] = {avformat_get_mov_video_tags(), nullptr};
    const unsigned tag = av_codec_get_tag(tables, codec);
    // The decoder finds its codec from the code again: both ways must agree.
    if (tag == 0 || av_codec_get_id(tables, tag) != codec || !avcodec_find_decoder(codec))
        return false;
    // libavformat keeps the first letter in the lowest byte; swapped, 'avc1' goes from 0x31637661
    // to 0x61766331. The output is written only on success.
    format = __builtin_bswap32(tag);
    return true;
}

SampleDescription ForeignVideoDescription(const AVCodecParameters& parameters, FourCharCode format,
                                          const std::vector<std::uint8_t>& avcC) {
    // The 86-byte visual entry of 'raw ' frames of that size, given the
    // codec's code and name.
    std::vector<std::uint8_t> b =
        MakeRawVideoDescription(parameters.width, parameters.height).bytes;
    Put32(b, 4, format);
    const char* name = avcodec_get_name(parameters.codec_id);
    const std::size_t length = std::min<std::size_t>(std::strlen(name), 31);
    // The name is a counted string in a 32-byte field: a length byte, then at most 31 characters.
    // Clearing it first leaves nothing of the raw entry's name behind a shorter one.
    std::fill(b.begin() + 50, b.begin() + 82, 0);
    b[50] = static_cast<std::uint8_t>(length);
    std::memcpy(&b[51], name, length);

    const std::uint8_t* extra = parameters.extradata;
    // A negative size becomes 0 here, as the cast would turn it into a huge one.
    const auto extraSize = static_cast<std::size_t>(std::max(parameters.extradata_size, 0));
    if (parameters.codec_id == AV_CODEC_ID_H264) {
        if (!avcC.empty())
            AppendExtension(b, FOUR_CC("avcC"), avcC.data(), avcC.size());
        else if (extraSize > 0)
            AppendExtension(b, FOUR_CC("avcC"), extra, extraSize);
    } else if (parameters.codec_id == AV_CODEC_ID_HEVC && extraSize > 0 && extra[0] == 1) {
        // HEVC extra data that does not start with 1 falls through to 'glbl'.
        AppendExtension(b, FOUR_CC("hvcC"), extra, extraSize);
    } else if (extraSize > 0) {
        AppendExtension(b, FOUR_CC("glbl"), extra, extraSize);
    }
    // Must follow the appends: 86 bytes plus a 48-byte extension give 134.
    Put32(b, 0, static_cast<std::uint32_t>(b.size()));
    return SampleDescriptionFromBytes(std::move(b), true);
}
