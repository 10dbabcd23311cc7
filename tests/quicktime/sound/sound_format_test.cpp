// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Sound descriptions as files hold them, mapped to decoders.

#include "quicktime/sound/sound_format.h"

#include <gtest/gtest.h>

#include <cstring>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace {

// Builds QuickTime sound descriptions byte by byte, high byte first, and checks the decoder,
// channels, rate and block size that SoundFormatFromDescription reads from them, or that it
// refuses them. The writers index into a zeroed buffer that must already be long enough, as they
// never grow it. The short 36-byte form comes from one shared builder, while the version 2 test
// lays out its own 72 bytes.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v >> 8);
    b[at + 1] = std::uint8_t(v);
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, v >> 16);
    Put16(b, at + 2, v & 0xffff);
}

SampleDescription Version0(const char* format, int channels, int bits, int rate) {
    std::vector<std::uint8_t> b(36, 0);
    Put32(b, 0, 36);
    std::memcpy(&b[4], format, 4);
    Put16(b, 14, 1);
    Put16(b, 24, channels);
    Put16(b, 26, bits);
    // The rate is 16.16 fixed point with the whole number in the upper half, so 22050 is stored as
    // 0x56220000. The cast to unsigned comes before the shift because 44100 << 16 would not fit a
    // signed int.
    Put32(b, 32, std::uint32_t(rate) << 16);
    return SampleDescriptionFromBytes(b, false);
}

TEST(SoundFormat, QuickTimeFormsMapToDecoders) {
    struct Case {
        const char* format;
        int bits;
        int codec;
        int blockAlign;
    } cases[] = {
        {"twos", 16, AV_CODEC_ID_PCM_S16BE, 4},     {"twos", 8, AV_CODEC_ID_PCM_S8, 2},
        {"sowt", 16, AV_CODEC_ID_PCM_S16LE, 4},     {"raw ", 8, AV_CODEC_ID_PCM_U8, 2},
        {"in24", 24, AV_CODEC_ID_PCM_S24BE, 6},     {"fl32", 32, AV_CODEC_ID_PCM_F32BE, 8},
        {"ulaw", 8, AV_CODEC_ID_PCM_MULAW, 2},      {"alaw", 8, AV_CODEC_ID_PCM_ALAW, 2},
        {"ima4", 16, AV_CODEC_ID_ADPCM_IMA_QT, 68}, {".mp3", 16, AV_CODEC_ID_MP3, 0},
    };
    // The block size covers both channels: 'in24' gives 3 bytes × 2 = 6, and 'ima4' gives 34-byte
    // packets × 2 = 68. MP3 has no fixed block, hence 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        SoundFormat f;
        ASSERT_TRUE(SoundFormatFromDescription(Version0(c.format, 2, c.bits, 22050), f, nullptr));
        EXPECT_EQ(f.codecId, c.codec);
        EXPECT_EQ(f.channels, 2);
        EXPECT_EQ(f.sampleRate, 22050);
        EXPECT_EQ(f.blockAlign, c.blockAlign);
    }
}

TEST(SoundFormat, Version2LinearPcmReadsItsFlags) {
    std::vector<std::uint8_t> b(72, 0);
    Put32(b, 0, 72);
    std::memcpy(&b[4], "lpcm", 4);
    Put16(b, 14, 1);
    Put16(b, 16, 2);
    const double rate = 96000;
    std::uint64_t bits;
    // The rate is a 64-bit float here. Copying its bits into an integer lets the two writes below
    // store the high half first, whatever the host's byte order.
    std::memcpy(&bits, &rate, 8);
    Put32(b, 40, std::uint32_t(bits >> 32));
    Put32(b, 44, std::uint32_t(bits));
    Put32(b, 48, 6);   // channels
    Put32(b, 56, 24);  // bits per channel
    Put32(b, 60, 4);   // signed integer, little-endian
    SoundFormat f;
    ASSERT_TRUE(SoundFormatFromDescription(SampleDescriptionFromBytes(b, false), f, nullptr));
    EXPECT_EQ(f.codecId, AV_CODEC_ID_PCM_S24LE);
    EXPECT_EQ(f.channels, 6);
    EXPECT_EQ(f.sampleRate, 96000);
}

TEST(SoundFormat, DamagedDescriptionsAreRefused) {
    std::string why;
    SoundFormat f;
    SampleDescription shortOne = Version0("twos", 2, 16, 44100);
    // Thirty bytes end before the rate at offset 32, while the size field still claims 36.
    shortOne.bytes.resize(30);
    EXPECT_FALSE(SoundFormatFromDescription(shortOne, f, &why));
    EXPECT_FALSE(SoundFormatFromDescription(Version0("twos", 0, 16, 44100), f, &why));
    EXPECT_FALSE(SoundFormatFromDescription(Version0("twos", 2, 16, 0), f, &why));
    EXPECT_FALSE(SoundFormatFromDescription(Version0("zzzz", 2, 16, 44100), f, &why));
    EXPECT_FALSE(why.empty());
}

}  // namespace
