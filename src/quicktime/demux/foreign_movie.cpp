// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/demux/foreign_movie.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "quicktime/codec/av_owners.h"
#include "quicktime/demux/adts.h"
#include "quicktime/demux/annex_b.h"
#include "quicktime/demux/data_source_io.h"
#include "quicktime/demux/foreign_description.h"
#include "quicktime/demux/foreign_sound.h"
#include "quicktime/demux/matroska_walk.h"
#include "quicktime/demux/packet_spool.h"
#include "quicktime/demux/packet_times.h"
#include "quicktime/demux/picture_order.h"
#include "quicktime/demux/stream_packets.h"
#include "quicktime/lifecycle/codec_log.h"
#include "quicktime/movie/movie_errors.h"
#include "quicktime/movie/movies.h"

namespace {

// Enough of the file to tell its container, transport streams included.
constexpr std::size_t kProbeBytes = 64 * 1024;
// The farthest a packet's bytes lie past the position its demuxer reports
// (AVI's chunk header is 8 bytes, a Matroska block's header a few more).
constexpr std::uint64_t kPayloadSearch = 64;

const AVInputFormat* ProbeFormat(const DataSource& source, int& score) {
    const std::size_t size =
        static_cast<std::size_t>(std::min<std::uint64_t>(source.Size(), kProbeBytes));
    std::vector<std::uint8_t> bytes(size + AVPROBE_PADDING_SIZE, 0);
    if (size == 0 || source.Read(0, bytes.data(), size) != noErr) return nullptr;
    AVProbeData probe{};
    probe.filename = "";
    probe.buf = bytes.data();
    probe.buf_size = static_cast<int>(size);
    score = 0;
    return av_probe_input_format3(&probe, 1, &score);
}

bool IsOursOrAnImage(const AVInputFormat* format) {
    const std::string_view name = format->name;
    return name.find("mov") != std::string_view::npos || name == "image2" ||
           (name.size() > 5 && name.substr(name.size() - 5) == "_pipe");
}

bool IsSound(const StreamPackets& s) { return s.sound; }

// The file's bytes read ahead in large pieces: packets are located in the
// order they lie in the file, so most windows come out of the last piece.
struct ReadAhead {
    static constexpr std::uint64_t kPiece = 1 << 20;
    std::uint64_t start = 0;
    std::vector<std::uint8_t> bytes;

    // The `span` bytes at `pos` (all within the file of `total` bytes), or
    // null when they cannot be read.
    const std::uint8_t* At(const DataSource& source, std::uint64_t total, std::uint64_t pos,
                           std::uint64_t span) {
        if (pos >= start && pos - start + span <= bytes.size()) return bytes.data() + (pos - start);
        const std::uint64_t size = std::min(total - pos, std::max(span, kPiece));
        bytes.resize(static_cast<std::size_t>(size));
        start = pos;
        if (source.Read(pos, bytes.data(), bytes.size()) != noErr) {
            bytes.clear();
            return nullptr;
        }
        return bytes.data();
    }
};

// The offset of the packet's bytes in the file, searched for just after
// the position the demuxer reports; false when they are not there whole.
bool FindInSource(const DataSource& source, std::uint64_t total, const AVPacket& packet,
                  StreamPackets& s, ReadAhead& ahead, std::uint64_t& offset) {
    if (packet.pos < 0 || packet.size <= 0) return false;
    const auto pos = static_cast<std::uint64_t>(packet.pos);
    const auto size = static_cast<std::uint64_t>(packet.size);
    if (pos >= total || size > total - pos) return false;
    const std::uint64_t span = std::min(total - pos, size + kPayloadSearch);
    const std::uint8_t* window = ahead.At(source, total, pos, span);
    if (window == nullptr) return false;
    auto matchesAt = [&](std::uint64_t delta) {
        return delta + size <= span && std::memcmp(window + delta, packet.data, packet.size) == 0;
    };
    if (matchesAt(s.lastDelta)) {
        offset = pos + s.lastDelta;
        return true;
    }
    for (std::uint64_t delta = 0; delta <= kPayloadSearch; ++delta)
        if (matchesAt(delta)) {
            s.lastDelta = delta;
            offset = pos + delta;
            return true;
        }
    return false;
}

// The packet's bytes in the file (of `fileSize` bytes) where they lie there
// whole, else copied.
OSErr Locate(const DataSourceRef& source, std::uint64_t fileSize, const AVPacket& packet,
             StreamPackets& s, PacketSpool& spool, ReadAhead& window, SampleLocation& where) {
    if (std::uint64_t offset = 0; FindInSource(*source, fileSize, packet, s, window, offset)) {
        where = SampleLocation{false, offset, static_cast<std::uint32_t>(packet.size)};
        return noErr;
    }
    return spool.Add(packet.data, static_cast<std::size_t>(packet.size), where);
}

bool ChooseVideo(AVStream* st, StreamPackets& s) {
    const AVCodecParameters* par = st->codecpar;
    if (st->disposition & AV_DISPOSITION_ATTACHED_PIC) return false;
    if (!ForeignVideoFormat(par->codec_id, s.format)) return false;
    if (par->width <= 0 || par->height <= 0 || par->width > 0x7FFF || par->height > 0x7FFF)
        return false;
    if (par->codec_id == AV_CODEC_ID_H264 &&
        !IsAvcConfiguration(par->extradata, static_cast<std::size_t>(par->extradata_size))) {
        s.annexB = true;
        if (par->extradata_size > 0)
            s.parameterSets.Scan(par->extradata, static_cast<std::size_t>(par->extradata_size));
    }
    s.order = PictureOrder::Create(*par);
    return true;
}

bool ChooseSound(AVStream* st, StreamPackets& s) {
    const AVCodecParameters* par = st->codecpar;
    if (!ForeignSoundFormatOf(*par, s.soundFormat)) return false;
    s.sound = true;
    s.format = s.soundFormat.format;
    if (par->codec_id == AV_CODEC_ID_AAC && !s.soundFormat.adts)
        s.aacConfig.assign(par->extradata, par->extradata + par->extradata_size);
    return true;
}

// Chooses the streams to read; the rest are discarded unread.
std::vector<StreamPackets> ChooseStreams(AVFormatContext* fc) {
    std::vector<StreamPackets> chosen;
    for (unsigned i = 0; i < fc->nb_streams; ++i) {
        AVStream* st = fc->streams[i];
        st->discard = AVDISCARD_ALL;
        if (st->time_base.num <= 0 || st->time_base.den <= 0) continue;
        StreamPackets s;
        s.stream = st;
        const AVMediaType type = st->codecpar->codec_type;
        if (!(type == AVMEDIA_TYPE_VIDEO && ChooseVideo(st, s)) &&
            !(type == AVMEDIA_TYPE_AUDIO && ChooseSound(st, s)))
            continue;
        st->discard = AVDISCARD_DEFAULT;
        chosen.push_back(std::move(s));
    }
    return chosen;
}

OSErr AddVideoPacket(const DataSourceRef& source, std::uint64_t fileSize, const AVPacket& packet,
                     StreamPackets& s, PacketSpool& spool, ReadAhead& window,
                     std::vector<std::uint8_t>& rewritten) {
    if (s.order) s.order->Add(packet.data, static_cast<std::size_t>(packet.size));
    SampleLocation where;
    if (s.annexB) {
        s.parameterSets.Scan(packet.data, static_cast<std::size_t>(packet.size));
        rewritten.clear();
        AppendLengthPrefixed(packet.data, static_cast<std::size_t>(packet.size), rewritten);
        if (OSErr err = spool.Add(rewritten.data(), rewritten.size(), where); err != noErr)
            return err;
    } else if (OSErr err = Locate(source, fileSize, packet, s, spool, window, where);
               err != noErr) {
        return err;
    }
    PacketTime t;
    if (packet.pts != AV_NOPTS_VALUE) t.pts = packet.pts;
    if (packet.dts != AV_NOPTS_VALUE) t.dts = packet.dts;
    t.duration = std::max<std::int64_t>(packet.duration, 0);
    s.times.push_back(t);
    s.locations.push_back(where);
    s.sync.push_back((packet.flags & AV_PKT_FLAG_KEY) != 0);
    return noErr;
}

// The number of audio frames a compressed packet decodes to.
std::uint32_t SoundPacketFrames(const AVStream& st, const AVPacket& packet) {
    AVCodecParameters& par = *st.codecpar;
    std::int64_t frames = av_get_audio_frame_duration2(&par, packet.size);
    if (frames <= 0 && packet.duration > 0)
        frames = av_rescale_q(packet.duration, st.time_base, AVRational{1, par.sample_rate});
    if (frames <= 0) frames = par.frame_size;
    return frames > 0 && frames <= INT32_MAX ? static_cast<std::uint32_t>(frames) : 0;
}

OSErr AddSoundPacket(const DataSourceRef& source, std::uint64_t fileSize, const AVPacket& packet,
                     StreamPackets& s, PacketSpool& spool, ReadAhead& window) {
    if (s.firstTime == PacketTime::kNone)
        s.firstTime = packet.pts != AV_NOPTS_VALUE   ? packet.pts
                      : packet.dts != AV_NOPTS_VALUE ? packet.dts
                                                     : 0;
    const ForeignSoundFormat& f = s.soundFormat;
    SampleLocation where;
    if (f.adts) {
        // The access units without their headers; the first header says
        // what the stream is.
        const std::uint8_t* data = packet.data;
        std::size_t left = static_cast<std::size_t>(packet.size);
        const int perUnit =
            s.stream->codecpar->frame_size > 0 ? s.stream->codecpar->frame_size : 1024;
        AdtsFrame frame;
        while (ReadAdtsFrame(data, left, frame)) {
            if (s.aacConfig.empty()) s.aacConfig = AudioSpecificConfigOf(frame);
            if (OSErr err =
                    spool.Add(data + frame.headerSize, frame.frameSize - frame.headerSize, where);
                err != noErr)
                return err;
            s.locations.push_back(where);
            s.frames.push_back(static_cast<std::uint32_t>(perUnit));
            data += frame.frameSize;
            left -= frame.frameSize;
        }
        return noErr;
    }
    if (f.frameBytes > 0) {
        // Whole audio frames only; a ragged end is dropped.
        const std::uint32_t count = static_cast<std::uint32_t>(packet.size) / f.frameBytes;
        if (count == 0) return noErr;
        if (OSErr err = Locate(source, fileSize, packet, s, spool, window, where); err != noErr)
            return err;
        where.size = count * f.frameBytes;
        s.locations.push_back(where);
        s.frames.push_back(count);
        return noErr;
    }
    const std::uint32_t frames = SoundPacketFrames(*s.stream, packet);
    if (frames == 0) {
        s.untimed = true;
        return noErr;
    }
    if (OSErr err = Locate(source, fileSize, packet, s, spool, window, where); err != noErr)
        return err;
    s.locations.push_back(where);
    s.frames.push_back(frames);
    return noErr;
}

OSErr ReadPackets(AVFormatContext* fc, const DataSourceRef& source,
                  std::vector<StreamPackets>& streams, PacketSpool& spool) {
    AvPacketPtr packet(av_packet_alloc());
    if (!packet) return memFullErr;
    // Every packet takes some of the file's bytes: more of them than that
    // is a demuxer going round in circles on a hostile file.
    const std::uint64_t fileSize = source->Size();
    const std::uint64_t maxPackets = fileSize / 4 + 64;
    std::uint64_t packets = 0;
    ReadAhead window;
    std::vector<std::uint8_t> rewritten;
    for (;;) {
        const int result = av_read_frame(fc, packet.get());
        if (result == AVERROR_EOF) break;
        if (result == AVERROR(ENOMEM)) return memFullErr;
        // A file cut short ends with an error; what came before stands.
        if (result < 0) break;
        StreamPackets* s = nullptr;
        for (StreamPackets& candidate : streams)
            if (candidate.stream->index == packet->stream_index) s = &candidate;
        if (s == nullptr || packet->size <= 0) {
            av_packet_unref(packet.get());
            continue;
        }
        if (++packets > maxPackets || static_cast<std::uint64_t>(packet->size) > fileSize) {
            av_packet_unref(packet.get());
            return memFullErr;
        }
        const OSErr err =
            s->sound ? AddSoundPacket(source, fileSize, *packet, *s, spool, window)
                     : AddVideoPacket(source, fileSize, *packet, *s, spool, window, rewritten);
        av_packet_unref(packet.get());
        if (err != noErr) return err;
    }
    return spool.Finish();
}

// The stream's time base as a time scale: values in units of num/den
// become units of 1/den, multiplied by num.
bool ScaleTimes(SampleTimes& t, const AVRational& base) {
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    const std::int64_t num = base.num;
    for (std::size_t i = 0; i < t.decode.size(); ++i) {
        if (t.decode[i] > kLimit / num || t.duration[i] > kLimit / num ||
            t.presentation[i] > kLimit / num)
            return false;
        t.decode[i] *= num;
        t.duration[i] *= num;
        t.presentation[i] *= num;
    }
    if (t.firstPresentation > kLimit / num) return false;
    t.firstPresentation *= num;
    return true;
}

// Presentation times from the pictures' own order where the container left
// some out. A packet with no time at all (an MPEG program or transport
// stream times a packet only now and then) is decoded a frame after the one
// before it; with those decode times the order can place it, where the
// times filled in later from the packet before would show a reordered
// picture in the wrong place. Left as they were when it cannot.
void PlaceInShowingOrder(const PictureOrder& order, std::vector<PacketTime>& times,
                         std::int64_t frame) {
    std::vector<PacketTime> timed = times;
    for (std::size_t i = 1; i < timed.size(); ++i) {
        PacketTime& p = timed[i];
        const PacketTime& before = timed[i - 1];
        if (p.dts != PacketTime::kNone || p.pts != PacketTime::kNone ||
            before.dts == PacketTime::kNone)
            continue;
        const std::int64_t step = before.duration > 0 ? before.duration : frame;
        if (before.dts > INT64_MAX - step) return;
        p.dts = before.dts + step;
    }
    if (order.AssignPresentationTimes(timed)) times = std::move(timed);
}

// Where a stream's first sample is heard or shown, in microseconds of the
// container's clock; false for a stream that will not become a track.
bool StreamStart(StreamPackets& s, std::int64_t& start) {
    const AVStream* st = s.stream;
    if (s.sound) {
        if (s.locations.empty() || s.untimed || s.aacConfig.size() > 0xFFFF) return false;
        if (s.soundFormat.format == FOUR_CC("mp4a") && s.aacConfig.empty()) return false;
        start = av_rescale_q(s.firstTime, st->time_base, AV_TIME_BASE_Q);
        return true;
    }
    if (s.times.empty()) return false;
    if (s.annexB && s.parameterSets.Configuration().empty()) return false;  // never said what
    std::int64_t frame = 1;
    if (st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0)
        frame = av_rescale_q(1, av_inv_q(st->avg_frame_rate), st->time_base);
    if (s.order) PlaceInShowingOrder(*s.order, s.times, frame);
    s.sampleTimes = SampleTimesOf(s.times, frame);
    start = av_rescale_q(s.sampleTimes.origin + s.sampleTimes.firstPresentation, st->time_base,
                         AV_TIME_BASE_Q);
    return true;
}

// Places the media in the track: from `start` (microseconds of the
// container's clock) on, at its distance from `origin`, where the movie
// begins. What comes before the container's zero (an encoder's priming) is
// left out of the edit.
OSErr PlaceMedia(Track track, TimeValue mediaStart, std::int64_t start, std::int64_t origin) {
    const TimeScale mediaScale = track->media->timeScale;
    const std::int64_t shown = std::max<std::int64_t>(start, 0);
    const TimeValue64 skip = av_rescale(shown - start, mediaScale, AV_TIME_BASE);
    const TimeValue64 from = mediaStart + skip;
    const TimeValue64 mediaDuration = track->media->samples.duration();
    if (from >= mediaDuration) return noErr;
    const TimeValue64 at = av_rescale(shown - origin, track->movie->timeScale, AV_TIME_BASE);
    if (at > std::numeric_limits<TimeValue>::max()) return invalidMovie;
    return InsertMediaIntoTrack(track, static_cast<TimeValue>(at), static_cast<TimeValue>(from),
                                static_cast<TimeValue>(mediaDuration - from), fixed1);
}

OSErr AddVideoTrack(MovieObject& movie, StreamPackets& s, const PacketSpool& spool,
                    const DataSourceRef& source, std::int64_t start, std::int64_t origin) {
    const AVStream* st = s.stream;
    std::vector<std::uint8_t> avcC;
    if (s.annexB) avcC = s.parameterSets.Configuration();
    SampleTimes& times = s.sampleTimes;
    if (!ScaleTimes(times, st->time_base)) return invalidMovie;
    const TimeScale scale = st->time_base.den;
    Track track = NewMovieTrack(&movie, st->codecpar->width << 16, st->codecpar->height << 16, 0);
    Media media = track != nullptr ? NewTrackMedia(track, VideoMediaType, scale) : nullptr;
    if (media == nullptr) return memFullErr;
    long description = 0;
    if (OSErr err = AddMediaSampleDescription(
            media, ForeignVideoDescription(*st->codecpar, s.format, avcC), &description);
        err != noErr)
        return err;
    const DataSourceRef spoolSource = spool.source();
    for (std::size_t i = 0; i < s.times.size(); ++i) {
        const SampleLocation& at = s.locations[i];
        if (OSErr err = media->samples.Append(at.copied ? spoolSource : source, at.offset, at.size,
                                              static_cast<std::uint32_t>(times.duration[i]),
                                              static_cast<std::uint16_t>(description), s.sync[i],
                                              static_cast<std::int32_t>(times.presentation[i]));
            err != noErr)
            return err;
    }
    if (media->samples.duration() > std::numeric_limits<TimeValue>::max()) return invalidMovie;
    return PlaceMedia(track, static_cast<TimeValue>(times.firstPresentation), start, origin);
}

OSErr AddSoundTrack(MovieObject& movie, StreamPackets& s, const PacketSpool& spool,
                    const DataSourceRef& source, std::int64_t start, std::int64_t origin) {
    const AVCodecParameters& par = *s.stream->codecpar;
    // Longer than a time value holds (half a day at 48 kHz): left out.
    std::uint64_t total = 0;
    for (std::uint32_t n : s.frames) total += n;
    if (total > std::uint64_t(std::numeric_limits<TimeValue>::max())) return noErr;
    Track track = NewMovieTrack(&movie, 0, 0, 0x100);
    Media media =
        track != nullptr ? NewTrackMedia(track, SoundMediaType, par.sample_rate) : nullptr;
    if (media == nullptr) return memFullErr;
    long description = 0;
    if (OSErr err = AddMediaSampleDescription(
            media, ForeignSoundDescription(par, s.soundFormat, s.aacConfig), &description);
        err != noErr)
        return err;
    const auto index = static_cast<std::uint16_t>(description);
    const DataSourceRef spoolSource = spool.source();
    const std::uint32_t frameBytes = s.soundFormat.frameBytes;
    for (std::size_t i = 0; i < s.locations.size(); ++i) {
        const SampleLocation& at = s.locations[i];
        const DataSourceRef& from = at.copied ? spoolSource : source;
        // PCM: a sample per audio frame, a run per packet (runs that follow
        // on in the file join up).
        const OSErr err =
            frameBytes > 0
                ? media->samples.AppendRun(from, at.offset, frameBytes, 1, s.frames[i], index, true)
                : media->samples.Append(from, at.offset, at.size, s.frames[i], index, true);
        if (err != noErr) return err;
    }
    return PlaceMedia(track, 0, start, origin);
}

}  // namespace

bool IsForeignMovieFile(const DataSourceRef& source) {
    if (!source) return false;
    InstallCodecLog();
    int score = 0;
    const AVInputFormat* format = ProbeFormat(*source, score);
    return format != nullptr && score >= AVPROBE_SCORE_MAX / 4 && !IsOursOrAnImage(format);
}

OSErr ReadForeignMovie(const DataSourceRef& source, std::unique_ptr<MovieObject>& movie) {
    return ReadForeignMovie(source, movie, ForeignPacketSearch::kHeadersWhereSure);
}

OSErr ReadForeignMovie(const DataSourceRef& source, std::unique_ptr<MovieObject>& movie,
                       ForeignPacketSearch search, bool* fromHeaders) {
    InstallCodecLog();
    if (fromHeaders != nullptr) *fromHeaders = false;
    int score = 0;
    const AVInputFormat* format = ProbeFormat(*source, score);
    if (format == nullptr || IsOursOrAnImage(format)) return invalidMovie;
    std::unique_ptr<DataSourceIo> io = DataSourceIo::Create(source);
    AVFormatContext* raw = io ? avformat_alloc_context() : nullptr;
    if (raw == nullptr) return memFullErr;
    raw->pb = io->context();
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure avformat_open_input frees the context itself.
    if (avformat_open_input(&raw, "", format, nullptr) < 0) return invalidMovie;
    AvInputPtr fc(raw);
    if (avformat_find_stream_info(fc.get(), nullptr) < 0) return invalidMovie;
    std::vector<StreamPackets> streams = ChooseStreams(fc.get());
    if (streams.empty()) return invalidMovie;
    // Rewritten H.264 grows by a byte per picture slice at most.
    PacketSpool spool(2 * source->Size() + (1u << 20));
    const bool walked = search == ForeignPacketSearch::kHeadersWhereSure &&
                        WalkMatroska(fc.get(), *source, streams);
    if (fromHeaders != nullptr) *fromHeaders = walked;
    if (!walked)
        if (OSErr err = ReadPackets(fc.get(), source, streams, spool); err != noErr) return err;

    std::vector<std::int64_t> starts(streams.size(), 0);
    std::vector<bool> usable(streams.size(), false);
    std::int64_t origin = INT64_MAX;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        // A start the clock cannot hold (its microseconds overflowed) makes
        // no track: placing it would overflow again.
        usable[i] = StreamStart(streams[i], starts[i]) && starts[i] > INT64_MIN / 4 &&
                    starts[i] < INT64_MAX / 4;
        if (usable[i]) origin = std::min(origin, std::max<std::int64_t>(starts[i], 0));
    }
    std::unique_ptr<MovieObject> read(NewMovie(0));
    // The first video stream's clock, so its frames fall on whole movie
    // units; the first sound stream's rate for a file of sound only.
    auto clock = std::find_if_not(streams.begin(), streams.end(), IsSound);
    if (clock == streams.end()) clock = streams.begin();
    const AVStream* st = clock->stream;
    read->timeScale = clock->sound ? st->codecpar->sample_rate : st->time_base.den;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        if (!usable[i]) continue;
        StreamPackets& s = streams[i];
        const OSErr err = s.sound ? AddSoundTrack(*read, s, spool, source, starts[i], origin)
                                  : AddVideoTrack(*read, s, spool, source, starts[i], origin);
        if (err != noErr) return err;
    }
    // A track whose edit shows nothing is no track.
    for (std::size_t i = read->tracks.size(); i-- > 0;)
        if (read->tracks[i]->edits.empty()) DisposeMovieTrack(read->tracks[i].get());
    if (read->tracks.empty()) return invalidMovie;
    movie = std::move(read);
    return noErr;
}
