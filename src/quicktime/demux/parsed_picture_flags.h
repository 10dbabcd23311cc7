// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct AVCodecParameters;
struct AVCodecParserContext;
struct AVCodecContext;

// The key flag libavformat gives each picture of a stream whose demuxer
// passes on whole pictures and has them parsed for their headers (Matroska's
// video): libavcodec's parser, run on the same pictures in the same order
// as libavformat runs it, decides; the container's own flag counts only
// where the parser cannot tell. For readers that find the pictures without
// demuxing them and must give what the demuxer gives.
class ParsedPictureFlags {
  public:
    // Null for a codec without a parser, or when it cannot be made.
    static std::unique_ptr<ParsedPictureFlags> Create(const AVCodecParameters& parameters);
    ~ParsedPictureFlags();
    ParsedPictureFlags(const ParsedPictureFlags&) = delete;
    ParsedPictureFlags& operator=(const ParsedPictureFlags&) = delete;

    // The next picture's key flag; false where the parser would change
    // more than that (its bytes, its times from the stream's own timing
    // messages, or the stream's reordering delay), which the caller does
    // not follow.
    [[nodiscard]] bool Next(const std::uint8_t* data, std::size_t size, std::int64_t pts,
                            bool containerKey, bool& key);

  private:
    ParsedPictureFlags() = default;
    AVCodecParserContext* parser_ = nullptr;
    AVCodecContext* context_ = nullptr;
    std::vector<std::uint8_t> padded_;  // the picture with the zeros a packet has after it
};
