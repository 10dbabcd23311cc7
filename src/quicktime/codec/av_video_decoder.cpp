// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/codec/av_video_decoder.h"

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/cpu.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "quicktime/codec/av_owners.h"
#include "quicktime/codec/esds.h"
#include "quicktime/codec/padded_picture.h"
#include "quicktime/lifecycle/codec_log.h"

namespace {

// libavformat's tags are little-endian packed: 'avc1' is 'a' in the low byte.
unsigned AvTagOf(FourCharCode format) { return __builtin_bswap32(format); }

// Looks the format up in libavformat's table for QuickTime files; the list of tables ends in a
// null. A format not found there gives AV_CODEC_ID_NONE.
AVCodecID CodecIdFor(FourCharCode format) {
    const AVCodecTag* const tables[] = {avformat_get_mov_video_tags(), nullptr};
    return av_codec_get_id(tables, AvTagOf(format));
}

// 'mp4v' is any MPEG-4 systems video stream: the 'esds' object type says
// which (MP4 files keep Motion JPEG, MPEG-1 and MPEG-2 video so).
AVCodecID CodecIdFor(const SampleDescription& description) {
    std::vector<std::uint8_t> esds;
    std::uint8_t type = 0;
    if (description.format == FOUR_CC("mp4v") && description.FindExtension(FOUR_CC("esds"), esds) &&
        ObjectTypeFromEsds(esds, type)) {
        if (type == 0x6C) return AV_CODEC_ID_MJPEG;
        if (type == 0x6A) return AV_CODEC_ID_MPEG1VIDEO;
        if (type >= 0x60 && type <= 0x65) return AV_CODEC_ID_MPEG2VIDEO;
    }
    return CodecIdFor(description.format);
}

// The codec's configuration as the description's extensions carry it.
std::vector<std::uint8_t> ExtraDataOf(const SampleDescription& description) {
    std::vector<std::uint8_t> payload;
    for (FourCharCode type : {FOUR_CC("avcC"), FOUR_CC("hvcC"), FOUR_CC("glbl")})
        if (description.FindExtension(type, payload)) return payload;
    // An 'esds' wraps the configuration in MPEG-4 descriptors, so it has to be unpacked, while the
    // payloads above are handed over as they are.
    if (description.FindExtension(FOUR_CC("esds"), payload)) {
        std::vector<std::uint8_t> config;
        if (DecoderSpecificInfoFromEsds(payload, config)) return config;
    }
    return {};
}

// Pictures of at least this many pixels decode in frame threads.
constexpr std::int64_t kFrameThreadsFromArea = 320 * 240;

constexpr int kBytesPerPixel = 4;
constexpr int kMostScaleThreads = 4;
constexpr int kCoresBusyWithFrameThreads = 4;
// Pictures kept for converting into again: the one the decoder's user
// keeps (its last picture) and the next.
constexpr std::size_t kPooledPictures = 2;

void KeepPictureMemory(void*, std::uint8_t*) {}

// The cores this process may run on (taskset, cgroups' cpusets), not the
// machine's: threads beyond them only wait for each other.
int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1, av_cpu_count());
}

// Frame threads as FFmpeg's own tools take them: one more than the cores,
// so that a core is never idle while the thread that owns the next
// picture hands it over.
int FrameThreads() {
    const int cores = UsableCores();
    return cores > 1 ? std::min(cores + 1, AvVideoDecoder::kMostFrameThreads) : 1;
}

// A picture is converted while the frame threads wait for the next
// sample, which only comes after it. With cores to spare beside the frame
// threads, converting it in threads of its own shortens that wait (a 1080p
// picture takes about 2 ms); on four cores or fewer the frame threads keep
// every core busy, and handing rows to more threads only costs time
// (640 x 480 on two cores: 0.31 s against 0.27 s for ten seconds).
int ScaleThreads() {
    const int cores = UsableCores();
    return cores > kCoresBusyWithFrameThreads ? std::min(cores, kMostScaleThreads) : 1;
}

// A scaler from `format` to 32-bit RGB of the same size, bicubic as
// FFmpeg's own tools scale, converting rows in threads of its own.
SwsContext* NewScaler(int width, int height, AVPixelFormat format) {
    SwsContext* s = sws_alloc_context();
    if (s == nullptr) return nullptr;
    const bool ok =
        av_opt_set_int(s, "srcw", width, 0) >= 0 && av_opt_set_int(s, "srch", height, 0) >= 0 &&
        av_opt_set_int(s, "src_format", format, 0) >= 0 &&
        av_opt_set_int(s, "dstw", width, 0) >= 0 && av_opt_set_int(s, "dsth", height, 0) >= 0 &&
        av_opt_set_int(s, "dst_format", AV_PIX_FMT_RGB32, 0) >= 0 &&
        av_opt_set_int(s, "sws_flags", SWS_BICUBIC, 0) >= 0 &&
        av_opt_set_int(s, "threads", ScaleThreads(), 0) >= 0 &&
        sws_init_context(s, nullptr, nullptr) >= 0;
    if (!ok) {
        sws_freeContext(s);
        return nullptr;
    }
    return s;
}

// The pixels of `image` right of a picture at `at` of `size` that the
// converter's writes past the picture's rows reach, kept while it
// converts and put back after.
class PixelsRightOf {
  public:
    PixelsRightOf(QImage& image, QPoint at, QSize size) : image_(image), at_(at), size_(size) {
        const int right = at.x() + size.width();
        columns_ = std::max(0, std::min(image.width(), right + kPaddedRowPixels) - right);
        if (columns_ == 0) return;
        kept_.resize(std::size_t(columns_) * kBytesPerPixel * std::size_t(size.height()));
        for (int y = 0; y < size.height(); ++y)
            std::memcpy(Kept(y), Row(y), std::size_t(columns_) * kBytesPerPixel);
    }
    ~PixelsRightOf() {
        for (int y = 0; y < size_.height() && columns_ > 0; ++y)
            std::memcpy(Row(y), Kept(y), std::size_t(columns_) * kBytesPerPixel);
    }
    PixelsRightOf(const PixelsRightOf&) = delete;
    PixelsRightOf& operator=(const PixelsRightOf&) = delete;

  private:
    std::uint8_t* Row(int y) {
        return image_.scanLine(at_.y() + y) + std::size_t(at_.x() + size_.width()) * kBytesPerPixel;
    }
    std::uint8_t* Kept(int y) {
        return kept_.data() + std::size_t(y) * std::size_t(columns_) * kBytesPerPixel;
    }
    QImage& image_;
    QPoint at_;
    QSize size_;
    int columns_ = 0;
    std::vector<std::uint8_t> kept_;
};

}  // namespace

struct AvVideoDecoder::Impl {
    AvCodecContextPtr context;
    AvFramePtr frame;
    AvPacketPtr packet;
    SwsContextPtr scaler;
    int scalerWidth = 0, scalerHeight = 0;
    AVPixelFormat scalerFormat = AV_PIX_FMT_NONE;
    bool haveFrame = false;
    // Pictures converted into before: one nobody else holds any more is
    // converted into again, so playing allocates no picture per frame.
    std::vector<QImage> pool;
    std::size_t nextReplaced = 0;

    // A picture of the size that only the pool holds (written into without
    // a copy); null when none can be had.
    QImage* FreePictureOf(int width, int height) {
        for (QImage& pooled : pool)
            if (pooled.isDetached() && pooled.width() == width && pooled.height() == height)
                return &pooled;
        QImage fresh = NewPaddedPicture(width, height);
        if (fresh.isNull()) return nullptr;
        if (pool.size() < kPooledPictures) {
            pool.push_back(std::move(fresh));
            return &pool.back();
        }
        // Those who hold the one replaced keep it.
        QImage& slot = pool[nextReplaced];
        nextReplaced = (nextReplaced + 1) % kPooledPictures;
        slot = std::move(fresh);
        return &slot;
    }
};

AvVideoDecoder::AvVideoDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AvVideoDecoder::~AvVideoDecoder() = default;

const char* AvDecoderNameFor(FourCharCode format) {
    const AVCodec* codec = avcodec_find_decoder(CodecIdFor(format));
    return codec != nullptr ? codec->name : "";
}

OSErr AvVideoDecoder::Create(const SampleDescription& description,
                             std::unique_ptr<AvVideoDecoder>& decoder) {
    InstallCodecLog();
    const AVCodecID id = CodecIdFor(description);
    const AVCodec* codec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
    if (codec == nullptr) return noCodecErr;
    auto impl = std::make_unique<Impl>();
    impl->context.reset(avcodec_alloc_context3(codec));
    impl->frame.reset(av_frame_alloc());
    impl->packet.reset(av_packet_alloc());
    if (!impl->context || !impl->frame || !impl->packet) return memFullErr;
    AVCodecContext* c = impl->context.get();
    c->codec_tag = AvTagOf(description.format);
    c->width = description.width;
    c->height = description.height;
    // Decoders of QuickTime's own formats (Animation, Graphics, Planar RGB)
    // take the pixel depth from the description, as FFmpeg's reader gives it.
    c->bits_per_coded_sample = description.depth;
    // Large pictures decode on several frames at once: a picture comes out
    // up to kMostFrameThreads - 1 samples later, which a seek pays once.
    // Small ones, quick to decode anyway, keep to slice threads and come
    // out at once; libavcodec picks their number (from the usable cores,
    // no more than the picture has rows of blocks).
    c->thread_count = 0;
    c->thread_type = FF_THREAD_SLICE;
    if (std::int64_t(description.width) * description.height >= kFrameThreadsFromArea) {
        c->thread_count = FrameThreads();
        c->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    }
    const std::vector<std::uint8_t> extra = ExtraDataOf(description);
    if (!extra.empty()) {
        c->extradata =
            static_cast<std::uint8_t*>(av_mallocz(extra.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (c->extradata == nullptr) return memFullErr;
        std::memcpy(c->extradata, extra.data(), extra.size());
        c->extradata_size = static_cast<int>(extra.size());
    }
    if (avcodec_open2(c, codec, nullptr) < 0) return codecErr;
    decoder.reset(new AvVideoDecoder(std::move(impl)));
    return noErr;
}

OSErr AvVideoDecoder::Send(const std::uint8_t* data, std::size_t size, std::int64_t pts,
                           bool sync) {
    AVPacket* p = impl_->packet.get();
    av_packet_unref(p);
    // The packet gets its own padded copy, so the caller's bytes are needed only during this call.
    if (av_new_packet(p, static_cast<int>(size)) < 0) return memFullErr;
    std::memcpy(p->data, data, size);
    p->pts = pts;
    // The decode time is left unset; samples must be sent in decode order.
    p->dts = AV_NOPTS_VALUE;
    if (sync) p->flags |= AV_PKT_FLAG_KEY;
    const int result = avcodec_send_packet(impl_->context.get(), p);
    av_packet_unref(p);
    if (result == AVERROR(ENOMEM)) return memFullErr;
    // A decoder that is full answers EAGAIN, which also ends up as codecBadDataErr, so take the
    // waiting pictures with Receive before sending more.
    return result < 0 ? codecBadDataErr : noErr;
}

OSErr AvVideoDecoder::SendEnd() {
    // A null packet starts the draining. Asking again gives AVERROR_EOF, which is accepted. After
    // this the decoder takes no samples until Flush.
    const int result = avcodec_send_packet(impl_->context.get(), nullptr);
    return result < 0 && result != AVERROR_EOF ? codecErr : noErr;
}

OSErr AvVideoDecoder::Receive(bool& got, std::int64_t& pts) {
    got = false;
    // This call empties the frame before anything else, so a picture must be converted before the
    // next Receive, even one that gets nothing.
    const int result = avcodec_receive_frame(impl_->context.get(), impl_->frame.get());
    // Needing more input and having reached the end both count as success with `got` false; `pts`
    // is then left as it was.
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return noErr;
    if (result < 0) return codecBadDataErr;
    got = true;
    impl_->haveFrame = true;
    const AVFrame* f = impl_->frame.get();
    // FFmpeg's best estimate comes first, as it can fill in for a missing or unusable timestamp.
    // It is in the units given to Send.
    pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
    return noErr;
}

bool AvVideoDecoder::LastPictureIsKey() const {
    return impl_->haveFrame && impl_->frame->key_frame != 0;
}

// Drops what the decoder holds, as needed after a seek or SendEnd. The picture last received stays
// in its frame and can still be converted.
void AvVideoDecoder::Flush() { avcodec_flush_buffers(impl_->context.get()); }

OSErr AvVideoDecoder::PrepareScaler() {
    if (!impl_->haveFrame) return codecErr;
    const AVFrame* f = impl_->frame.get();
    if (f->width <= 0 || f->height <= 0) return codecBadDataErr;
    auto format = static_cast<AVPixelFormat>(f->format);
    // The full-range "J" formats are the plain ones with the range set
    // below; swscale warns about them by name.
    bool fullRange = f->color_range == AVCOL_RANGE_JPEG;
    switch (format) {
        case AV_PIX_FMT_YUVJ420P:
            format = AV_PIX_FMT_YUV420P;
            fullRange = true;
            break;
        case AV_PIX_FMT_YUVJ422P:
            format = AV_PIX_FMT_YUV422P;
            fullRange = true;
            break;
        case AV_PIX_FMT_YUVJ444P:
            format = AV_PIX_FMT_YUV444P;
            fullRange = true;
            break;
        case AV_PIX_FMT_YUVJ440P:
            format = AV_PIX_FMT_YUV440P;
            fullRange = true;
            break;
        default:
            break;
    }
    if (!impl_->scaler || impl_->scalerWidth != f->width || impl_->scalerHeight != f->height ||
        impl_->scalerFormat != format) {
        impl_->scaler.reset(NewScaler(f->width, f->height, format));
        if (!impl_->scaler) return codecErr;
        impl_->scalerWidth = f->width;
        impl_->scalerHeight = f->height;
        impl_->scalerFormat = format;
    }
    // The colour matrix and range the stream gives, as FFmpeg's own scale
    // filter takes them; BT.601 and limited range when it gives none.
    // FFmpeg keeps the stream's matrix code as read, which may be no value of
    // the enumeration: it is read as the integer it is.
    int space = AVCOL_SPC_UNSPECIFIED;
    static_assert(sizeof space == sizeof f->colorspace);
    std::memcpy(&space, &f->colorspace, sizeof space);
    const int matrix = space != AVCOL_SPC_UNSPECIFIED ? space : SWS_CS_DEFAULT;
    sws_setColorspaceDetails(impl_->scaler.get(), sws_getCoefficients(matrix), fullRange ? 1 : 0,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    return noErr;
}

OSErr AvVideoDecoder::ConvertInto(std::uint8_t* pixels, int stride, std::size_t size) {
    const AVFrame* f = impl_->frame.get();
    // The scaler works on frames: the source is the decoder's picture in the
    // form the scaler was made for, the destination memory its owner keeps
    // owning.
    AvFramePtr source(av_frame_alloc());
    AvFramePtr destination(av_frame_alloc());
    if (!source || !destination || av_frame_ref(source.get(), f) < 0) return memFullErr;
    source->format = impl_->scalerFormat;
    destination->format = AV_PIX_FMT_RGB32;
    destination->width = f->width;
    destination->height = f->height;
    destination->data[0] = pixels;
    destination->linesize[0] = stride;
    destination->buf[0] = av_buffer_create(pixels, size, KeepPictureMemory, nullptr, 0);
    if (destination->buf[0] == nullptr) return memFullErr;
    return sws_scale_frame(impl_->scaler.get(), destination.get(), source.get()) < 0 ? codecErr
                                                                                     : noErr;
}

OSErr AvVideoDecoder::ConvertLastPicture(QImage& image) {
    if (OSErr err = PrepareScaler(); err != noErr) return err;
    const AVFrame* f = impl_->frame.get();
    QImage* picture = impl_->FreePictureOf(f->width, f->height);
    if (picture == nullptr) return memFullErr;
    if (OSErr err = ConvertInto(picture->bits(), static_cast<int>(picture->bytesPerLine()),
                                std::size_t(picture->sizeInBytes()));
        err != noErr)
        return err;
    image = *picture;
    return noErr;
}

QSize AvVideoDecoder::LastPictureSize() const {
    if (!impl_->haveFrame) return {};
    return QSize(std::max(0, impl_->frame->width), std::max(0, impl_->frame->height));
}

OSErr AvVideoDecoder::ConvertLastPictureInto(QImage& destination, QPoint at, bool& converted) {
    converted = false;
    const QSize size = LastPictureSize();
    // Writing detaches a shared image, which may move and re-pad its rows:
    // it is checked after.
    if (!HoldsPaddedPicture(destination, at, size) || destination.bits() == nullptr ||
        !HoldsPaddedPicture(destination, at, size))
        return noErr;
    if (OSErr err = PrepareScaler(); err != noErr) return err;
    const auto stride = static_cast<std::size_t>(destination.bytesPerLine());
    std::uint8_t* first = destination.scanLine(at.y()) + std::size_t(at.x()) * kBytesPerPixel;
    const std::size_t reach = stride * std::size_t(size.height() - 1) +
                              std::size_t(FFALIGN(size.width(), kPaddedRowPixels)) * kBytesPerPixel;
    PixelsRightOf kept(destination, at, size);
    if (OSErr err = ConvertInto(first, static_cast<int>(stride), reach); err != noErr) return err;
    converted = true;
    return noErr;
}
