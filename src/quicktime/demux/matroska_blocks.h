// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "quicktime/movie/data_source.h"

// A Matroska or WebM file's frames found from its element headers alone:
// the walker reads the EBML header, the first Segment's level-one element
// headers, the Info and the Tracks, every Cluster's Timecode and block
// headers (with a BlockGroup's BlockDuration), and steps over each block's
// data without reading it. Laced blocks (Xiph,
// EBML and fixed-size lacing) give a frame per lace.
//
// It reads only what it is sure of: an element of unknown size (other than
// the Segment), an element that runs past its parent or the file, an
// element it does not know where only known ones belong, a block of a
// track the Tracks do not list, inconsistent lace sizes, a file cut short
// or with bytes after its Segment, an Info after the Tracks or a second
// one -- any of these ends the walk with false, and the caller reads the
// file another way.

struct MatroskaTrackInfo {
    std::uint64_t number = 0;
    std::uint64_t type = 0;             // 1 video, 2 sound, 0x11 subtitles, ...
    bool encoded = false;               // ContentEncodings: the stored bytes are not the frame's
    bool timeScaled = false;            // a TrackTimecodeScale other than 1
    std::uint64_t codecDelay = 0;       // nanoseconds
    std::uint64_t defaultDuration = 0;  // nanoseconds; 0 when not given
    // The Segment's TimecodeScale (nanoseconds a block time counts), from
    // an Info read before the Tracks; 0 when there was none or it said 0.
    std::uint64_t timecodeScale = 0;
};

struct MatroskaFrame {
    static constexpr std::int64_t kNoTime = INT64_MIN;
    std::uint64_t track = 0;
    // The block's time (cluster time plus the block's own) for its first
    // lace; kNoTime for the later laces and where the cluster has no time.
    std::int64_t time = kNoTime;
    std::uint64_t offset = 0;  // of the frame's bytes in the file
    std::uint32_t size = 0;
    bool key = false;  // a SimpleBlock's key flag; a BlockGroup without ReferenceBlock
    unsigned lace = 0;
    unsigned laces = 1;          // of the block
    std::uint64_t duration = 0;  // a BlockGroup's BlockDuration; 0 when it has none
};

// Calls `onTracks` once with the Tracks (before any frame; it returns false
// to stop), then `onFrame` with each frame in file order (false stops the
// walk). True when the whole Segment was walked and neither callback
// stopped it.
[[nodiscard]] bool WalkMatroskaBlocks(
    const DataSource& source,
    const std::function<bool(const std::vector<MatroskaTrackInfo>&)>& onTracks,
    const std::function<bool(const MatroskaFrame&)>& onFrame);
