// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/raw_sample_rows.h"

#include "quicktime/base/movie_status.h"
#include "quicktime/movie/raw_video.h"

namespace {

// Hands an encoder the pictures of a 'raw ' media as RGB rows without building an image. Takes
// vets the descriptions and the display order once, and Read, called for one sample at a time,
// relies on that check for nonzero sizes and for a depth of 24 or 32, where a stored 0 counts as
// 24. The rows point into a buffer of the object, so they hold only until the next Read.
int DepthOf(const SampleDescription& d) { return d.depth == 0 ? 24 : d.depth; }

}  // namespace

bool RawSampleRows::Takes(const MediaObject& media, int width, int height) {
    const std::vector<SampleDescription>& all = media.samples.descriptions();
    if (all.empty() || width <= 0 || height <= 0) return false;
    for (const SampleDescription& d : all)
        if (d.format != kRawVideoFormat || d.width != width || d.height != height ||
            (DepthOf(d) != 24 && DepthOf(d) != 32))
            return false;
    // Samples shown out of their order are the decoder's to place.
    const SampleTable& samples = media.samples;
    for (std::size_t i = 0; i < samples.count(); ++i)
        if (samples[i].compositionOffset != 0) return false;
    return true;
}

OSErr RawSampleRows::Read(const MediaObject& media, std::size_t index) {
    const SampleTable& samples = media.samples;
    if (index >= samples.count()) return paramErr;
    const SampleDescription* d = samples.Description(samples[index].descriptionIndex);
    if (d == nullptr) return badImageDescription;
    if (OSErr err = samples.ReadSample(index, sample_); err != noErr) return err;
    const auto w = static_cast<std::size_t>(d->width), h = static_cast<std::size_t>(d->height);
    const std::size_t size = sample_.size();
    if (DepthOf(*d) == 24) {
        // Rows padded to an even byte count, unless the sample holds
        // exactly unpadded ones: the decoder's reading of 'raw '.
        const std::size_t rowBytes = size == 3 * w * h ? 3 * w : RawVideoRowBytes(d->width);
        // Dividing asks for h whole rows. At 5 x 2, 30 bytes are read as unpadded 15-byte rows; 31
        // bytes are taken as 16-byte rows, hold only one and are refused.
        if (size / rowBytes < h) return codecBadDataErr;
        rows_ = sample_.data();
        stride_ = static_cast<int>(rowBytes);
        return noErr;
    }
    if (size / (4 * w) < h) return codecBadDataErr;
    rgb_.resize(3 * w * h);
    const std::uint8_t* in = sample_.data();
    std::uint8_t* out = rgb_.data();
    // Each 32-bit pixel has its alpha byte first, so the colours are bytes 1 to 3.
    for (std::size_t i = 0; i < w * h; ++i, in += 4, out += 3) {
        out[0] = in[1];
        out[1] = in[2];
        out[2] = in[3];
    }
    rows_ = rgb_.data();
    stride_ = static_cast<int>(3 * w);
    return noErr;
}
