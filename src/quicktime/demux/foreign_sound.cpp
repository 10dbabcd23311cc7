// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/demux/foreign_sound.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Core Audio's format flags, as 'lpcm' descriptions carry them.
constexpr std::uint32_t kFloat = 1, kBigEndian = 2, kSigned = 4, kPacked = 8;

struct PcmLayout {
    AVCodecID codec;
    FourCharCode format;  // the version 0 code; 0 when only 'lpcm' holds it
    std::uint16_t bits;
    std::uint32_t flags;
};

constexpr PcmLayout kPcm[] = {
    {AV_CODEC_ID_PCM_S16LE, FOUR_CC("sowt"), 16, kSigned | kPacked},
    {AV_CODEC_ID_PCM_S16BE, FOUR_CC("twos"), 16, kSigned | kPacked | kBigEndian},
    {AV_CODEC_ID_PCM_U8, FOUR_CC("raw "), 8, kPacked | kBigEndian},
    {AV_CODEC_ID_PCM_S8, FOUR_CC("twos"), 8, kSigned | kPacked | kBigEndian},
    {AV_CODEC_ID_PCM_S24LE, 0, 24, kSigned | kPacked},
    {AV_CODEC_ID_PCM_S24BE, 0, 24, kSigned | kPacked | kBigEndian},
    {AV_CODEC_ID_PCM_S32LE, 0, 32, kSigned | kPacked},
    {AV_CODEC_ID_PCM_S32BE, 0, 32, kSigned | kPacked | kBigEndian},
    {AV_CODEC_ID_PCM_F32LE, 0, 32, kFloat | kPacked},
    {AV_CODEC_ID_PCM_F32BE, 0, 32, kFloat | kPacked | kBigEndian},
    {AV_CODEC_ID_PCM_F64LE, 0, 64, kFloat | kPacked},
    {AV_CODEC_ID_PCM_F64BE, 0, 64, kFloat | kPacked | kBigEndian},
    // Companded: a byte per sample, no 'lpcm' form.
    {AV_CODEC_ID_PCM_MULAW, FOUR_CC("ulaw"), 16, 0},
    {AV_CODEC_ID_PCM_ALAW, FOUR_CC("alaw"), 16, 0},
};

// Codecs whose configuration (Opus's identification header, FLAC's stream
// information, Vorbis's three headers) travels whole in a 'glbl' extension,
// as libavformat's QuickTime reader takes it. Vorbis has no QuickTime code
// of its own: 'ms' and its WAVE format tag, as libavformat reads it.
struct ConfiguredCodec {
    AVCodecID codec;
    FourCharCode format;
};

constexpr ConfiguredCodec kConfigured[] = {
    {AV_CODEC_ID_OPUS, FOUR_CC("Opus")},
    {AV_CODEC_ID_FLAC, FOUR_CC("fLaC")},
    {AV_CODEC_ID_VORBIS, FOUR_CC("msVo")},
};

// More than any of them configures with (Vorbis's headers hold its code
// books: a few kilobytes).
constexpr int kMostConfigBytes = 1 << 20;

const ConfiguredCodec* ConfiguredCodecOf(AVCodecID codec) {
    for (const ConfiguredCodec& c : kConfigured)
        if (c.codec == codec) return &c;
    return nullptr;
}

void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, v >> 16);
    Put16(b, at + 2, v & 0xFFFF);
}

// An MPEG-4 descriptor: its tag, its length in the 4-byte form, the payload.
void AppendDescriptor(std::vector<std::uint8_t>& b, std::uint8_t tag,
                      const std::vector<std::uint8_t>& payload) {
    const std::size_t n = payload.size();
    b.insert(b.end(), {tag, static_cast<std::uint8_t>(0x80 | (n >> 21 & 0x7F)),
                       static_cast<std::uint8_t>(0x80 | (n >> 14 & 0x7F)),
                       static_cast<std::uint8_t>(0x80 | (n >> 7 & 0x7F)),
                       static_cast<std::uint8_t>(n & 0x7F)});
    b.insert(b.end(), payload.begin(), payload.end());
}

// The 'esds' atom of an AAC stream.
std::vector<std::uint8_t> EsdsAtom(const std::vector<std::uint8_t>& config, std::int64_t bitRate) {
    std::vector<std::uint8_t> info;
    AppendDescriptor(info, 0x05, config);
    const auto rate = static_cast<std::uint32_t>(bitRate > 0 && bitRate < INT32_MAX ? bitRate : 0);
    // MPEG-4 audio, an audio stream; buffer size unknown.
    std::vector<std::uint8_t> decoder{0x40, 0x15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put32(decoder, 5, rate);
    Put32(decoder, 9, rate);
    decoder.insert(decoder.end(), info.begin(), info.end());
    std::vector<std::uint8_t> es{0, 1, 0};  // ES id 1, no flags
    AppendDescriptor(es, 0x04, decoder);
    AppendDescriptor(es, 0x06, {0x02});  // the one SL configuration MP4 files use
    std::vector<std::uint8_t> atom(12, 0);
    AppendDescriptor(atom, 0x03, es);
    Put32(atom, 0, static_cast<std::uint32_t>(atom.size()));
    Put32(atom, 4, FOUR_CC("esds"));
    return atom;
}

}  // namespace

bool ForeignSoundFormatOf(const AVCodecParameters& par, ForeignSoundFormat& f) {
    const int channels = par.ch_layout.nb_channels;
    if (channels < 1 || channels > 64 || par.sample_rate <= 0) return false;
    f = ForeignSoundFormat{};
    for (const PcmLayout& pcm : kPcm) {
        if (pcm.codec != par.codec_id) continue;
        const bool wide = par.sample_rate > 0xFFFF;
        if (pcm.flags == 0 && wide) return false;
        f.format = pcm.format != 0 && !wide ? pcm.format : FOUR_CC("lpcm");
        f.bits = pcm.bits;
        f.lpcmFlags = f.format == FOUR_CC("lpcm") ? pcm.flags : 0;
        f.frameBytes = static_cast<std::uint32_t>(channels * (pcm.flags == 0 ? 1 : pcm.bits / 8));
        return true;
    }
    if (const ConfiguredCodec* c = ConfiguredCodecOf(par.codec_id)) {
        // Without its configuration the stream cannot be decoded; a version 0
        // description holds rates up to 65535.
        if (par.extradata_size <= 0 || par.extradata_size > kMostConfigBytes ||
            par.sample_rate > 0xFFFF || !avcodec_find_decoder(par.codec_id))
            return false;
        f.format = c->format;
        return true;
    }
    // Other codecs that code a fixed number of bits per sample (ADPCM and
    // the like) need layouts of their own.
    if (av_get_bits_per_sample(par.codec_id) != 0 || par.sample_rate > 0xFFFF) return false;
    const AVCodecTag* const tables[] = {avformat_get_mov_audio_tags(), nullptr};
    const unsigned tag = av_codec_get_tag(tables, par.codec_id);
    if (tag == 0 || av_codec_get_id(tables, tag) != par.codec_id ||
        !avcodec_find_decoder(par.codec_id))
        return false;
    f.format = __builtin_bswap32(tag);
    if (par.codec_id == AV_CODEC_ID_AAC) {
        f.adts = par.extradata_size <= 0;
        return true;
    }
    // MPEG audio and AC-3 say all in each frame (what AVI adds is its own
    // wave header's); a configuration of another kind has nowhere to go.
    switch (par.codec_id) {
        case AV_CODEC_ID_MP1:
        case AV_CODEC_ID_MP2:
        case AV_CODEC_ID_MP3:
        case AV_CODEC_ID_AC3:
        case AV_CODEC_ID_EAC3:
            return true;
        default:
            return par.extradata_size <= 0;
    }
}

SampleDescription ForeignSoundDescription(const AVCodecParameters& par, const ForeignSoundFormat& f,
                                          const std::vector<std::uint8_t>& aacConfig) {
    const auto channels = static_cast<std::uint32_t>(par.ch_layout.nb_channels);
    const auto rate = static_cast<std::uint32_t>(par.sample_rate);
    std::vector<std::uint8_t> b(f.lpcmFlags != 0 ? 72 : 36, 0);
    Put32(b, 4, f.format);
    Put16(b, 14, 1);  // data reference
    if (f.lpcmFlags != 0) {
        Put16(b, 16, 2);  // version
        Put16(b, 24, 3);
        Put16(b, 26, 16);
        Put16(b, 28, 0xFFFE);
        Put32(b, 32, 0x00010000);
        Put32(b, 36, 72);  // the structure's size
        const double exactRate = rate;
        std::uint64_t bits = 0;
        std::memcpy(&bits, &exactRate, sizeof bits);
        Put32(b, 40, static_cast<std::uint32_t>(bits >> 32));
        Put32(b, 44, static_cast<std::uint32_t>(bits));
        Put32(b, 48, channels);
        Put32(b, 52, 0x7F000000);
        Put32(b, 56, f.bits);
        Put32(b, 60, f.lpcmFlags);
        Put32(b, 64, f.frameBytes);
        Put32(b, 68, 1);  // frames per packet
    } else {
        Put16(b, 24, channels);
        Put16(b, 26, f.bits);
        Put32(b, 32, rate << 16);
    }
    if (par.codec_id == AV_CODEC_ID_AAC) {
        const std::vector<std::uint8_t> esds = EsdsAtom(aacConfig, par.bit_rate);
        b.insert(b.end(), esds.begin(), esds.end());
    } else if (ConfiguredCodecOf(par.codec_id) != nullptr && par.extradata_size > 0) {
        const auto size = static_cast<std::uint32_t>(par.extradata_size);
        const std::size_t at = b.size();
        b.resize(at + 8);
        Put32(b, at, 8 + size);
        Put32(b, at + 4, FOUR_CC("glbl"));
        b.insert(b.end(), par.extradata, par.extradata + size);
    }
    Put32(b, 0, static_cast<std::uint32_t>(b.size()));
    return SampleDescriptionFromBytes(std::move(b), false);
}
