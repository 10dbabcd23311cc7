#include "quicktime/codec/av_video_decoder.h"

#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "quicktime/codec/av_owners.h"
#include "quicktime/codec/esds.h"
#include "quicktime/lifecycle/codec_log.h"

namespace {

// libavformat's tags are little-endian packed: 'avc1' is 'a' in the low byte.
unsigned AvTagOf(FourCharCode format) { return __builtin_bswap32(format); }

AVCodecID CodecIdFor(FourCharCode format) {
    const AVCodecTag* const tables[] = {avformat_get_mov_video_tags(), nullptr};
    return av_codec_get_id(tables, AvTagOf(format));
}

// The codec's configuration as the description's extensions carry it.
std::vector<std::uint8_t> ExtraDataOf(const SampleDescription& description) {
    std::vector<std::uint8_t> payload;
    for (FourCharCode type : {FOUR_CC("avcC"), FOUR_CC("hvcC"), FOUR_CC("glbl")})
        if (description.FindExtension(type, payload)) return payload;
    if (description.FindExtension(FOUR_CC("esds"), payload)) {
        std::vector<std::uint8_t> config;
        if (DecoderSpecificInfoFromEsds(payload, config)) return config;
    }
    return {};
}

}  // namespace

struct AvVideoDecoder::Impl {
    AvCodecContextPtr context;
    AvFramePtr frame;
    AvPacketPtr packet;
    SwsContextPtr scaler;
    bool haveFrame = false;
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
    const AVCodecID id = CodecIdFor(description.format);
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
    // Slice threads only: frame threads would hold pictures back and make
    // every seek decode further.
    c->thread_count = 0;
    c->thread_type = FF_THREAD_SLICE;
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
    if (av_new_packet(p, static_cast<int>(size)) < 0) return memFullErr;
    std::memcpy(p->data, data, size);
    p->pts = pts;
    p->dts = AV_NOPTS_VALUE;
    if (sync) p->flags |= AV_PKT_FLAG_KEY;
    const int result = avcodec_send_packet(impl_->context.get(), p);
    av_packet_unref(p);
    if (result == AVERROR(ENOMEM)) return memFullErr;
    return result < 0 ? codecBadDataErr : noErr;
}

OSErr AvVideoDecoder::SendEnd() {
    const int result = avcodec_send_packet(impl_->context.get(), nullptr);
    return result < 0 && result != AVERROR_EOF ? codecErr : noErr;
}

OSErr AvVideoDecoder::Receive(bool& got, std::int64_t& pts) {
    got = false;
    const int result = avcodec_receive_frame(impl_->context.get(), impl_->frame.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return noErr;
    if (result < 0) return codecBadDataErr;
    got = true;
    impl_->haveFrame = true;
    const AVFrame* f = impl_->frame.get();
    pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
    return noErr;
}

void AvVideoDecoder::Flush() { avcodec_flush_buffers(impl_->context.get()); }

OSErr AvVideoDecoder::ConvertLastPicture(QImage& image) {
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
    impl_->scaler.reset(sws_getCachedContext(impl_->scaler.release(), f->width, f->height, format,
                                             f->width, f->height, AV_PIX_FMT_RGB24, SWS_BICUBIC,
                                             nullptr, nullptr, nullptr));
    SwsContext* s = impl_->scaler.get();
    if (s == nullptr) return codecErr;
    // The colour matrix and range the stream gives, as FFmpeg's own scale
    // filter takes them; BT.601 and limited range when it gives none.
    // FFmpeg keeps the stream's matrix code as read, which may be no value of
    // the enumeration: it is read as the integer it is.
    int space = AVCOL_SPC_UNSPECIFIED;
    static_assert(sizeof space == sizeof f->colorspace);
    std::memcpy(&space, &f->colorspace, sizeof space);
    const int matrix = space != AVCOL_SPC_UNSPECIFIED ? space : SWS_CS_DEFAULT;
    const int* table = sws_getCoefficients(matrix);
    sws_setColorspaceDetails(s, table, fullRange ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0,
                             1 << 16, 1 << 16);
    QImage picture(f->width, f->height, QImage::Format_RGB888);
    if (picture.isNull()) return memFullErr;
    std::uint8_t* planes[4] = {picture.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(picture.bytesPerLine()), 0, 0, 0};
    if (sws_scale(s, f->data, f->linesize, 0, f->height, planes, strides) != f->height)
        return codecErr;
    image = std::move(picture);
    return noErr;
}
