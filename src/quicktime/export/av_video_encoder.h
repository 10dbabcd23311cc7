// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quicktime/base/service_status.h"

struct AVCodecParameters;

// The video codecs the exporters write.
enum class VideoCodec { kH264, kMotionJpeg, kPhotoJpeg, kPng, kBmp };

struct VideoEncoderSettings {
    VideoCodec codec = VideoCodec::kH264;
    int width = 0;
    int height = 0;
    int timeScale = 600;            // pts units per second
    int frameRate = 15;             // nominal frames per second (rate control, GOP)
    int crf = 23;                   // H.264: constant rate factor (0 lossless ... 51)
    std::string preset = "medium";  // H.264 speed
    int jpegQuality = 3;            // JPEG: qscale 2 (best) ... 31
    bool globalHeader = false;      // codec configuration apart from the frames
    bool noBFrames = false;         // H.264: decode order is presentation order
};

// One coded frame.
struct EncodedFrame {
    std::vector<std::uint8_t> bytes;
    std::int64_t pts = 0;
    std::int64_t dts = 0;
    bool key = false;
};

// A libavcodec video encoder: RGB pictures in, coded frames out, in order.
// Frames are converted to the codec's pixel format with libswscale (PNG
// takes the RGB bytes as they are). Every size is coded as it is, odd ones
// included: H.264 in 4:4:4 when the width or height is odd (its frame
// cropping counts whole chroma samples), JPEG and PNG at any size. It
// holds at most the encoder's own lookahead (and a frame per thread of
// encoders that code frames in threads), so a long export stays in bounded
// memory.
class AvVideoEncoder {
  public:
    // -8961 when the encoder is missing, -8960 when it refuses the settings.
    [[nodiscard]] static OSErr Create(const VideoEncoderSettings& settings,
                                      std::unique_ptr<AvVideoEncoder>& encoder);
    ~AvVideoEncoder();
    AvVideoEncoder(const AvVideoEncoder&) = delete;
    AvVideoEncoder& operator=(const AvVideoEncoder&) = delete;

    // Sends one picture (any QImage format; scaled to the encoder's size
    // when it differs) with its presentation time.
    [[nodiscard]] OSErr Send(const QImage& picture, std::int64_t pts);
    // Sends a picture of 24-bit RGB rows, `stride` bytes apart: copied as
    // they are for PNG and BMP of the same size, else converted as Send does.
    [[nodiscard]] OSErr SendRgbRows(const std::uint8_t* rows, int stride, int width, int height,
                                    std::int64_t pts);
    // Asks for the frames still held back.
    [[nodiscard]] OSErr SendEnd();
    // The next coded frame when one is ready.
    [[nodiscard]] OSErr Receive(bool& got, EncodedFrame& frame);

    // The codec's configuration (H.264: SPS and PPS, as libx264 gives
    // them: Annex B start codes) when globalHeader was asked.
    std::vector<std::uint8_t> ExtraData() const;
    // For a muxer's stream.
    [[nodiscard]] OSErr FillParameters(AVCodecParameters* parameters) const;

  private:
    struct Impl;
    explicit AvVideoEncoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
