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

#include "quicktime/demux/annex_b.h"
#include "quicktime/demux/data_source_io.h"
#include "quicktime/demux/foreign_description.h"
#include "quicktime/demux/packet_spool.h"
#include "quicktime/demux/packet_times.h"
#include "quicktime/demux/picture_order.h"
#include "quicktime/lifecycle/codec_log.h"
#include "quicktime/movie/movie_errors.h"
#include "quicktime/movie/movies.h"

namespace {

struct FormatContextClose {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using FormatContextPtr = std::unique_ptr<AVFormatContext, FormatContextClose>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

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

// One video stream being read: its packets in decode order, where each
// one's bytes are, and what its description needs.
struct StreamPackets {
    AVStream* stream = nullptr;
    FourCharCode format = 0;
    bool annexB = false;  // H.264 in start-code form: rewritten, copied
    AvcParameterSets parameterSets;
    // The pictures' order, for containers that do not give it (AVI).
    std::unique_ptr<PictureOrder> order;
    std::vector<PacketTime> times;
    std::vector<SampleLocation> locations;
    std::vector<bool> sync;
    std::uint64_t lastDelta = 8;  // where the payload lay after the last packet's position
};

// The offset of the packet's bytes in the file, searched for just after
// the position the demuxer reports; false when they are not there whole.
bool FindInSource(const DataSource& source, const AVPacket& packet, StreamPackets& s,
                  std::vector<std::uint8_t>& window, std::uint64_t& offset) {
    if (packet.pos < 0 || packet.size <= 0) return false;
    const auto pos = static_cast<std::uint64_t>(packet.pos);
    const auto size = static_cast<std::uint64_t>(packet.size);
    const std::uint64_t total = source.Size();
    if (pos >= total || size > total - pos) return false;
    const std::uint64_t span = std::min(total - pos, size + kPayloadSearch);
    window.resize(static_cast<std::size_t>(span));
    if (source.Read(pos, window.data(), window.size()) != noErr) return false;
    auto matchesAt = [&](std::uint64_t delta) {
        return delta + size <= span &&
               std::memcmp(window.data() + delta, packet.data, packet.size) == 0;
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

// Chooses the streams to read; the rest are discarded unread.
std::vector<StreamPackets> ChooseStreams(AVFormatContext* fc) {
    std::vector<StreamPackets> chosen;
    for (unsigned i = 0; i < fc->nb_streams; ++i) {
        AVStream* st = fc->streams[i];
        st->discard = AVDISCARD_ALL;
        const AVCodecParameters* par = st->codecpar;
        if (par->codec_type != AVMEDIA_TYPE_VIDEO ||
            (st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        FourCharCode format = 0;
        if (!ForeignVideoFormat(par->codec_id, format)) continue;
        if (par->width <= 0 || par->height <= 0 || par->width > 0x7FFF || par->height > 0x7FFF)
            continue;
        if (st->time_base.num <= 0 || st->time_base.den <= 0) continue;
        st->discard = AVDISCARD_DEFAULT;
        StreamPackets s;
        s.stream = st;
        s.format = format;
        if (par->codec_id == AV_CODEC_ID_H264 &&
            !IsAvcConfiguration(par->extradata, static_cast<std::size_t>(par->extradata_size))) {
            s.annexB = true;
            if (par->extradata_size > 0)
                s.parameterSets.Scan(par->extradata, static_cast<std::size_t>(par->extradata_size));
        }
        s.order = PictureOrder::Create(*par);
        chosen.push_back(std::move(s));
    }
    return chosen;
}

OSErr ReadPackets(AVFormatContext* fc, const DataSourceRef& source,
                  std::vector<StreamPackets>& streams, PacketSpool& spool) {
    PacketPtr packet(av_packet_alloc());
    if (!packet) return memFullErr;
    // Every packet takes some of the file's bytes: more of them than that
    // is a demuxer going round in circles on a hostile file.
    const std::uint64_t fileSize = source->Size();
    const std::uint64_t maxPackets = fileSize / 4 + 64;
    std::uint64_t packets = 0;
    std::vector<std::uint8_t> window, rewritten;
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
        if (s->order) s->order->Add(packet->data, static_cast<std::size_t>(packet->size));
        SampleLocation where;
        if (s->annexB) {
            s->parameterSets.Scan(packet->data, static_cast<std::size_t>(packet->size));
            rewritten.clear();
            AppendLengthPrefixed(packet->data, static_cast<std::size_t>(packet->size), rewritten);
            if (OSErr err = spool.Add(rewritten.data(), rewritten.size(), where); err != noErr)
                return err;
        } else if (std::uint64_t offset = 0; FindInSource(*source, *packet, *s, window, offset)) {
            where = SampleLocation{false, offset, static_cast<std::uint32_t>(packet->size)};
        } else if (OSErr err =
                       spool.Add(packet->data, static_cast<std::size_t>(packet->size), where);
                   err != noErr) {
            return err;
        }
        PacketTime t;
        if (packet->pts != AV_NOPTS_VALUE) t.pts = packet->pts;
        if (packet->dts != AV_NOPTS_VALUE) t.dts = packet->dts;
        t.duration = std::max<std::int64_t>(packet->duration, 0);
        s->times.push_back(t);
        s->locations.push_back(where);
        s->sync.push_back((packet->flags & AV_PKT_FLAG_KEY) != 0);
        av_packet_unref(packet.get());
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

OSErr AddTrack(MovieObject& movie, StreamPackets& s, const PacketSpool& spool,
               const DataSourceRef& source) {
    const AVStream* st = s.stream;
    if (s.times.empty()) return noErr;
    std::vector<std::uint8_t> avcC;
    if (s.annexB) {
        avcC = s.parameterSets.Configuration();
        if (avcC.empty()) return noErr;  // never said what it is: left out
    }
    std::int64_t frame = 1;
    if (st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0)
        frame = av_rescale_q(1, av_inv_q(st->avg_frame_rate), st->time_base);
    if (s.order) (void)s.order->AssignPresentationTimes(s.times);
    SampleTimes times = SampleTimesOf(s.times, frame);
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
    const TimeValue64 mediaDuration = media->samples.duration();
    if (mediaDuration > std::numeric_limits<TimeValue>::max()) return invalidMovie;
    const TimeValue start = static_cast<TimeValue>(times.firstPresentation);
    return InsertMediaIntoTrack(track, 0, start, static_cast<TimeValue>(mediaDuration) - start,
                                fixed1);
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
    InstallCodecLog();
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
    FormatContextPtr fc(raw);
    if (avformat_find_stream_info(fc.get(), nullptr) < 0) return invalidMovie;
    std::vector<StreamPackets> streams = ChooseStreams(fc.get());
    if (streams.empty()) return invalidMovie;
    // Rewritten H.264 grows by a byte per picture slice at most.
    PacketSpool spool(2 * source->Size() + (1u << 20));
    if (OSErr err = ReadPackets(fc.get(), source, streams, spool); err != noErr) return err;

    std::unique_ptr<MovieObject> read(NewMovie(0));
    // The first video stream's clock, so its frames fall on whole movie units.
    read->timeScale = streams.front().stream->time_base.den;
    for (StreamPackets& s : streams)
        if (OSErr err = AddTrack(*read, s, spool, source); err != noErr) return err;
    if (read->tracks.empty()) return invalidMovie;
    movie = std::move(read);
    return noErr;
}
