// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "quicktime/demux/packet_times.h"

struct AVCodecParameters;
struct AVCodecParserContext;
struct AVCodecContext;

// The order in which pictures are shown, for containers that give only
// decode times (AVI) of codecs that reorder them, read by libavcodec's
// parsers. H.264: each picture's order count, which starts again at every
// IDR picture; within such a run pictures are shown by count. MPEG-1, -2
// and -4 Part 2: a B-picture is shown as it is decoded, an I- or
// P-picture when the next one of those is decoded.
class PictureOrder {
  public:
    // Null for other codecs, or when the parser cannot be made.
    static std::unique_ptr<PictureOrder> Create(const AVCodecParameters& parameters);
    ~PictureOrder();
    PictureOrder(const PictureOrder&) = delete;
    PictureOrder& operator=(const PictureOrder&) = delete;

    // One packet (one whole picture), in decode order.
    void Add(const std::uint8_t* data, std::size_t size);

    // Gives each packet the decode time of the packet whose place it takes
    // in showing order as its presentation time, when some packets lack
    // one (AVI's demuxer gives B-pictures theirs and the others none).
    // False (nothing changed) when all have one, when a decode time is
    // missing, or when not every packet was added here.
    bool AssignPresentationTimes(std::vector<PacketTime>& packets) const;

  private:
    PictureOrder() = default;
    std::vector<std::size_t> ShowingOrder() const;

    bool byOrderCount_ = false;  // H.264
    AVCodecParserContext* parser_ = nullptr;
    AVCodecContext* context_ = nullptr;
    std::vector<int> orderCount_;  // H.264: picture order count
    std::vector<bool> startsRun_;  // H.264: the count starts again here
    std::vector<bool> bPicture_;   // MPEG: shown as decoded
};
