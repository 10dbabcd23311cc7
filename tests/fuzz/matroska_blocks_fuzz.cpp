// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The Matroska block walker on hostile bytes: it ends, with or without the
// file, never reads or reports a frame outside the file, and gives frames
// in the order they lie. The whole reader is run on the same bytes, so
// the walker's frames also meet the sample tables they become.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "quicktime/demux/foreign_movie.h"
#include "quicktime/demux/matroska_blocks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto source = std::make_shared<MemoryDataSource>(std::vector<std::uint8_t>(data, data + size));
    std::uint64_t last = 0;
    bool tracksSeen = false;
    (void)WalkMatroskaBlocks(
        *source,
        [&](const std::vector<MatroskaTrackInfo>& tracks) {
            if (tracksSeen || tracks.size() > size) std::abort();
            tracksSeen = true;
            return true;
        },
        [&](const MatroskaFrame& frame) {
            if (!tracksSeen || frame.offset < last || frame.offset > size ||
                frame.size > size - frame.offset)
                std::abort();
            last = frame.offset;
            return true;
        });
    std::unique_ptr<MovieObject> movie;
    if (IsForeignMovieFile(source)) (void)ReadForeignMovie(source, movie);
    return 0;
}
