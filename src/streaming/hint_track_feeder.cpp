// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "streaming/hint_track_feeder.h"

#include "quicktime/base/movie_status.h"
#include "streaming/rtp_caps.h"

namespace {

// Packets pushed at each request of the source: enough to keep its queue
// going, few enough that a pause or a seek is not kept waiting.
constexpr int kPacketsPerRequest = 32;

class HintTrackFeeder {
  public:
    HintTrackFeeder(std::shared_ptr<ServedMovie> movie, std::size_t track, GstRTSPStream* stream)
        : movie_(std::move(movie)),
          track_(movie_->tracks[track]),
          reader_(track_, 0),
          periodClock_(std::uint32_t(
              gst_util_uint64_scale(guint64(movie_->durationNs), track_.clock, GST_SECOND))) {
        g_weak_ref_init(&stream_, stream);
        ++*movie_->liveStreams;
    }
    ~HintTrackFeeder() {
        g_weak_ref_clear(&stream_);
        --*movie_->liveStreams;
    }

    const HintTrackInfo& track() const { return track_; }

    void Feed(GstAppSrc* source) {
        std::lock_guard<std::mutex> hold(lock_);
        for (int i = 0; i < kPacketsPerRequest && !ended_; ++i) {
            HintTrackPacket packet;
            OSErr status;
            {
                std::lock_guard<std::mutex> reading(movie_->reading);
                status = reader_.Next(packet);
            }
            if (status == eofErr && movie_->loop && sent_ > 0) {
                StartNextLoop();
                --i;
                continue;
            }
            if (status != noErr) {
                if (status != eofErr && movie_->warn)
                    movie_->warn(movie_->name + ": hint track " + std::to_string(track_.hint->id) +
                                 " cannot be read on (status " + std::to_string(status) +
                                 "); its stream ends there.");
                ended_ = true;
                (void)gst_app_src_end_of_stream(source);
                return;
            }
            Push(source, packet);
        }
    }

    // The start of the sync frame shown at `positionNs`: a seek goes there,
    // so the range the server answers begins where the packets do.
    guint64 SyncStartFor(guint64 positionNs) {
        std::lock_guard<std::mutex> hold(lock_);
        std::lock_guard<std::mutex> reading(movie_->reading);
        const TimeValue64 start = reader_.StartForTime(
            TimeValue64(gst_util_uint64_scale(positionNs, track_.clock, GST_SECOND)));
        return gst_util_uint64_scale(guint64(start), GST_SECOND, track_.clock);
    }

    bool Seek(guint64 positionNs) {
        std::lock_guard<std::mutex> hold(lock_);
        if (movie_->loop) return positionNs == 0;
        {
            std::lock_guard<std::mutex> reading(movie_->reading);
            (void)reader_.SeekTo(
                TimeValue64(gst_util_uint64_scale(positionNs, track_.clock, GST_SECOND)));
        }
        floorNs_ = positionNs;
        ended_ = false;
        return true;
    }

  private:
    void StartNextLoop() {
        std::lock_guard<std::mutex> reading(movie_->reading);
        (void)reader_.SeekTo(0);
        ++loops_;
        timestampShift_ += periodClock_;
        sequenceShift_ = std::uint16_t(lastSequence_ + 1 - firstSequence_);
        resequence_ = true;
    }

    // The SSRC the server's session for the stream announces; its session
    // exists once the media is prepared, before the first packet is asked.
    std::uint32_t Ssrc() {
        if (!ssrcKnown_) {
            if (auto* stream = static_cast<GstRTSPStream*>(g_weak_ref_get(&stream_))) {
                guint ssrc = 0;
                gst_rtsp_stream_get_ssrc(stream, &ssrc);
                g_object_unref(stream);
                ssrc_ = ssrc;
                ssrcKnown_ = true;
            }
        }
        return ssrc_;
    }

    void Push(GstAppSrc* source, HintTrackPacket& packet) {
        if (sent_ == 0) firstSequence_ = packet.sequence;
        std::vector<std::uint8_t>& b = packet.bytes;
        const std::uint32_t ssrc = Ssrc();
        b[8] = std::uint8_t(ssrc >> 24);
        b[9] = std::uint8_t(ssrc >> 16);
        b[10] = std::uint8_t(ssrc >> 8);
        b[11] = std::uint8_t(ssrc);
        if (resequence_) {
            // A loop goes on from the last packet: timestamps and sequence
            // numbers keep rising, as a receiver expects of one stream.
            const std::uint16_t sequence = std::uint16_t(packet.sequence + sequenceShift_);
            const std::uint32_t stamp = packet.rtpTime + timestampShift_;
            b[2] = std::uint8_t(sequence >> 8);
            b[3] = std::uint8_t(sequence);
            b[4] = std::uint8_t(stamp >> 24);
            b[5] = std::uint8_t(stamp >> 16);
            b[6] = std::uint8_t(stamp >> 8);
            b[7] = std::uint8_t(stamp);
            packet.sequence = sequence;
        }
        lastSequence_ = packet.sequence;
        ++sent_;
        GstBuffer* buffer = gst_buffer_new_memdup(b.data(), b.size());
        TimeValue64 time = packet.transmissionTime;
        if (packet.transmissionTime == packet.sampleTime && packet.packetsInSample > 1)
            time += packet.sampleDuration * TimeValue64(packet.indexInSample) /
                    TimeValue64(2 * packet.packetsInSample);
        guint64 at = gst_util_uint64_scale(guint64(time), GST_SECOND, track_.clock) +
                     guint64(loops_) * guint64(movie_->durationNs);
        // After a seek the packets from the sync sample before the time
        // asked go at once: the server drops what comes before its segment.
        if (at < floorNs_) at = floorNs_;
        GST_BUFFER_PTS(buffer) = at;
        GST_BUFFER_DTS(buffer) = at;
        // Each packet lasts to its sample's end, so the end of the stream
        // (and the RTCP BYE that tells a client) comes when the last frame
        // has had its time, not as soon as its last packet is out.
        const guint64 end =
            gst_util_uint64_scale(guint64(packet.sampleTime + packet.sampleDuration), GST_SECOND,
                                  track_.clock) +
            guint64(loops_) * guint64(movie_->durationNs);
        GST_BUFFER_DURATION(buffer) = end > at ? end - at : 0;
        (void)gst_app_src_push_buffer(source, buffer);
    }

    std::shared_ptr<ServedMovie> movie_;
    const HintTrackInfo track_;
    GWeakRef stream_;
    std::uint32_t ssrc_ = 0;
    bool ssrcKnown_ = false;
    std::mutex lock_;
    HintPacketReader reader_;
    guint64 floorNs_ = 0;
    bool ended_ = false;
    std::uint64_t sent_ = 0;
    std::uint64_t loops_ = 0;
    std::uint32_t periodClock_ = 0;
    std::uint32_t timestampShift_ = 0;
    std::uint16_t sequenceShift_ = 0;
    std::uint16_t firstSequence_ = 0;
    std::uint16_t lastSequence_ = 0;
    bool resequence_ = false;
};

void NeedData(GstAppSrc* source, guint, gpointer feeder) {
    static_cast<HintTrackFeeder*>(feeder)->Feed(source);
}

gboolean SeekData(GstAppSrc*, guint64 offset, gpointer feeder) {
    return static_cast<HintTrackFeeder*>(feeder)->Seek(offset);
}

void DeleteFeeder(gpointer feeder) { delete static_cast<HintTrackFeeder*>(feeder); }

// A seek to a time moves back to the start of the sync frame shown then,
// as a demuxer's key-unit seek does: the segment, the Range of PLAY's
// answer and the RTP-Info's timestamp then agree with the first packet.
GstPadProbeReturn SnapSeekToSyncFrame(GstPad*, GstPadProbeInfo* info, gpointer feeder) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (!event || GST_EVENT_TYPE(event) != GST_EVENT_SEEK) return GST_PAD_PROBE_OK;
    gdouble rate = 1;
    GstFormat format = GST_FORMAT_UNDEFINED;
    GstSeekFlags flags = GST_SEEK_FLAG_NONE;
    GstSeekType startType = GST_SEEK_TYPE_NONE, stopType = GST_SEEK_TYPE_NONE;
    gint64 start = 0, stop = 0;
    gst_event_parse_seek(event, &rate, &format, &flags, &startType, &start, &stopType, &stop);
    if (format != GST_FORMAT_TIME || startType != GST_SEEK_TYPE_SET || start <= 0 || rate <= 0)
        return GST_PAD_PROBE_OK;
    const gint64 snapped =
        gint64(static_cast<HintTrackFeeder*>(feeder)->SyncStartFor(guint64(start)));
    if (snapped == start) return GST_PAD_PROBE_OK;
    GstEvent* moved = gst_event_new_seek(rate, format, flags, startType, snapped, stopType, stop);
    gst_event_set_seqnum(moved, gst_event_get_seqnum(event));
    gst_event_unref(event);
    GST_PAD_PROBE_INFO_DATA(info) = moved;
    return GST_PAD_PROBE_OK;
}

}  // namespace

void AttachHintTrackFeeder(GstAppSrc* source, const std::shared_ptr<ServedMovie>& movie,
                           std::size_t trackIndex, GstRTSPStream* stream) {
    auto* feeder = new HintTrackFeeder(movie, trackIndex, stream);
    const HintTrackInfo& track = feeder->track();
    if (GstCaps* caps = RtpCapsFromSdp(track.sdp, track.payloadType)) {
        gst_app_src_set_caps(source, caps);
        gst_caps_unref(caps);
    }
    g_object_set(source, "format", GST_FORMAT_TIME, "is-live", FALSE, "max-bytes",
                 guint64(4u << 20), nullptr);
    if (movie->loop) {
        gst_app_src_set_stream_type(source, GST_APP_STREAM_TYPE_STREAM);
    } else {
        gst_app_src_set_stream_type(source, GST_APP_STREAM_TYPE_SEEKABLE);
        gst_app_src_set_duration(source, GstClockTime(movie->durationNs));
    }
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = NeedData;
    callbacks.seek_data = SeekData;
    if (!movie->loop) {
        GstPad* pad = gst_element_get_static_pad(GST_ELEMENT(source), "src");
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, SnapSeekToSyncFrame, feeder,
                          nullptr);
        gst_object_unref(pad);
    }
    gst_app_src_set_callbacks(source, &callbacks, feeder, DeleteFeeder);
}
