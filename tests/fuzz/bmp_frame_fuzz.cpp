// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the fast bitmap path of the image importer, as an
// image file chosen for import would reach it.

#include <cstdint>
#include <vector>

#include "quicktime/codec/bmp_frames.h"
#include "quicktime/movie/raw_video.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    BmpLayout layout;
    if (ParseUncompressed24BitBmp(data, size, layout) != BmpParse::kReady) return 0;
    // A ready layout's rows lie inside the input, so its frame is no larger
    // than the input allows.
    std::vector<std::uint8_t> frame(RawVideoFrameBytes(layout.width, layout.height));
    BmpToRawVideo(data, layout, frame.data());
    return 0;
}
