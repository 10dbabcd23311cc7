// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/av_file_exporter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "quicktime/codec/av_owners.h"
#include "quicktime/export/av_video_encoder.h"
#include "quicktime/export/export_files.h"
#include "quicktime/export/frame_grid.h"
#include "quicktime/export/picture_pump.h"
#include "quicktime/export/track_sound_reader.h"
#include "quicktime/lifecycle/codec_log.h"

// Writes a movie's picture and sound to an MP4 or AVI file through libavformat.
// AvFileExporter::Write opens a stream for each side that exists, writes the header, encodes, and
// finishes with the trailer. VideoStream drives the work: before each picture it has SoundStream
// encode up to that picture's time, and both write into the one shared format context. Both
// streams must therefore be open before the header is written and before the first picture is
// encoded. The exporter's settings travel as dialog rows or as atoms, and the speed setting is an
// index into this table.
const char* const kX264Presets[9] = {"ultrafast", "superfast", "veryfast", "faster",  "fast",
                                     "medium",    "slow",      "slower",   "veryslow"};

namespace {

constexpr QTAtomType kQualityAtom = FOUR_CC("qual");
constexpr QTAtomType kSpeedAtom = FOUR_CC("sped");

// The status of a failed write through libavformat: a full disk (or a
// file-size limit) as -34, like every other export.
OSErr MuxError(int averror) {
    if (averror == AVERROR(ENOSPC) || averror == AVERROR(EDQUOT) || averror == AVERROR(EFBIG))
        return dskFulErr;
    return ioErr;
}

// Cleans up whichever way Write returns. The file is closed here only if `pb` is still set, as
// after an error; CloseOutput leaves it null. Freeing the context also frees its streams, so the
// `stream_` pointers must not be used afterwards.
struct FormatFree {
    void operator()(AVFormatContext* f) const {
        if (f->pb) avio_closep(&f->pb);
        avformat_free_context(f);
    }
};

// The rate an encoder takes that is nearest the source's.
int EncoderRate(const AVCodec* codec, int source) {
    // A codec without a list names no restriction, so the source's rate is kept.
    if (!codec->supported_samplerates) return source;
    int best = codec->supported_samplerates[0];
    // The list ends with a 0. The strict comparison keeps the earlier of two equally near rates.
    for (const int* r = codec->supported_samplerates; *r; ++r)
        if (std::abs(*r - source) < std::abs(best - source)) best = *r;
    return best;
}

// The encoder's own layout of `source` channels, or stereo when it has none
// of that many.
void EncoderLayout(const AVCodec* codec, int source, AVChannelLayout& layout) {
    if (codec->ch_layouts) {
        // The list ends with an entry of zero channels.
        for (const AVChannelLayout* l = codec->ch_layouts; l->nb_channels; ++l)
            if (l->nb_channels == source) {
                (void)av_channel_layout_copy(&layout, l);
                return;
            }
        // With no match a mono source still asks for one channel and anything larger for two: 6
        // channels become 2.
        av_channel_layout_default(&layout, std::min(source, 2));
        return;
    }
    av_channel_layout_default(&layout, source);
}

// The sound side: the track decoded as the movie plays it, encoded (AAC or
// PCM) in frames of the encoder's size, written as it goes.
class SoundStream {
  public:
    // The encoder's rate and layout are settled first because the reader is opened to deliver
    // exactly those. The stream takes its parameters only after avcodec_open2, which fills in
    // values such as the codec's header data.
    OSErr Open(const TrackObject& track, AVFormatContext* format, bool aac) {
        int sourceRate = 0, sourceChannels = 0;
        if (!TrackSoundReader::SourceFormat(track, sourceRate, sourceChannels)) return noCodecErr;
        const AVCodec* codec = avcodec_find_encoder(aac ? AV_CODEC_ID_AAC : AV_CODEC_ID_PCM_S16LE);
        if (!codec) return noCodecErr;
        context_.reset(avcodec_alloc_context3(codec));
        frame_.reset(av_frame_alloc());
        packet_.reset(av_packet_alloc());
        if (!context_ || !frame_ || !packet_) return memFullErr;
        AVCodecContext* c = context_.get();
        c->sample_fmt = aac ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
        c->sample_rate = EncoderRate(codec, sourceRate);
        EncoderLayout(codec, sourceChannels, c->ch_layout);
        if (OSErr err = reader_.Open(track, c->sample_rate, c->ch_layout.nb_channels); err != noErr)
            return err;
        c->time_base = AVRational{1, c->sample_rate};
        // 64 kbit/s for each channel, so stereo gets 128000.
        if (aac) c->bit_rate = 64000 * c->ch_layout.nb_channels;
        // Such containers keep the codec's header data once for the whole stream rather than in
        // the packets; the encoder has to know before it is opened.
        if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(c, codec, nullptr) < 0) return codecErr;
        stream_ = avformat_new_stream(format, nullptr);
        if (!stream_) return memFullErr;
        stream_->time_base = c->time_base;
        if (avcodec_parameters_from_context(stream_->codecpar, c) < 0) return codecErr;
        // PCM has no fixed frame size and reports 0; blocks of 1024 samples per channel are used
        // then.
        frameSize_ = c->frame_size > 0 ? c->frame_size : 1024;
        return noErr;
    }

    // Encodes the sound up to `untilSeconds` (all of it with a negative
    // value), writing packets to `format`.
    OSErr EncodeUntil(double untilSeconds, AVFormatContext* format) {
        // Whole frames are encoded, so the sound may run past the limit by less than one frame. At
        // 48000 Hz with frames of 1024 and a limit of 0.04 s, two frames are written: after them
        // pts_ is 2048, or 0.0427 s.
        while (!ended_ &&
               (untilSeconds < 0 || double(pts_) / context_->sample_rate < untilSeconds)) {
            samples_.clear();
            std::size_t got = 0;
            reader_.Read(std::size_t(frameSize_), samples_, got);
            // The track has run out: a null frame makes the encoder give up what it still holds.
            // `ended_` turns later calls into no-ops, since an encoder being flushed takes no more
            // frames.
            if (got == 0) {
                ended_ = true;
                if (avcodec_send_frame(context_.get(), nullptr) < 0) return codecErr;
                return Drain(format);
            }
            if (OSErr err = SendSamples(int(got)); err != noErr) return err;
            if (OSErr err = Drain(format); err != noErr) return err;
        }
        return noErr;
    }

  private:
    OSErr SendSamples(int count) {
        AVCodecContext* c = context_.get();
        AVFrame* f = frame_.get();
        // The encoder may still hold a reference to the previous frame's data, so each frame gets
        // a new buffer instead of overwriting the old one. Format, sample count and layout must be
        // set before av_frame_get_buffer, which sizes the buffer from them.
        av_frame_unref(f);
        f->format = c->sample_fmt;
        f->nb_samples = count;
        if (av_channel_layout_copy(&f->ch_layout, &c->ch_layout) < 0) return memFullErr;
        if (av_frame_get_buffer(f, 0) < 0) return memFullErr;
        const int channels = c->ch_layout.nb_channels;
        if (c->sample_fmt == AV_SAMPLE_FMT_FLTP) {
            // AAC takes one plane per channel while samples_ is interleaved: in stereo, sample 5
            // of channel 1 is at 5 * 2 + 1 = 11.
            for (int ch = 0; ch < channels; ++ch) {
                auto* plane = reinterpret_cast<float*>(f->data[ch]);
                for (int i = 0; i < count; ++i) plane[i] = samples_[std::size_t(i) * channels + ch];
            }
        } else {
            // Float from 16-bit PCM is v / 32768: this gives the same samples back.
            auto* out = reinterpret_cast<std::int16_t*>(f->data[0]);
            // The clamp matters at full scale: 1.0 gives 32768, one more than 16 bits hold, and
            // becomes 32767.
            for (std::size_t i = 0; i < std::size_t(count) * channels; ++i)
                out[i] = static_cast<std::int16_t>(
                    std::lrint(std::clamp(samples_[i] * 32768.0f, -32768.0f, 32767.0f)));
        }
        // Timestamps count samples per channel, matching the time base of 1 / sample_rate; the
        // last frame may be short, so the real count is added.
        f->pts = pts_;
        pts_ += count;
        return avcodec_send_frame(c, f) < 0 ? codecErr : noErr;
    }

    OSErr Drain(AVFormatContext* format) {
        for (;;) {
            const int r = avcodec_receive_packet(context_.get(), packet_.get());
            // Neither is a failure: EAGAIN means the encoder wants more input first, EOF that the
            // flush is complete.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return noErr;
            if (r < 0) return codecErr;
            // The muxer may have replaced the stream's time base while writing the header, so it
            // is read again for each packet.
            av_packet_rescale_ts(packet_.get(), context_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            // This call takes over the packet's data and leaves the packet blank, ready for the
            // next receive.
            if (const int e = av_interleaved_write_frame(format, packet_.get()); e < 0)
                return MuxError(e);
        }
    }

    TrackSoundReader reader_;
    std::vector<float> samples_;
    std::unique_ptr<AVCodecContext, AvCodecContextFree> context_;
    std::unique_ptr<AVFrame, AvFrameFree> frame_;
    std::unique_ptr<AVPacket, AvPacketFree> packet_;
    // Belongs to the format context, not to this class.
    AVStream* stream_ = nullptr;
    int frameSize_ = 1024;
    // Position of the next sample to encode, counted per channel.
    std::int64_t pts_ = 0;
    bool ended_ = false;
};

// Sound tracks without samples are passed over; null makes Write leave out the sound side.
const TrackObject* FirstSoundTrack(Movie movie, Track onlyTrack) {
    for (const TrackObject* track : ExportedTracks(movie, onlyTrack))
        if (track->media->mediaType == SoundMediaType && !track->media->samples.empty())
            return track;
    return nullptr;
}

// The picture side: the track's frames as the movie shows them, encoded
// (H.264 or Motion-JPEG) and written as they come, with the sound written
// up to each picture first so that the file interleaves.
class VideoStream {
  public:
    VideoStream(AVFormatContext* format, SoundStream* sound) : format_(format), sound_(sound) {}

    // Must run before the header is written, because it adds the stream. The encoder is created
    // first so that its parameters can be copied into that stream.
    OSErr Open(const TrackObject& track, bool mp4, TimeScale scale, int quality, int speed) {
        mp4_ = mp4;
        frames_ = ShownFrames(track);
        const SampleDescription* d = track.media->samples.Description(1);
        VideoEncoderSettings settings;
        settings.codec = mp4 ? VideoCodec::kH264 : VideoCodec::kMotionJpeg;
        // The sample description's size wins when positive. Otherwise the track's 16.16
        // fixed-point size is cut to whole pixels: 0x01400000 >> 16 is 320.
        settings.width = d && d->width > 0 ? d->width : track.width >> 16;
        settings.height = d && d->height > 0 ? d->height : track.height >> 16;
        settings.timeScale = scale;
        period_ = NominalFramePeriod(frames_, scale);
        // Whole frames per second, rounded down but at least 1: a scale of 600 with a period of 20
        // gives 30, and 2997 with 100 gives 29. The stream's avg_frame_rate below keeps the exact
        // fraction.
        settings.frameRate = std::max<int>(1, int(scale / period_));
        settings.crf = quality;
        // The clamp keeps the index inside the nine presets, so a speed of 12 would select
        // "veryslow".
        settings.preset = kX264Presets[std::clamp(speed, 0, 8)];
        settings.jpegQuality = quality;
        settings.globalHeader = (format_->oformat->flags & AVFMT_GLOBALHEADER) != 0;
        if (OSErr err = AvVideoEncoder::Create(settings, encoder_); err != noErr) return err;
        stream_ = avformat_new_stream(format_, nullptr);
        if (!stream_) return memFullErr;
        if (OSErr err = encoder_->FillParameters(stream_->codecpar); err != noErr) return err;
        stream_->avg_frame_rate = AVRational{scale, int(period_)};
        // MPEG-4 keeps each frame's own time (an empty segment at the start
        // becomes an empty edit, one later lengthens the frame before it);
        // AVI counts frames of one period.
        timeBase_ = mp4 ? AVRational{1, scale} : AVRational{int(period_), scale};
        stream_->time_base = timeBase_;
        // Stands in for AVI frames that have no picture to repeat, so it has the encoder's size.
        black_ = QImage(settings.width, settings.height, QImage::Format_RGB888);
        black_.fill(Qt::black);
        packet_.reset(av_packet_alloc());
        return packet_ ? noErr : memFullErr;
    }

    // Every frame of `track` (the one opened), the sound up to each; then
    // the encoder's last packets.
    OSErr EncodeAll(const TrackObject& track, MovieProgress& progress) {
        FrameGrid grid(period_);
        QImage held;
        // The grid calls this for AVI slots that no picture of their own fills. `held` is captured
        // by reference, so a repeat shows whatever was held at that moment.
        const FrameGrid::Fill fill = [&](std::int64_t slot, bool repeat) {
            return Encode(repeat ? held : black_, slot);
        };
        OSErr err = PumpPictures(
            track, frames_, progress, 0.0, 0.99,
            [&](std::size_t index, const QImage& picture) -> OSErr {
                const ShownFrame& frame = frames_[index];
                // MP4 needs no grid: the picture goes in at its own movie time.
                if (mp4_) return Encode(picture, frame.movieStart);
                std::int64_t slot = -1;
                // Place may fill earlier slots through `fill` before it answers, and those must
                // repeat the previous picture. That is why `held` is replaced only afterwards.
                if (OSErr e = grid.Place(frame.movieStart, frame.movieDuration, fill, slot);
                    e != noErr)
                    return e;
                held = picture;
                // A picture left without a slot is not encoded, yet it stays in `held` for later
                // repeats.
                return slot < 0 ? noErr : Encode(picture, slot);
            });
        // AVI has no frame durations of its own here, so the stretch up to the track's end is
        // filled with frames.
        if (err == noErr && !mp4_) err = grid.FillTo(TrackEndTime(track), fill);
        // The encoder may hold pictures back; their packets come out only once it is told that no
        // more follow.
        if (err == noErr) err = encoder_->SendEnd();
        if (err == noErr) err = Drain();
        return err;
    }

  private:
    // One picture at `pts` (in timeBase_), the sound up to it first.
    OSErr Encode(const QImage& picture, std::int64_t pts) {
        if (sound_) {
            // AVI pts 30 with a time base of 20/600 is 30 * 20 / 600 = 1 second.
            const double seconds = double(pts) * timeBase_.num / timeBase_.den;
            if (OSErr e = sound_->EncodeUntil(seconds, format_); e != noErr) return e;
        }
        if (OSErr e = encoder_->Send(picture, pts); e != noErr) return e;
        return Drain();
    }

    // Packets come out in decode order; each takes the next frame's duration.
    OSErr Drain() {
        AVPacket* packet = packet_.get();
        for (;;) {
            bool got = false;
            EncodedFrame coded;
            if (OSErr err = encoder_->Receive(got, coded); err != noErr) return err;
            if (!got) return noErr;
            // This also resets the packet's other fields, so a key flag from the previous frame
            // does not carry over.
            if (av_new_packet(packet, int(coded.bytes.size())) < 0) return memFullErr;
            std::copy(coded.bytes.begin(), coded.bytes.end(), packet->data);
            packet->pts = coded.pts;
            packet->dts = coded.dts;
            // AVI frames last one unit of timeBase_. For MP4 `written_` picks the duration, and
            // the bounds check gives 1 to any packet beyond the list.
            packet->duration = !mp4_                       ? 1
                               : written_ < frames_.size() ? frames_[written_].movieDuration
                                                           : 1;
            ++written_;
            if (coded.key) packet->flags |= AV_PKT_FLAG_KEY;
            // Converts pts, dts and duration together; as with sound, the header may have changed
            // the stream's time base.
            av_packet_rescale_ts(packet, timeBase_, stream_->time_base);
            packet->stream_index = stream_->index;
            if (const int e = av_interleaved_write_frame(format_, packet); e < 0)
                return MuxError(e);
        }
    }

    AVFormatContext* format_;
    SoundStream* sound_;  // null without sound
    bool mp4_ = true;
    std::vector<ShownFrame> frames_;
    std::unique_ptr<AvVideoEncoder> encoder_;
    std::unique_ptr<AVPacket, AvPacketFree> packet_;
    AVStream* stream_ = nullptr;
    TimeValue64 period_ = 1;
    AVRational timeBase_{1, 1};
    QImage black_;
    // Packets taken from the encoder so far, used as an index into frames_.
    std::size_t written_ = 0;
};

// Writes the header, before which every stream is made, to `path`.
OSErr OpenOutput(AVFormatContext* format, const std::filesystem::path& path) {
    if (const int e = avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE); e < 0)
        return MuxError(e);
    // The muxer settles each stream's final time base here.
    if (const int e = avformat_write_header(format, nullptr); e < 0) return MuxError(e);
    return noErr;
}

// Writes the trailer and closes the file: a full disk may show only when
// closing flushes the last bytes.
OSErr CloseOutput(AVFormatContext* format) {
    // The trailer also writes out packets still queued for interleaving, so it can fail for lack
    // of space as well.
    if (const int e = av_write_trailer(format); e < 0) return MuxError(e);
    // Sets `pb` to null even when closing fails, which keeps FormatFree from closing it a second
    // time.
    if (const int e = avio_closep(&format->pb); e < 0) return MuxError(e);
    return noErr;
}

}  // namespace

// The starting quality depends on the kind because the scales differ: 0 to 51 for MPEG-4, 2 to 31
// for AVI, with lower numbers better in both.
AvFileExporter::AvFileExporter(Kind kind)
    : MovieExporter(kind == Kind::kMpeg4 ? FOUR_CC("mpg4") : FOUR_CC("VfW "), kEngineManufacturer),
      kind_(kind),
      quality_(kind == Kind::kMpeg4 ? 23 : 3) {}

std::string AvFileExporter::FormatName() const { return kind_ == Kind::kMpeg4 ? "MPEG-4" : "AVI"; }

std::string AvFileExporter::Extension() const { return kind_ == Kind::kMpeg4 ? ".mp4" : ".avi"; }

// TakeSettingRows reads the values back by position, so the order here, quality and then speed,
// has to match it.
std::vector<ExporterSetting> AvFileExporter::SettingRows() const {
    if (kind_ == Kind::kAvi)
        return {{"quality",
                 "JPEG quality (2 best, 31 smallest)",
                 ExporterSetting::Kind::kNumber,
                 {},
                 2,
                 31,
                 quality_}};
    ExporterSetting quality{
        "quality", "Quality (0 best, 51 smallest)", ExporterSetting::Kind::kNumber, {}, 0, 51,
        quality_};
    ExporterSetting speed{"speed", "Speed", ExporterSetting::Kind::kChoice, {}, 0, 0, speed_};
    // The position of each choice is the value of speed_, so the choices must keep the table's
    // order.
    for (const char* preset : kX264Presets) speed.choices.push_back(preset);
    return {quality, speed};
}

void AvFileExporter::TakeSettingRows(const std::vector<int>& values) {
    // A list that does not match this kind's rows changes nothing.
    if (values.size() != SettingRows().size()) return;
    quality_ = values[0];
    if (kind_ == Kind::kMpeg4) speed_ = values[1];
}

void AvFileExporter::WriteSettings(QTAtomNode& root) const {
    root.AddU32(kQualityAtom, static_cast<std::uint32_t>(quality_));
    if (kind_ == Kind::kMpeg4) root.AddU32(kSpeedAtom, static_cast<std::uint32_t>(speed_));
}

// Members are assigned only after every check for the kind has passed, so a refused container
// leaves the old settings whole. Values are compared unsigned: a negative number stored by
// WriteSettings comes back huge and is refused.
OSErr AvFileExporter::ReadSettings(const QTAtomNode& root) {
    std::uint32_t quality = 0, speed = 0;
    if (!root.U32Of(kQualityAtom, quality)) return kAtomContainerDamagedErr;
    if (kind_ == Kind::kMpeg4) {
        if (!root.U32Of(kSpeedAtom, speed) || quality > 51 || speed > 8)
            return kAtomContainerDamagedErr;
        speed_ = static_cast<int>(speed);
    } else if (quality < 2 || quality > 31) {
        return kAtomContainerDamagedErr;
    }
    quality_ = static_cast<int>(quality);
    return noErr;
}

OSErr AvFileExporter::Write(const ExportJob& job) {
    const TrackObject* video = ExportedVideoTrack(job.movie, job.onlyTrack);
    const TrackObject* sound = FirstSoundTrack(job.movie, job.onlyTrack);
    // Checked before the file is created, so a movie with nothing to export leaves no file behind.
    if (!video && !sound) return paramErr;
    std::filesystem::path temp;
    if (OSErr err = job.files->Create(job.destination, temp); err != noErr) return err;
    const bool mp4 = kind_ == Kind::kMpeg4;
    InstallCodecLog();
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, mp4 ? "mp4" : "avi", temp.c_str()) < 0)
        return memFullErr;
    // Declared before the two streams, so it is destroyed after them; VideoStream keeps a plain
    // pointer to it.
    std::unique_ptr<AVFormatContext, FormatFree> format(raw);

    SoundStream soundStream;
    // Only the address of soundStream is taken here; it is opened below, before EncodeAll first
    // uses it.
    VideoStream videoStream(format.get(), sound ? &soundStream : nullptr);
    if (video) {
        if (OSErr err = videoStream.Open(*video, mp4, job.movie->timeScale, quality_, speed_);
            err != noErr)
            return err;
    }
    if (sound) {
        if (OSErr err = soundStream.Open(*sound, format.get(), mp4); err != noErr) return err;
    }
    // The header describes the streams, so both Open calls must come first.
    if (OSErr err = OpenOutput(format.get(), temp); err != noErr) return err;
    if (video) {
        if (OSErr err = videoStream.EncodeAll(*video, *job.progress); err != noErr) return err;
    }
    // Writes the sound that lasts beyond the final picture, or all of it when there is no picture,
    // and flushes the encoder.
    if (sound) {
        if (OSErr err = soundStream.EncodeUntil(-1, format.get()); err != noErr) return err;
    }
    // The export succeeds only if the trailer and the close do too.
    return CloseOutput(format.get());
}

// Registers one component per kind, under the same subtype code the constructor passes to
// MovieExporter. The factory copies `kind`, since the loop variable is gone by the time it runs.
void RegisterAvFileExporters() {
    using Kind = AvFileExporter::Kind;
    for (Kind kind : {Kind::kMpeg4, Kind::kAvi}) {
        ComponentDescription description;
        description.componentType = MovieExportType;
        description.componentSubType =
            kind == AvFileExporter::Kind::kMpeg4 ? FOUR_CC("mpg4") : FOUR_CC("VfW ");
        description.componentManufacturer = kEngineManufacturer;
        description.componentFlags = canMovieExportFiles | hasMovieExportUserInterface;
        (void)RegisterComponent(description,
                                kind == AvFileExporter::Kind::kMpeg4 ? "MPEG-4" : "AVI",
                                kind == AvFileExporter::Kind::kMpeg4 ? "H.264 and AAC in MPEG-4"
                                                                     : "Motion-JPEG and PCM in AVI",
                                [kind] { return std::make_unique<AvFileExporter>(kind); });
    }
}
