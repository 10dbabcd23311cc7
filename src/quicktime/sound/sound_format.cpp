// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/sound/sound_format.h"

#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "quicktime/codec/esds.h"

namespace {

// Big-endian, without a bounds check: callers make sure that the bytes exist. For example, AC 44
// reads as 44100.
std::uint32_t Get16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) << 8 | b[at + 1];
}
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return Get16(b, at) << 16 | Get16(b, at + 2);
}

// libavformat's tags are little-endian packed: 'twos' is 't' in the low byte.
// Vorbis has no QuickTime code: 'ms' and its WAVE format tag stand for it.
AVCodecID CodecIdFor(FourCharCode format) {
    if (format == FOUR_CC("msVo")) return AV_CODEC_ID_VORBIS;
    const AVCodecTag* const tables[] = {avformat_get_mov_audio_tags(), nullptr};
    return av_codec_get_id(tables, __builtin_bswap32(format));
}

// The extension atoms of a sound entry, those inside a 'wave' atom
// included: AAC's 'esds' and the 'enda' endianness flag live there.
struct SoundExtensions {
    std::vector<std::uint8_t> esds;
    std::vector<std::uint8_t> config;  // the decoder's configuration as libavcodec takes it
    bool littleEndian = false;
};

// Opus's identification header ("OpusHead", little-endian) from the
// MP4 'dOps' atom's payload (the same fields, big-endian, without the
// magic and with version 0).
std::vector<std::uint8_t> OpusHeadFromDops(const std::uint8_t* p, std::size_t size) {
    if (size < 11 || p[0] != 0) return {};
    std::vector<std::uint8_t> head{'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, p[1]};
    head.insert(head.end(), {p[3], p[2]});              // pre-skip
    head.insert(head.end(), {p[7], p[6], p[5], p[4]});  // input sample rate
    head.insert(head.end(), {p[9], p[8]});              // output gain
    head.push_back(p[10]);                              // channel mapping family
    // A mapping table: stream count, coupled count, a byte per channel.
    if (p[10] != 0) {
        const std::size_t table = 2 + std::size_t(p[1]);
        if (size < 11 + table) return {};
        head.insert(head.end(), p + 11, p + 11 + table);
    }
    return head;
}

// FLAC's stream information from the MP4 'dfLa' atom's payload (version
// and flags, then metadata blocks, the stream information first).
std::vector<std::uint8_t> StreamInfoFromDfla(const std::uint8_t* p, std::size_t size) {
    constexpr std::size_t kStreamInfo = 34;
    if (size < 8 + kStreamInfo || (p[4] & 0x7F) != 0) return {};
    const std::size_t length = std::size_t(p[5]) << 16 | std::size_t(p[6]) << 8 | p[7];
    if (length < kStreamInfo || length > size - 8) return {};
    return {p + 8, p + 8 + kStreamInfo};
}

void ScanExtensions(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t end, int depth,
                    SoundExtensions& out) {
    while (at + 8 <= end) {
        std::uint64_t size = Get32(b, at);
        const std::uint32_t type = Get32(b, at + 4);
        if (size < 8 || size > end - at) return;  // not atoms from here on
        const std::size_t payload = at + 8;
        const std::size_t payloadEnd = at + static_cast<std::size_t>(size);
        const std::uint8_t* body = b.data() + payload;
        const std::size_t bodySize = payloadEnd - payload;
        if (type == FOUR_CC("esds") && out.esds.empty())
            out.esds.assign(b.begin() + payload, b.begin() + payloadEnd);
        else if (type == FOUR_CC("glbl") && out.config.empty())
            out.config.assign(body, body + bodySize);
        else if (type == FOUR_CC("dOps") && out.config.empty())
            out.config = OpusHeadFromDops(body, bodySize);
        else if (type == FOUR_CC("dfLa") && out.config.empty())
            out.config = StreamInfoFromDfla(body, bodySize);
        else if (type == FOUR_CC("enda") && payloadEnd - payload >= 2)
            out.littleEndian = Get16(b, payload) != 0;
        else if (type == FOUR_CC("wave") && depth < 2)
            ScanExtensions(b, payload, payloadEnd, depth + 1, out);
        at = payloadEnd;
    }
}

// Linear PCM of a version 2 description: flags say float, big-endian, signed.
AVCodecID LinearPcmCodec(int bits, std::uint32_t flags) {
    // Flags of 6 (2 + 4) with 16 bits give big-endian signed PCM; the signed flag matters only for
    // 8 bits.
    const bool isFloat = flags & 1, bigEndian = flags & 2, isSigned = flags & 4;
    if (isFloat) {
        if (bits == 32) return bigEndian ? AV_CODEC_ID_PCM_F32BE : AV_CODEC_ID_PCM_F32LE;
        if (bits == 64) return bigEndian ? AV_CODEC_ID_PCM_F64BE : AV_CODEC_ID_PCM_F64LE;
        return AV_CODEC_ID_NONE;
    }
    switch (bits) {
        case 8:
            return isSigned ? AV_CODEC_ID_PCM_S8 : AV_CODEC_ID_PCM_U8;
        case 16:
            return bigEndian ? AV_CODEC_ID_PCM_S16BE : AV_CODEC_ID_PCM_S16LE;
        case 24:
            return bigEndian ? AV_CODEC_ID_PCM_S24BE : AV_CODEC_ID_PCM_S24LE;
        case 32:
            return bigEndian ? AV_CODEC_ID_PCM_S32BE : AV_CODEC_ID_PCM_S32LE;
        default:
            return AV_CODEC_ID_NONE;
    }
}

// The QuickTime PCM forms whose width or byte order the entry decides.
AVCodecID AdjustPcm(FourCharCode format, AVCodecID id, int bits, bool littleEndian) {
    // Eight-bit samples have no byte order, so that width is tested before the endianness. The
    // 'in24', 'in32', 'fl32' and 'fl64' codes fix the width themselves, and `bits` is not
    // consulted for them. Other formats, 'lpcm' included, keep the codec they came with.
    switch (format) {
        case FOUR_CC("twos"):
            if (bits == 8) return AV_CODEC_ID_PCM_S8;
            return littleEndian ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_PCM_S16BE;
        case FOUR_CC("sowt"):
            return bits == 8 ? AV_CODEC_ID_PCM_S8 : AV_CODEC_ID_PCM_S16LE;
        case FOUR_CC("in24"):
            return littleEndian ? AV_CODEC_ID_PCM_S24LE : AV_CODEC_ID_PCM_S24BE;
        case FOUR_CC("in32"):
            return littleEndian ? AV_CODEC_ID_PCM_S32LE : AV_CODEC_ID_PCM_S32BE;
        case FOUR_CC("fl32"):
            return littleEndian ? AV_CODEC_ID_PCM_F32LE : AV_CODEC_ID_PCM_F32BE;
        case FOUR_CC("fl64"):
            return littleEndian ? AV_CODEC_ID_PCM_F64LE : AV_CODEC_ID_PCM_F64BE;
        default:
            return id;
    }
}

// Answers false so that a caller can set the reason and return in one statement; `why` may be
// null.
bool Fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

}  // namespace

bool SoundFormatFromDescription(const SampleDescription& description, SoundFormat& out,
                                std::string* why) {
    const std::vector<std::uint8_t>& b = description.bytes;
    out = SoundFormat{};
    if (b.size() < 36) return Fail(why, "sound description too short");
    const int version = static_cast<int>(Get16(b, 16));
    int channels = static_cast<int>(Get16(b, 24));
    int bits = static_cast<int>(Get16(b, 26));
    double rate = Get32(b, 32) / 65536.0;
    std::uint32_t lpcmFlags = 0;
    std::size_t extensions = 36;
    if (version == 1) {
        if (b.size() < 52) return Fail(why, "sound description too short");
        extensions = 52;
    } else if (version == 2) {
        if (b.size() < 72) return Fail(why, "sound description too short");
        std::uint64_t rateBits = std::uint64_t(Get32(b, 40)) << 32 | Get32(b, 44);
        std::memcpy(&rate, &rateBits, sizeof rate);
        channels = static_cast<int>(Get32(b, 48));
        bits = static_cast<int>(Get32(b, 56));
        lpcmFlags = Get32(b, 60);
        extensions = 72;
    } else if (version != 0) {
        return Fail(why, "unknown sound description version");
    }
    if (!(rate >= 1 && rate <= 768000) || channels < 1 || channels > 64)
        return Fail(why, "sound description out of range");

    SoundExtensions ext;
    ScanExtensions(b, extensions, b.size(), 0, ext);

    AVCodecID id = description.format == FOUR_CC("lpcm") ? LinearPcmCodec(bits, lpcmFlags)
                                                         : CodecIdFor(description.format);
    id = AdjustPcm(description.format, id, bits, ext.littleEndian);
    if (id == AV_CODEC_ID_NONE || !avcodec_find_decoder(id))
        return Fail(why, "sound format not supported");

    out.codecId = id;
    out.channels = channels;
    out.sampleRate = static_cast<int>(std::lround(rate));
    const int pcmBits = av_get_bits_per_sample(id);
    if (id == AV_CODEC_ID_ADPCM_IMA_QT) {
        out.blockAlign = 34 * channels;  // 64 frames in 34 bytes per channel
    } else if (pcmBits >= 8) {
        out.bitsPerSample = pcmBits;
        out.blockAlign = pcmBits / 8 * channels;
        out.constantFrameSize = true;
    }
    if (!ext.esds.empty()) DecoderSpecificInfoFromEsds(ext.esds, out.extraData);
    if (out.extraData.empty()) out.extraData = std::move(ext.config);
    // Vorbis cannot start without its headers.
    if (id == AV_CODEC_ID_VORBIS && out.extraData.empty())
        return Fail(why, "Vorbis sound without its headers");
    return true;
}
