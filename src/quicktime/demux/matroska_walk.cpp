// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/demux/matroska_walk.h"

#include <algorithm>
#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "quicktime/demux/byte_window.h"
#include "quicktime/demux/matroska_blocks.h"
#include "quicktime/demux/parsed_picture_flags.h"

namespace {

struct WalkedTrack {
    std::uint64_t number = 0;
    StreamPackets* stream = nullptr;
    std::int64_t delay = 0;  // CodecDelay in the stream's time base
    // Video: a frame's duration where its block gives none (DefaultDuration
    // in block time units, 0 when unknown), and its key flags.
    std::int64_t defaultDuration = 0;
    std::unique_ptr<ParsedPictureFlags> flags;
};

// The demuxer makes a stream of each track in the order of the Tracks (its
// streams past them are attachments): the chosen streams' tracks when
// every track stands at its stream's place with its kind, and none keeps
// its bytes in another form or its times in another scale.
bool MatchTracks(const AVFormatContext* fc, const std::vector<MatroskaTrackInfo>& tracks,
                 std::vector<StreamPackets>& streams, std::vector<WalkedTrack>& byTrack) {
    if (tracks.size() > fc->nb_streams) return false;
    for (unsigned i = 0; i < fc->nb_streams; ++i) {
        const AVStream* st = fc->streams[i];
        const AVMediaType type = st->codecpar->codec_type;
        if (i >= tracks.size()) {
            if (type != AVMEDIA_TYPE_ATTACHMENT && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
                return false;
            continue;
        }
        const std::uint64_t kind = tracks[i].type;
        if ((kind == 1) != (type == AVMEDIA_TYPE_VIDEO) ||
            (kind == 2) != (type == AVMEDIA_TYPE_AUDIO) ||
            (kind == 0x11) != (type == AVMEDIA_TYPE_SUBTITLE))
            return false;
    }
    for (StreamPackets& s : streams) {
        const auto index = static_cast<std::size_t>(s.stream->index);
        if (index >= tracks.size()) return false;
        const MatroskaTrackInfo& t = tracks[index];
        if (t.encoded || t.timeScaled || t.codecDelay > INT64_MAX) return false;
        // The demuxer gives times less the codec's delay, in the stream's units.
        const std::int64_t delay = av_rescale_q(static_cast<std::int64_t>(t.codecDelay),
                                                AVRational{1, 1000000000}, s.stream->time_base);
        WalkedTrack walked{t.number, &s, delay, 0, nullptr};
        if (!s.sound) {
            // Block times count the Segment's scale, and so does the
            // stream's time base.
            AVRational scale{0, 1};
            if (t.timecodeScale == 0 || t.timecodeScale > INT32_MAX ||
                !av_reduce(&scale.num, &scale.den, static_cast<std::int64_t>(t.timecodeScale),
                           1000000000, INT32_MAX) ||
                av_cmp_q(scale, s.stream->time_base) != 0)
                return false;
            if (t.defaultDuration <= INT64_MAX)
                walked.defaultDuration =
                    static_cast<std::int64_t>(t.defaultDuration / t.timecodeScale);
            walked.flags = ParsedPictureFlags::Create(*s.stream->codecpar);
            if (!walked.flags) return false;
        }
        byTrack.push_back(std::move(walked));
    }
    return true;
}

// Block times past 2^53 lose their last units on their way through the
// demuxer's floating-point scaling; such files are demuxed.
constexpr std::int64_t kExactBlockTime = std::int64_t(1) << 53;

bool AddWalkedSound(const MatroskaFrame& frame, std::int64_t delay, StreamPackets& s) {
    if (s.firstTime == PacketTime::kNone) {
        if (frame.time == MatroskaFrame::kNoTime || frame.time > kExactBlockTime ||
            frame.time < INT64_MIN / 2 + delay)
            return false;
        s.firstTime = frame.time - delay;
    }
    const std::uint32_t frameBytes = s.soundFormat.frameBytes;
    if (frameBytes > 0) {
        const std::uint32_t count = frame.size / frameBytes;
        if (count == 0) return true;
        s.locations.push_back(SampleLocation{false, frame.offset, count * frameBytes});
        s.frames.push_back(count);
        return true;
    }
    const int frames = av_get_audio_frame_duration2(s.stream->codecpar, int(frame.size));
    if (frames <= 0 || frame.size > INT32_MAX) return false;
    s.locations.push_back(SampleLocation{false, frame.offset, frame.size});
    s.frames.push_back(static_cast<std::uint32_t>(frames));
    return true;
}

// A picture as the demuxer gives it with libavformat's header parsing: its
// block time as presentation and decode time (a stream that does not
// reorder), its block's duration or the track's default, and the key flag
// the parser gives it. False for anything the walk does not follow: laces,
// a picture without a time or duration, times that go back.
bool AddWalkedPicture(const MatroskaFrame& frame, WalkedTrack& track, ByteWindow& bytes) {
    StreamPackets& s = *track.stream;
    if (frame.size == 0 || frame.laces != 1 || frame.time == MatroskaFrame::kNoTime ||
        frame.time > kExactBlockTime || frame.time < INT64_MIN / 2 + track.delay ||
        frame.duration > std::uint64_t(INT64_MAX))
        return false;
    const std::int64_t pts = frame.time - track.delay;
    const std::int64_t duration =
        frame.duration != 0 ? static_cast<std::int64_t>(frame.duration) : track.defaultDuration;
    if (duration <= 0 || (!s.times.empty() && pts < s.times.back().pts)) return false;
    const std::uint8_t* data = bytes.At(frame.offset, frame.size);
    bool key = false;
    if (data == nullptr || !track.flags->Next(data, frame.size, pts, frame.key, key)) return false;
    PacketTime t;
    t.pts = t.dts = pts;
    t.duration = duration;
    s.times.push_back(t);
    s.locations.push_back(SampleLocation{false, frame.offset, frame.size});
    s.sync.push_back(key);
    return true;
}

// Whether the stream's frames can be found from Matroska's block headers
// as the demuxer would give them: sound it passes on unparsed and
// unchanged, whose frames each say how many audio frames they hold; H.264
// stored with lengths (as in MPEG-4 files) in a stream that does not
// reorder its pictures, whose key flags come from the bytes of each
// picture through the same parser libavformat runs.
bool WalkableStream(const StreamPackets& s) {
    const AVCodecParameters& par = *s.stream->codecpar;
    if (s.sound)
        // The Matroska demuxer passes AAC on as stored and has libavformat
        // parse every other sound codec that has a parser; PCM has none.
        return !s.soundFormat.adts &&
               (par.codec_id == AV_CODEC_ID_AAC || av_stream_get_parser(s.stream) == nullptr);
    return par.codec_id == AV_CODEC_ID_H264 && !s.annexB && par.video_delay == 0 &&
           av_stream_get_parser(s.stream) != nullptr;
}

}  // namespace

bool WalkMatroska(const AVFormatContext* fc, const DataSource& source,
                  std::vector<StreamPackets>& streams) {
    if (std::string_view(fc->iformat->name) != "matroska,webm") return false;
    if (!std::all_of(streams.begin(), streams.end(), WalkableStream)) return false;
    std::vector<WalkedTrack> byTrack;
    const auto onTracks = [&](const std::vector<MatroskaTrackInfo>& tracks) {
        return MatchTracks(fc, tracks, streams, byTrack);
    };
    const std::uint64_t fileSize = source.Size();
    const std::uint64_t maxPackets = fileSize / 4 + 64;
    std::uint64_t packets = 0;
    ByteWindow pictures(source, false);
    const auto onFrame = [&](const MatroskaFrame& frame) {
        WalkedTrack* track = nullptr;
        for (WalkedTrack& t : byTrack)
            if (t.number == frame.track) track = &t;
        if (track == nullptr) return true;
        StreamPackets& s = *track->stream;
        // A sound frame of no bytes is dropped, as the demuxed one is; a
        // picture of none is left to the demuxer (its parser sees it).
        if (s.sound && frame.size == 0) return true;
        if (++packets > maxPackets) return false;
        return s.sound ? AddWalkedSound(frame, track->delay, s)
                       : AddWalkedPicture(frame, *track, pictures);
    };
    if (WalkMatroskaBlocks(source, onTracks, onFrame)) return true;
    for (StreamPackets& s : streams) {
        s.locations.clear();
        s.frames.clear();
        s.times.clear();
        s.sync.clear();
        s.firstTime = PacketTime::kNone;
    }
    return false;
}
