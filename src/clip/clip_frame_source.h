// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "clip/clip_reader.h"
#include "quicktime/movie/data_source.h"

// The frames of an open clip as the bytes of 'raw ' movie samples, made on
// demand from the clip's records: frame n (from 0) lies at n x frameBytes().
// A movie whose samples refer to it is built with no copy of the frames on
// disk; writing the movie reads each frame from the clip once.
class ClipFrameSource final : public DataSource {
  public:
    // Takes over the clip's stream. `frames` is how many whole frames it
    // holds.
    ClipFrameSource(ClipStream stream, const ClipHeader& header, std::uint32_t frames);

    [[nodiscard]] OSErr Read(std::uint64_t offset, void* out, std::size_t size) const override;
    std::uint64_t Size() const override { return std::uint64_t{frames_} * frameBytes_; }

    // 24 or 32, as the engine stores frames of the clip's width.
    int depth() const { return depth_; }
    std::size_t frameBytes() const { return frameBytes_; }
    // Why the last read failed, in words for the person.
    const std::string& problem() const { return problem_; }

  private:
    // Frames n to n + count - 1 (from 0) into `out`, back to back.
    [[nodiscard]] bool MakeFrames(std::uint32_t n, std::uint32_t count, std::uint8_t* out) const;

    mutable ClipStream stream_;
    ClipHeader header_;
    std::uint32_t frames_;
    int depth_;
    std::size_t frameBytes_;
    mutable std::vector<std::uint8_t> pixels_;  // records' pixels as read
    mutable std::vector<std::uint8_t> frame_;   // a frame read in part
    mutable std::int64_t framed_ = -1;          // which frame `frame_` holds
    mutable std::string problem_;
};

// The encoded 'raw ' bytes of one frame's 5-6-5 pixels at `depth` (24: R, G,
// B, rows padded to even; 32: 255, R, G, B), each channel widened by
// shifting left as in the frame bitmaps.
void EncodeRawVideoFrame(const ClipHeader& header, const std::uint8_t* pixels, int depth,
                         std::uint8_t* out);
