// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "quicktime/base/service_status.h"
#include "quicktime/movie/movie_model.h"

class AvVideoDecoder;

// The pictures of one video media, by media time. 'raw ' samples are
// decoded here; every other format through libavcodec, from the sync
// sample at or before the one wanted. The decoder and its place are kept
// between calls: asking for the following frames (playing, stepping)
// feeds only the samples in between, and asking for the same frame again
// decodes nothing. A frame that does not come out within
// kSamplesPastTarget samples past its own (a damaged stream) is given up:
// the call answers its error and the next one starts afresh, so a damaged
// movie never costs the rest of its media on every draw.
//
// Where the sample table marks no key frames (or marks the wrong ones), the
// pictures the decoder finds to be key frames are kept by sample: a step
// back starts from the nearest one before, not from the first sample.
class VideoTrackDecoder {
  public:
    // More than any decoder holds pictures back: H.264 reorders at most 16,
    // and frame threads hold back one picture less than there are threads.
    static constexpr std::size_t kSamplesPastTarget = 24;

    VideoTrackDecoder();
    ~VideoTrackDecoder();
    VideoTrackDecoder(const VideoTrackDecoder&) = delete;
    VideoTrackDecoder& operator=(const VideoTrackDecoder&) = delete;

    // The picture shown at `mediaTime` (the sample whose presentation span
    // holds it; before the first, the first). -8961 when no decoder takes
    // the sample's format, -8969 when its bytes cannot be decoded, the data
    // source's error when they cannot be read.
    [[nodiscard]] OSErr PictureAt(const MediaObject& media, TimeValue64 mediaTime, QImage& picture);

    // Drawing without a picture of its own: PreparePictureAt decodes the
    // picture shown at `mediaTime` (errors as PictureAt's) and gives its
    // size; DrawPreparedInto then converts it once, straight into
    // `destination` with its top left at `at`, when the destination allows
    // that (`drawn`); otherwise PreparedPicture gives it as a picture to
    // draw. Both answer -50 when nothing is prepared.
    [[nodiscard]] OSErr PreparePictureAt(const MediaObject& media, TimeValue64 mediaTime,
                                         QSize& size);
    [[nodiscard]] OSErr DrawPreparedInto(QImage& destination, QPoint at, bool& drawn);
    [[nodiscard]] OSErr PreparedPicture(QImage& picture);

    // How many samples went into libavcodec so far (to show that the cache
    // works).
    std::uint64_t samplesDecoded() const { return samplesDecoded_; }

  private:
    std::size_t SampleShownAt(const SampleTable& samples, TimeValue64 mediaTime);
    [[nodiscard]] OSErr DecodeRaw(const SampleTable& samples, std::size_t index, QImage& picture);
    [[nodiscard]] OSErr DecodeWithCodec(const SampleTable& samples, std::size_t index);
    void Restart(std::size_t syncIndex);
    // The sample to start decoding from for sample `index`: the nearest
    // before it that the table marks or the decoder found to be a key frame.
    std::size_t StartFor(const SampleTable& samples, std::size_t index) const;
    // What the decoder said of the picture shown at `pts` just received.
    void Learn(std::int64_t pts, bool key);
    [[nodiscard]] OSErr Feed(const SampleTable& samples, std::size_t index);

    // Samples in presentation order, when composition offsets reorder them.
    std::vector<std::pair<TimeValue64, std::size_t>> presentation_;
    std::size_t indexedCount_ = 0;
    bool reordered_ = false;

    std::unique_ptr<AvVideoDecoder> decoder_;
    std::uint16_t decoderDescription_ = 0;
    std::size_t firstFed_ = 0;  // the sync sample the decoder started from
    std::size_t nextToFeed_ = 0;
    bool active_ = false;
    bool drained_ = false;
    TimeValue64 lastOutputTime_ = 0;
    bool haveOutput_ = false;

    // Samples fed in this run, by presentation time, until their picture
    // comes out.
    std::map<TimeValue64, std::size_t> inFlight_;
    // Samples found to be key frames, and those the table marks that are
    // none.
    std::set<std::size_t> keys_;
    std::set<std::size_t> notKeys_;

    // The sample whose picture the decoder holds as its last one.
    std::size_t decodedSample_ = SIZE_MAX;
    // The sample PreparePictureAt made ready last.
    std::size_t preparedSample_ = SIZE_MAX;
    // The last picture converted or decoded from 'raw ', by sample.
    std::size_t cachedSample_ = SIZE_MAX;
    QImage cached_;

    std::vector<std::uint8_t> buffer_;
    std::uint64_t samplesDecoded_ = 0;
};
