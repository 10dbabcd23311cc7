// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "quicktime/base/service_status.h"
#include "quicktime/movie/sample_table.h"

// A libavcodec video decoder for one sample description: its codec found
// from the four-char code through libavformat's QuickTime tag table, its
// extra data from the description's extensions ('avcC', 'hvcC', 'esds',
// 'glbl'). Samples go in in decode order with their presentation times;
// pictures come out in presentation order with theirs.
class AvVideoDecoder {
  public:
    // The most frames decoded at once (large pictures): pictures come out
    // up to this many samples less one after their own.
    static constexpr int kMostFrameThreads = 8;

    // -8961 when no decoder handles the description's format.
    [[nodiscard]] static OSErr Create(const SampleDescription& description,
                                      std::unique_ptr<AvVideoDecoder>& decoder);
    ~AvVideoDecoder();
    AvVideoDecoder(const AvVideoDecoder&) = delete;
    AvVideoDecoder& operator=(const AvVideoDecoder&) = delete;

    // Feeds one sample. A damaged sample answers -8969; the decoder stays
    // usable.
    [[nodiscard]] OSErr Send(const std::uint8_t* data, std::size_t size, std::int64_t pts,
                             bool sync);
    // Asks for the pictures still held back (the end of the samples); after
    // it, Flush before sending again.
    [[nodiscard]] OSErr SendEnd();
    // The next picture when one is ready (`got`), with its presentation time.
    [[nodiscard]] OSErr Receive(bool& got, std::int64_t& pts);
    // Whether the last picture received is one decoding can start from
    // (an IDR or recovery point, an intra picture).
    bool LastPictureIsKey() const;
    // Drops everything held, for a seek.
    void Flush();

    // The last picture received, as 32-bit RGB (QImage::Format_RGB32, what
    // windows draw from), in its colour matrix and range as the file gives
    // them. The picture's memory is used again for a later picture once
    // nobody holds the picture any more.
    [[nodiscard]] OSErr ConvertLastPicture(QImage& image);
    // The last picture's size; empty before the first.
    QSize LastPictureSize() const;
    // Converts the last picture once, straight into `destination` with its
    // top left at `at`, when the destination allows it (HoldsPaddedPicture
    // in padded_picture.h): `converted` says whether it did. The
    // destination's pixels outside the picture are kept.
    [[nodiscard]] OSErr ConvertLastPictureInto(QImage& destination, QPoint at, bool& converted);

  private:
    struct Impl;
    // Makes the scaler for the last picture's size and format, in its
    // colours.
    [[nodiscard]] OSErr PrepareScaler();
    // Converts the last picture into rows of `stride` bytes at `pixels`
    // (`size` bytes from there are writable).
    [[nodiscard]] OSErr ConvertInto(std::uint8_t* pixels, int stride, std::size_t size);
    explicit AvVideoDecoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The decoder's codec name for a four-char code ("h264"); empty when none.
const char* AvDecoderNameFor(FourCharCode format);
