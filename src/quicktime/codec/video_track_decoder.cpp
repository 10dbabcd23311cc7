// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/codec/video_track_decoder.h"

#include <algorithm>

#include "quicktime/codec/av_video_decoder.h"
#include "quicktime/codec/raw_frames.h"
#include "quicktime/movie/raw_video.h"

// Finds which sample is on screen at a media time and gets its picture, reusing earlier work where
// it can. PreparePictureAt picks the sample and, unless its picture is at hand, decodes it: raw
// samples into cached_, other formats through DecodeWithCodec, which chooses a starting sample and
// lets Feed run the decoder until the picture comes out. DrawPreparedInto and PreparedPicture
// deliver what the last prepare made ready, so they must come after it. cachedSample_ and
// decodedSample_ tell whose picture cached_ and the decoder hold, with SIZE_MAX for none.
static_assert(VideoTrackDecoder::kSamplesPastTarget >= 16 + AvVideoDecoder::kMostFrameThreads - 1,
              "the pictures a decoder holds back come out before a draw gives up");

namespace {

TimeValue64 PresentationTime(const Sample& s) { return s.startTime + s.compositionOffset; }

}  // namespace

VideoTrackDecoder::VideoTrackDecoder() = default;
VideoTrackDecoder::~VideoTrackDecoder() = default;

// The table must not be empty: count() - 1 would wrap around. PreparePictureAt checks that first.
std::size_t VideoTrackDecoder::SampleShownAt(const SampleTable& samples, TimeValue64 mediaTime) {
    // Samples are only ever appended, so the index grows with the table.
    if (indexedCount_ != samples.count()) {
        reordered_ = false;
        for (std::size_t i = 0; i < samples.count() && !reordered_; ++i)
            reordered_ = samples[i].compositionOffset != 0;
        presentation_.clear();
        if (reordered_) {
            presentation_.reserve(samples.count());
            for (std::size_t i = 0; i < samples.count(); ++i)
                presentation_.emplace_back(PresentationTime(samples[i]), i);
            // Pairs sort by time, then by sample number, so of samples with equal times the later
            // one is shown.
            std::sort(presentation_.begin(), presentation_.end());
        }
        indexedCount_ = samples.count();
    }
    // Without offsets, decode order is presentation order and the table's own lookup will do;
    // times past the end give the last sample.
    if (!reordered_) {
        if (mediaTime < 0) return 0;
        const std::size_t index = samples.SampleAtTime(mediaTime);
        return index < samples.count() ? index : samples.count() - 1;
    }
    // SIZE_MAX places the search after every entry of that same time. With entries (0, 0), (10, 2)
    // and (20, 1), times 10 and 15 both stop at (20, 1), and the entry before it gives sample 2.
    auto it = std::upper_bound(presentation_.begin(), presentation_.end(),
                               std::pair(mediaTime, SIZE_MAX));
    return it == presentation_.begin() ? presentation_.front().second : std::prev(it)->second;
}

OSErr VideoTrackDecoder::PictureAt(const MediaObject& media, TimeValue64 mediaTime,
                                   QImage& picture) {
    QSize size;
    if (OSErr err = PreparePictureAt(media, mediaTime, size); err != noErr) return err;
    return PreparedPicture(picture);
}

OSErr VideoTrackDecoder::PreparePictureAt(const MediaObject& media, TimeValue64 mediaTime,
                                          QSize& size) {
    // Cleared first, so that after a failure the two drawing calls answer paramErr instead of
    // giving the picture prepared before.
    preparedSample_ = SIZE_MAX;
    const SampleTable& samples = media.samples;
    if (samples.empty()) return invalidMedia;
    const std::size_t index = SampleShownAt(samples, mediaTime);
    if (index == cachedSample_ && !cached_.isNull()) {
        size = cached_.size();
    } else if (index == decodedSample_ && decoder_) {
        size = decoder_->LastPictureSize();
    } else {
        const SampleDescription* description = samples.Description(samples[index].descriptionIndex);
        if (description == nullptr) return badImageDescription;
        if (description->format == kRawVideoFormat) {
            QImage picture;
            // Decoded into a local picture: an error leaves the cached one and its sample number
            // matched.
            if (OSErr err = DecodeRaw(samples, index, picture); err != noErr) return err;
            cachedSample_ = index;
            cached_ = picture;
            size = picture.size();
        } else {
            if (OSErr err = DecodeWithCodec(samples, index); err != noErr) return err;
            size = decoder_->LastPictureSize();
        }
    }
    preparedSample_ = index;
    return noErr;
}

// noErr with `drawn` still false tells the caller to fetch the picture through PreparedPicture and
// draw it itself.
OSErr VideoTrackDecoder::DrawPreparedInto(QImage& destination, QPoint at, bool& drawn) {
    drawn = false;
    if (preparedSample_ == SIZE_MAX) return paramErr;
    // A picture at hand is drawn from; only the decoder's own is converted.
    if (preparedSample_ == cachedSample_ && !cached_.isNull()) return noErr;
    if (preparedSample_ != decodedSample_ || !decoder_) return paramErr;
    return decoder_->ConvertLastPictureInto(destination, at, drawn);
}

OSErr VideoTrackDecoder::PreparedPicture(QImage& picture) {
    if (preparedSample_ == SIZE_MAX) return paramErr;
    if (preparedSample_ == cachedSample_ && !cached_.isNull()) {
        picture = cached_;
        return noErr;
    }
    if (preparedSample_ != decodedSample_ || !decoder_) return paramErr;
    QImage converted;
    if (OSErr err = decoder_->ConvertLastPicture(converted); err != noErr) return err;
    // Kept so that drawing this sample again needs no conversion. QImage shares its pixels, so
    // holding it twice copies none.
    cachedSample_ = preparedSample_;
    cached_ = converted;
    picture = std::move(converted);
    return noErr;
}

// The description is followed without a check, as PreparePictureAt has already found it. A depth
// of 0 is read as 24.
OSErr VideoTrackDecoder::DecodeRaw(const SampleTable& samples, std::size_t index, QImage& picture) {
    const SampleDescription& d = *samples.Description(samples[index].descriptionIndex);
    if (OSErr err = samples.ReadSample(index, buffer_); err != noErr) return err;
    return RawVideoToImage(buffer_.data(), buffer_.size(), d.width, d.height,
                           d.depth == 0 ? 24 : d.depth, picture);
}

// Say the table marks 0 and 30, notKeys_ holds 30 and keys_ holds 12. For index 45 the table gives
// 30, which is passed over for 0; then 12, the nearest found key frame, is later than 0 and wins.
// Sample 0 is taken even when it is known to be no key frame, as nothing comes before it.
std::size_t VideoTrackDecoder::StartFor(const SampleTable& samples, std::size_t index) const {
    std::size_t sync = samples.SyncSampleAtOrBefore(index);
    while (sync > 0 && notKeys_.count(sync) != 0) sync = samples.SyncSampleAtOrBefore(sync - 1);
    auto found = keys_.upper_bound(index);
    if (found != keys_.begin() && *std::prev(found) > sync) sync = *std::prev(found);
    return sync;
}

// The time is the link back to the sample, since pictures do not come out in the order samples go
// in. A time that matches no sample in flight teaches nothing.
void VideoTrackDecoder::Learn(std::int64_t pts, bool key) {
    const auto fed = inFlight_.find(pts);
    if (fed != inFlight_.end()) {
        if (key)
            keys_.insert(fed->second);
        else
            notKeys_.insert(fed->second);
    }
    // Pictures come out in presentation order: those before are done.
    inFlight_.erase(inFlight_.begin(), inFlight_.upper_bound(pts));
}

// Starts a new run: the flush lets a drained decoder take samples again, and the times of the old
// run must not count in the new one. keys_ and notKeys_ stay, as they describe the samples and not
// the run.
void VideoTrackDecoder::Restart(std::size_t syncIndex) {
    decoder_->Flush();
    inFlight_.clear();
    firstFed_ = syncIndex;
    nextToFeed_ = syncIndex;
    active_ = true;
    drained_ = false;
    haveOutput_ = false;
}

OSErr VideoTrackDecoder::DecodeWithCodec(const SampleTable& samples, std::size_t index) {
    const std::uint16_t descriptionIndex = samples[index].descriptionIndex;
    if (!decoder_ || decoderDescription_ != descriptionIndex) {
        // A decoder is made for one sample description. decodedSample_ goes with it, because the
        // picture it names is lost.
        decoder_.reset();
        decodedSample_ = SIZE_MAX;
        active_ = false;
        if (OSErr err = AvVideoDecoder::Create(*samples.Description(descriptionIndex), decoder_);
            err != noErr)
            return err;
        decoderDescription_ = descriptionIndex;
        keys_.clear();
        notKeys_.clear();
    }
    const TimeValue64 wanted = PresentationTime(samples[index]);
    std::size_t sync = StartFor(samples, index);
    // A picture shown before the sync sample that precedes it in decode
    // order (an open group, as MPEG-4 Part 2 B-frames make) refers to the
    // group before: start from that group's sync sample.
    while (sync > 0 && wanted < PresentationTime(samples[sync])) sync = StartFor(samples, sync - 1);
    // Go on from where the decoder stands when the wanted picture is still
    // ahead of it in this run; otherwise start again from the sync sample.
    const bool goOn = active_ && sync >= firstFed_ && sync <= nextToFeed_ &&
                      (!haveOutput_ || wanted > lastOutputTime_);
    // With firstFed_ 0, nextToFeed_ 12 and the last picture at 900, a picture at 1000 whose sync
    // sample is 0 goes on. One at 800 has already gone by, and one whose sync sample is 30 is
    // reached by starting there, without feeding 12 to 29.
    if (!goOn) Restart(sync);
    const OSErr err = Feed(samples, index);
    // Whatever went wrong leaves the decoder in a state of its own: the
    // next call starts again from a sync sample.
    if (err != noErr) active_ = false;
    return err;
}

// Each round does one thing: take a picture, feed one sample, or end the stream. Receiving comes
// first, so samples go in only when no picture is waiting.
OSErr VideoTrackDecoder::Feed(const SampleTable& samples, std::size_t index) {
    const std::uint16_t descriptionIndex = samples[index].descriptionIndex;
    const TimeValue64 wanted = PresentationTime(samples[index]);
    // The limit is exclusive: for index 10 it is 35, so sample 34 is the last one fed, or the
    // table's last if that comes sooner.
    const std::size_t feedLimit = std::min(samples.count(), index + 1 + kSamplesPastTarget);
    for (;;) {
        bool got = false;
        std::int64_t pts = 0;
        if (OSErr err = decoder_->Receive(got, pts); err != noErr) return err;
        if (got) {
            Learn(pts, decoder_->LastPictureIsKey());
            haveOutput_ = true;
            lastOutputTime_ = pts;
            // The picture just received has replaced the decoder's last one, so the old number no
            // longer holds.
            decodedSample_ = SIZE_MAX;
            // Earlier pictures are passed over. The first at or after the wanted time is taken for
            // the sample, even when its own time is later.
            if (pts < wanted) continue;
            decodedSample_ = index;
            return noErr;
        }
        // A drained decoder takes no more samples until it is flushed.
        if (!drained_ && nextToFeed_ < feedLimit &&
            samples[nextToFeed_].descriptionIndex == descriptionIndex) {
            const std::size_t feed = nextToFeed_++;
            if (OSErr err = samples.ReadSample(feed, buffer_); err != noErr) return err;
            ++samplesDecoded_;
            inFlight_.emplace(PresentationTime(samples[feed]), feed);
            // A damaged sample is left out; the pictures after it may
            // still decode.
            (void)decoder_->Send(buffer_.data(), buffer_.size(), PresentationTime(samples[feed]),
                                 samples.IsSync(feed));
            continue;
        }
        // No more samples may go in for this picture, so the stream is ended to bring out those
        // the decoder still holds back.
        if (!drained_) {
            drained_ = true;
            if (OSErr err = decoder_->SendEnd(); err != noErr) return err;
            continue;
        }
        return codecBadDataErr;
    }
}
