// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/sound/sound_track_renderer.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <numeric>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include "quicktime/codec/av_owners.h"
#include "quicktime/sound/sound_format.h"

namespace {

struct SwrFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
};

// A sample bigger than this is not sound anyone recorded: the table is damaged.
constexpr std::uint32_t kMaxSampleBytes = 16u << 20;
// PCM entries are read together up to this many bytes at a time.
constexpr std::size_t kPcmReadBytes = 64u << 10;
// Silence goes to the resampler in blocks of this many frames, the same buffer each time.
constexpr int kSilenceFrames = 1024;

bool Refuse(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

// A stretch of the span with a single source: consecutive media frames or silence. Lengths are in
// the codec's rate, before the playing rate is applied.
struct Segment {
    std::int64_t first = -1;  // first frame of the media, in the codec's rate; -1 silence
    std::int64_t frames = 0;
};

}  // namespace

struct SoundTrackRenderer::Impl {
    const MediaObject* media = nullptr;
    EditList edits;
    TimeScale movieScale = 600;
    Span span;
    SoundFormat format;
    int codecRate = 0;
    int outRate = 0;
    int outChannels = 2;
    int rateNum = 1, rateDen = 1;  // playing rate, reduced

    AvCodecContextPtr codec;
    AvFramePtr frame;
    AvPacketPtr packet;
    std::unique_ptr<SwrContext, SwrFree> swr;
    AVSampleFormat swrFormat = AV_SAMPLE_FMT_NONE;
    AVChannelLayout swrLayout{};
    int swrRate = 0;

    std::vector<Segment> segments;
    std::size_t segment = 0;
    std::int64_t position = 0;  // frames done in the current segment
    bool positioned = false;    // the decoder continues where the segment is
    bool ended = false;         // no more input: the resampler is drained

    std::size_t nextSample = 0;
    bool decoderDrained = false;
    bool haveFrame = false;
    std::int64_t frameStart = 0;  // of `frame`, in codec frames
    bool continuing = false;      // `frame` follows the one before without a seek
    bool fromStart = false;       // the decoder was started at the media's first sample

    std::vector<float> pending;  // resampled output not yet handed out
    std::size_t pendingAt = 0;   // in floats

    ~Impl() { av_channel_layout_uninit(&swrLayout); }

    std::int64_t FrameAt(TimeValue64 movieTime) const {
        return ConvertTimeScale(movieTime, movieScale, codecRate);
    }

    // Cuts movie time [a, b) into segments. With a movie scale of 600, a 44100 Hz codec, an empty
    // edit of 300 and a sounding one of 600, the span 150 to 1200 gives 11025 frames of silence,
    // 44100 of media and 22050 of silence.
    std::vector<Segment> Build(TimeValue64 a, TimeValue64 b) const {
        std::vector<Segment> out;
        std::vector<Edit> list = edits.edits();
        // Without an edit list the whole media plays once, from its start at normal rate.
        if (list.empty())
            list.push_back(
                {ConvertTimeScale(media->samples.duration(), media->timeScale, movieScale), 0,
                 fixed1});
        TimeValue64 t = 0;
        for (const Edit& e : list) {
            const TimeValue64 s = std::max(a, t), en = std::min(b, t + e.duration);
            if (s < en) {
                Segment seg;
                // The difference of two converted times, not a converted length, so that rounding
                // does not add up from one segment to the next.
                seg.frames = FrameAt(en) - FrameAt(s);
                if (!e.empty())
                    seg.first =
                        ConvertTimeScale(e.mediaTime + MediaAdvance(s - t, e.mediaRate, movieScale,
                                                                    media->timeScale),
                                         media->timeScale, codecRate);
                if (seg.frames > 0) out.push_back(seg);
            }
            t += e.duration;
        }
        // Movie time after the last edit is silent. The maximum covers a span that begins after
        // the track's end.
        if (t < b) out.push_back({-1, FrameAt(b) - FrameAt(std::max(a, t))});
        return out;
    }

    bool OpenCodec(std::string* why) {
        // An id with no decoder, 0 among them, gives null here and is refused two lines on.
        const AVCodec* decoder = avcodec_find_decoder(static_cast<AVCodecID>(format.codecId));
        codec.reset(decoder ? avcodec_alloc_context3(decoder) : nullptr);
        if (!codec) return Refuse(why, "no decoder");
        av_channel_layout_default(&codec->ch_layout, format.channels);
        codec->sample_rate = format.sampleRate;
        codec->bits_per_coded_sample = format.bitsPerSample;
        codec->block_align = format.blockAlign;
        // The codec context frees this buffer itself, so it has to come from libavutil's
        // allocator; the zeroed padding is there because decoders may read a little past the end.
        if (!format.extraData.empty()) {
            codec->extradata = static_cast<std::uint8_t*>(
                av_mallocz(format.extraData.size() + AV_INPUT_BUFFER_PADDING_SIZE));
            if (!codec->extradata) return false;
            std::copy(format.extraData.begin(), format.extraData.end(), codec->extradata);
            codec->extradata_size = static_cast<int>(format.extraData.size());
        }
        if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
            return Refuse(why, "the sound decoder refused the description");
        // Opening may set a rate other than the described one, from the AAC configuration for
        // instance. Segments are built in this rate, so it must be settled before Build runs.
        codecRate = codec->sample_rate > 0 ? codec->sample_rate : format.sampleRate;
        frame.reset(av_frame_alloc());
        packet.reset(av_packet_alloc());
        return frame && packet;
    }

    // (Re)builds the resampler for input in `fmt`/`layout`/`rate`; what the
    // old one still holds is drained first, so nothing is lost between them.
    bool EnsureResampler(AVSampleFormat fmt, const AVChannelLayout& layout, int rate) {
        if (swr && fmt == swrFormat && rate == swrRate &&
            av_channel_layout_compare(&layout, &swrLayout) == 0)
            return true;
        if (swr) Drain();
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, outChannels);
        // The playing rate goes in as a false sample rate. 44100 Hz at double speed is declared as
        // 88200, so two seconds of media fill one second of output; at half speed the output is
        // declared twice as fast instead. Both numbers are halved together until they fit an int,
        // which keeps their ratio but for rounding.
        std::int64_t in = std::int64_t(rate) * rateNum, out = std::int64_t(outRate) * rateDen;
        while (in > INT_MAX || out > INT_MAX) in /= 2, out /= 2;
        SwrContext* s = nullptr;
        const int err =
            swr_alloc_set_opts2(&s, &outLayout, AV_SAMPLE_FMT_FLT, int(out),
                                const_cast<AVChannelLayout*>(&layout), fmt, int(in), 0, nullptr);
        av_channel_layout_uninit(&outLayout);
        swr.reset(s);
        // A failure leaves no resampler behind, so the next call builds one afresh instead of
        // using one that was not initialised.
        if (err < 0 || !s || swr_init(s) < 0) return swr.reset(), false;
        swrFormat = fmt;
        swrRate = rate;
        av_channel_layout_uninit(&swrLayout);
        av_channel_layout_copy(&swrLayout, &layout);
        return true;
    }

    // Appends the converted frames to `pending`. A null input with 0 frames asks the resampler for
    // the tail it still holds.
    void Convert(const std::uint8_t** in, int frames) {
        // This is an upper bound: `pending` grows by it and is cut back below to what was really
        // written.
        const int room = swr_get_out_samples(swr.get(), frames);
        if (room <= 0 && frames > 0) {
            // No output is expected yet, but the input is still handed over for the resampler to
            // keep.
            swr_convert(swr.get(), nullptr, 0, in, frames);
            return;
        }
        const std::size_t at = pending.size();
        pending.resize(at + std::size_t(room) * outChannels);
        std::uint8_t* out = reinterpret_cast<std::uint8_t*>(pending.data() + at);
        const int got = swr_convert(swr.get(), &out, room, in, frames);
        // An error comes back negative and counts as no frames, which leaves `pending` as it was.
        pending.resize(at + std::size_t(std::max(got, 0)) * outChannels);
    }

    void Drain() {
        if (!swr) return;
        // One flush need not empty the resampler, so it is repeated until a round adds nothing;
        // the limit keeps the loop finite.
        for (int i = 0; i < 64; ++i) {
            const std::size_t before = pending.size();
            Convert(nullptr, 0);
            if (pending.size() == before) break;
        }
    }

    // Silence in the resampler's current input form.
    void FeedSilence(std::int64_t frames) {
        // A span can open with silence, before a frame has been decoded. The resampler is then
        // built from what the codec announces, and rebuilt should the decoded frames differ.
        if (!swr && !EnsureResampler(codec->sample_fmt, codec->ch_layout, codecRate)) return;
        std::uint8_t** data = nullptr;
        const int channels = swrLayout.nb_channels;
        if (av_samples_alloc_array_and_samples(&data, nullptr, channels, kSilenceFrames, swrFormat,
                                               0) < 0)
            return;
        av_samples_set_silence(data, 0, kSilenceFrames, channels, swrFormat);
        while (frames > 0) {
            const int n = int(std::min<std::int64_t>(frames, kSilenceFrames));
            Convert(const_cast<const std::uint8_t**>(data), n);
            frames -= n;
        }
        // Two allocations were made, the samples and the array of pointers to them; the samples go
        // first, as they are reached through the array.
        av_freep(&data[0]);
        av_freep(&data);
    }

    // Sends the next packet (a run of PCM entries, or one compressed
    // sample); false at the end of the media or on a damaged sample.
    bool SendPacket() {
        const SampleTable& table = media->samples;
        if (nextSample >= table.count()) return false;
        const Sample first = table[nextSample];
        // A false return makes NextFrame drain the decoder, so a damaged sample ends the sound
        // here and silence follows until the decoder is positioned again.
        if (first.size == 0 || first.size > kMaxSampleBytes) return false;
        std::size_t last = nextSample + 1;
        std::uint64_t bytes = first.size;
        if (format.constantFrameSize) {
            // PCM entries of one run lie back to back, each the same size.
            const std::size_t most = std::max<std::size_t>(1, kPcmReadBytes / first.size);
            // With entries of 4 bytes up to 16384 go into one packet. A single entry is sent even
            // when it exceeds the limit by itself.
            const std::size_t n = std::min(table.BackToBackFrom(nextSample), most);
            last = nextSample + std::max<std::size_t>(n, 1);
            bytes = std::uint64_t(first.size) * (last - nextSample);
            // Only whole PCM frames are sent: with a blockAlign of 4, 10 bytes become 8.
            if (format.blockAlign > 0) bytes -= bytes % std::uint64_t(format.blockAlign);
            if (bytes == 0) return false;
        }
        av_packet_unref(packet.get());
        if (av_new_packet(packet.get(), int(bytes)) < 0) return false;
        const DataSourceRef& source = table.SourceOf(nextSample);
        if (!source || source->Read(first.offset, packet->data, std::size_t(bytes)) != 0)
            return false;
        // Stamped in codec frames rather than media time, so that a decoded frame's start can be
        // compared directly with a segment's position.
        packet->pts = ConvertTimeScale(first.startTime, media->timeScale, codecRate);
        nextSample = last;
        return avcodec_send_packet(codec.get(), packet.get()) >= 0;
    }

    // Makes `frame` the next decoded frame; false when the media is done.
    bool NextFrame() {
        const std::int64_t expected = haveFrame ? frameStart + frame->nb_samples : frameStart;
        if (haveFrame) av_frame_unref(frame.get());
        haveFrame = false;
        for (int guard = 0; guard < 1 << 16; ++guard) {
            const int r = avcodec_receive_frame(codec.get(), frame.get());
            if (r == 0) {
                haveFrame = true;
                // The first frame after a seek begins where its sample does;
                // the others follow it: the sound's own length says where
                // each begins, not a table's times, which containers with a
                // millisecond clock round.
                // The media's first frame begins it, though a decoder
                // (Vorbis) gives nothing for the first packet; one that
                // leaves out its own priming (Opus's pre-skip) begins that
                // much later.
                if (!continuing && fromStart)
                    frameStart = std::max(codec->delay, 0);
                else if (!continuing && frame->pts != AV_NOPTS_VALUE)
                    frameStart = frame->pts;
                else
                    frameStart = expected;
                continuing = true;
                return true;
            }
            if (r != AVERROR(EAGAIN) || decoderDrained) return false;
            if (!SendPacket()) {
                avcodec_send_packet(codec.get(), nullptr);
                decoderDrained = true;
            }
        }
        return false;
    }

    void Position(std::int64_t target) {
        const TimeValue64 mediaTime = ConvertTimeScale(target, codecRate, media->timeScale);
        std::size_t index = media->samples.SampleAtTime(mediaTime);
        // Compressed sound needs the packet before to decode the first one right.
        if (index > 0 && index < media->samples.count() && !format.constantFrameSize) --index;
        avcodec_flush_buffers(codec.get());
        if (haveFrame) av_frame_unref(frame.get());
        haveFrame = false;
        decoderDrained = false;
        nextSample = index;
        frameStart = target;
        continuing = false;
        fromStart = index == 0;
        positioned = true;
    }

    // Feeds the resampler from the current segment, up to `budget` frames.
    void FeedSegment(std::int64_t budget) {
        // Each call does one step: some silence, part of one decoded frame, or just passing over a
        // frame that comes too early. Produce calls again until it has enough.
        const Segment& seg = segments[segment];
        std::int64_t todo = std::min(budget, seg.frames - position);
        if (seg.first < 0) {
            // `position` advances even when no silence could be produced, so the segment still
            // comes to an end.
            FeedSilence(todo);
            position += todo;
            return;
        }
        const std::int64_t target = seg.first + position;
        if (!positioned) Position(target);
        // A frame used only in part stays in `frame` and serves the next call; a new one is
        // decoded once the old one ends at or before the target.
        if (!haveFrame || frameStart + frame->nb_samples <= target) {
            if (!NextFrame()) {  // the media ends inside the segment
                // Silence stands in for the missing media, so the segments after this one keep
                // their place in time.
                FeedSilence(todo);
                position += todo;
                return;
            }
            if (frameStart + frame->nb_samples <= target) return;  // before: next round
        }
        if (frameStart > target) {  // a gap in the media
            const std::int64_t gap = std::min(todo, frameStart - target);
            // The decoded frame is kept; it is used once the position has reached its start.
            FeedSilence(gap);
            position += gap;
            return;
        }
        // Sound that cannot be converted is replaced by silence, so that time still moves on. The
        // channel limit matches the smallest size of `in` below.
        if (frame->ch_layout.nb_channels > 64 ||
            !EnsureResampler(AVSampleFormat(frame->format), frame->ch_layout, frame->sample_rate))
            return FeedSilence(todo), void(position += todo);
        // For a target of 45100 and a frame of 1024 samples starting at 44544, 556 samples are
        // skipped and at most 468 taken.
        const int skip = int(target - frameStart);
        const int take = int(std::min<std::int64_t>(todo, frame->nb_samples - skip));
        const int bytes = av_get_bytes_per_sample(AVSampleFormat(frame->format));
        const bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame->format));
        const int channels = frame->ch_layout.nb_channels;
        const std::uint8_t* in[AV_NUM_DATA_POINTERS > 64 ? AV_NUM_DATA_POINTERS : 64] = {};
        // Planar sound has one pointer per channel, each moved by the skipped samples alone;
        // interleaved sound has one pointer, moved by whole frames. Skipping 100 frames of 16-bit
        // stereo is 200 bytes in each plane, or 400 bytes interleaved.
        if (planar) {
            for (int c = 0; c < channels && c < 64; ++c)
                in[c] = frame->extended_data[c] + std::size_t(skip) * bytes;
        } else {
            in[0] = frame->extended_data[0] + std::size_t(skip) * bytes * channels;
        }
        Convert(in, take);
        position += take;
    }

    // Moves on to the next segment, the loop's start after the last one.
    void Advance() {
        // The media frame after the last one played, or -1 after silence, taken before the index
        // moves or the list is rebuilt.
        const std::int64_t endOfLast =
            segments[segment].first < 0 ? -1 : segments[segment].first + segments[segment].frames;
        ++segment;
        position = 0;
        if (segment >= segments.size()) {
            // A loop with no length is treated as no loop, since it could never yield a frame.
            if (!span.looping || span.end <= span.loopStart) {
                Drain();
                ended = true;
                return;
            }
            // Rebuilt because the first list began at `span.from`, which need not be the loop's
            // start. The resampler is not drained here, so sound runs across the seam without a
            // break.
            segments = Build(span.loopStart, span.end);
            segment = 0;
            if (segments.empty()) {
                Drain();
                ended = true;
                return;
            }
        }
        // A segment that continues the media where the last left off keeps
        // the decoder going.
        positioned = positioned && endOfLast >= 0 && segments[segment].first == endOfLast;
    }

    void Produce(std::size_t frames) {
        // Counts output rather than input, because the resampler holds frames back and its output
        // count depends on the playing rate.
        while (!ended && (pending.size() - pendingAt) / outChannels < frames) {
            if (position >= segments[segment].frames) {
                Advance();
                continue;
            }
            FeedSegment(4096);
        }
    }
};

// Playing backward: the span is cut into pieces from its end down, each
// rendered forward by a renderer of its own and handed out last frame first.
struct SoundTrackRenderer::Backward {
    static constexpr int kPiecesPerSecond = 8;

    const TrackObject* track = nullptr;
    TimeScale movieScale = 600;
    TimeValue64 low = 0;
    TimeValue64 next = 0;  // the end of the piece to render next
    Fixed rate = fixed1;   // its size
    int outRate = 0, outChannels = 0;
    std::vector<float> piece;  // frames in the order they are played
    std::size_t pieceAt = 0;   // in floats
    bool failed = false;

    bool RenderPiece() {
        if (next <= low || failed) return false;
        // At a movie scale of 600 a piece is 75 units: from 100 down to 0 the pieces are 25 to
        // 100, then 0 to 25. The inner maximum keeps a scale below 8 from giving pieces of no
        // length.
        const TimeValue64 begin = std::max(low, next - std::max(1, movieScale / kPiecesPerSecond));
        SoundTrackRenderer forward;
        // The rate is positive here, so this Open takes the forward path and does not nest
        // further.
        if (!forward.Open(*track, movieScale, Span{begin, next, begin, false}, rate, outRate,
                          outChannels, nullptr)) {
            failed = true;
            return false;
        }
        piece.clear();
        pieceAt = 0;
        while (forward.Render(piece, 4096) > 0) {
        }
        // Frames in reverse order, each frame's channels as they were.
        const std::size_t frames = piece.size() / outChannels;
        // `b` is one past the frame to swap, so the middle frame of an odd count stays where it
        // is: A B C becomes C B A after one swap.
        for (std::size_t a = 0, b = frames; a + 1 < b; ++a, --b)
            std::swap_ranges(piece.begin() + a * outChannels, piece.begin() + (a + 1) * outChannels,
                             piece.begin() + (b - 1) * outChannels);
        next = begin;
        return true;
    }

    std::size_t Render(std::vector<float>& out, std::size_t frames) {
        std::size_t done = 0;
        while (done < frames) {
            // A piece may turn out empty; the loop then goes on to the one before it, and ends
            // because `next` falls with each piece rendered.
            if (pieceAt >= piece.size() && !RenderPiece()) break;
            const std::size_t n =
                std::min(frames - done, (piece.size() - pieceAt) / std::size_t(outChannels));
            out.insert(out.end(), piece.begin() + pieceAt,
                       piece.begin() + pieceAt + n * outChannels);
            pieceAt += n * outChannels;
            done += n;
        }
        return done;
    }
};

SoundTrackRenderer::SoundTrackRenderer() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl and Backward are complete types, as the unique_ptr members need to
// destroy them.
SoundTrackRenderer::~SoundTrackRenderer() = default;

bool SoundTrackRenderer::Open(const TrackObject& track, TimeScale movieScale, const Span& span,
                              Fixed rate, int outRate, int outChannels, std::string* why) {
    // The lowest Fixed has no positive counterpart, so it is not negated; it falls through to the
    // check below and is refused there.
    if (rate < 0 && rate != std::numeric_limits<Fixed>::min()) {
        // A first piece tells whether the track can be played at all.
        auto backward = std::make_unique<Backward>();
        backward->track = &track;
        backward->movieScale = movieScale;
        // Backward playing starts at `from` and stops at this time; the span's end and its looping
        // flag are not used. The track is kept by pointer and must outlive the renderer.
        backward->low = std::min(span.loopStart, span.from);
        backward->next = span.from;
        backward->rate = -rate;
        backward->outRate = outRate;
        backward->outChannels = outChannels;
        SoundTrackRenderer probe;
        // The empty span makes the probe run the checks and open the decoder without rendering a
        // frame.
        if (!probe.Open(track, movieScale, Span{0, 0, 0, false}, -rate, outRate, outChannels, why))
            return false;
        backward_ = std::move(backward);
        return true;
    }
    Impl& d = *impl_;
    const MediaObject* media = track.media.get();
    if (!media || media->mediaType != FOUR_CC("soun") || media->samples.empty() ||
        media->timeScale <= 0 || movieScale <= 0 || rate <= 0 || outRate <= 0 || outChannels <= 0)
        return Refuse(why, "not a playable sound track");
    // The first sample's description picks the one decoder used for the whole track.
    const SampleDescription* description =
        media->samples.Description(media->samples[0].descriptionIndex);
    if (!description || !SoundFormatFromDescription(*description, d.format, why)) return false;
    d.media = media;
    d.edits = track.edits;
    d.movieScale = movieScale;
    d.span = span;
    d.outRate = outRate;
    d.outChannels = outChannels;
    // A rate of 1.5 is 98304 over 65536 and reduces to 3 over 2, which keeps the rates given to
    // the resampler small.
    const std::int64_t g = std::gcd(std::int64_t(rate), std::int64_t(fixed1));
    d.rateNum = int(rate / g);
    d.rateDen = int(fixed1 / g);
    if (!d.OpenCodec(why)) return false;
    d.segments = d.Build(span.from, span.end);
    // A span without segments is finished at once; Produce would otherwise index an empty list.
    d.ended = d.segments.empty();
    return true;
}

std::size_t SoundTrackRenderer::Render(std::vector<float>& out, std::size_t frames) {
    if (backward_) return backward_->Render(out, frames);
    Impl& d = *impl_;
    d.Produce(frames);
    const std::size_t have = (d.pending.size() - d.pendingAt) / d.outChannels;
    const std::size_t n = std::min(have, frames);
    out.insert(out.end(), d.pending.begin() + d.pendingAt,
               d.pending.begin() + d.pendingAt + n * d.outChannels);
    d.pendingAt += n * d.outChannels;
    // Consumed output is erased only after more than 65536 floats, so the remainder is not moved
    // on each call.
    if (d.pendingAt > (1u << 16)) {
        d.pending.erase(d.pending.begin(), d.pending.begin() + d.pendingAt);
        d.pendingAt = 0;
    }
    return n;
}

bool SoundTrackRenderer::finished() const {
    if (backward_)
        return backward_->pieceAt >= backward_->piece.size() &&
               (backward_->next <= backward_->low || backward_->failed);
    // Can still be false right after the last frame was handed out: the end is noticed when a
    // later Render asks for more.
    return impl_->ended && impl_->pendingAt >= impl_->pending.size();
}
