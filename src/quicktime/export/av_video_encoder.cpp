// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/av_video_encoder.h"
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "quicktime/codec/av_owners.h"
#include "quicktime/export/padded_source_picture.h"
#include "quicktime/lifecycle/codec_log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

struct CodecChoice {
    AVCodecID id;
    AVPixelFormat format;
};

CodecChoice ChoiceFor(const VideoEncoderSettings& settings) {
    switch (settings.codec) {
        case VideoCodec::kH264:
            // H.264 crops a picture only by whole chroma samples: an odd
            // width or height keeps its last row and column only in 4:4:4.
            return {AV_CODEC_ID_H264, settings.width % 2 || settings.height % 2
                                          ? AV_PIX_FMT_YUV444P
                                          : AV_PIX_FMT_YUV420P};
        case VideoCodec::kMotionJpeg:
            // What ffmpeg's MJPEG encoder takes from RGB pictures: full
            // range, no chroma subsampled.
            return {AV_CODEC_ID_MJPEG, AV_PIX_FMT_YUVJ444P};
        case VideoCodec::kPhotoJpeg:
            // Full-range 4:2:0: what RTP (RFC 2435) can carry.
            return {AV_CODEC_ID_MJPEG, AV_PIX_FMT_YUVJ420P};
        case VideoCodec::kPng:
            return {AV_CODEC_ID_PNG, AV_PIX_FMT_RGB24};
        case VideoCodec::kBmp:
            return {AV_CODEC_ID_BMP, AV_PIX_FMT_BGR24};
    }
    return {AV_CODEC_ID_NONE, AV_PIX_FMT_NONE};
}

// Intra-only encoders code frames in threads of their own (a frame per
// thread in flight), as ffmpeg runs them; the bytes are those of one thread.
void WithFrameThreads(AVCodecContext* c) {
    c->thread_count = 0;
    c->thread_type = FF_THREAD_FRAME;
}

// An RGB picture of the frame's size copied into a 24-bit RGB frame (what
// PNG codes) without libswscale: a copy of each row, or a pass that drops
// the unused byte of 32-bit pixels. False for any other picture or frame.
bool CopyRgb(const QImage& picture, AVFrame* frame) {
    if (frame->format != AV_PIX_FMT_RGB24 || picture.width() != frame->width ||
        picture.height() != frame->height)
        return false;
    const QImage::Format format = picture.format();
    if (format != QImage::Format_RGB888 && format != QImage::Format_RGB32 &&
        format != QImage::Format_ARGB32)
        return false;
    const int width = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        std::uint8_t* out = frame->data[0] + std::ptrdiff_t(y) * frame->linesize[0];
        if (format == QImage::Format_RGB888) {
            std::memcpy(out, picture.constScanLine(y), std::size_t(width) * 3);
            continue;
        }
        const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < width; ++x, out += 3) {
            out[0] = static_cast<std::uint8_t>(qRed(in[x]));
            out[1] = static_cast<std::uint8_t>(qGreen(in[x]));
            out[2] = static_cast<std::uint8_t>(qBlue(in[x]));
        }
    }
    return true;
}

}  // namespace

struct AvVideoEncoder::Impl {
    std::unique_ptr<AVCodecContext, AvCodecContextFree> context;
    std::unique_ptr<AVFrame, AvFrameFree> frame;
    std::unique_ptr<AVPacket, AvPacketFree> packet;
    std::unique_ptr<SwsContext, SwsContextFree> scaler;
    int scalerWidth = 0, scalerHeight = 0;
    AVPixelFormat scalerFormat = AV_PIX_FMT_NONE;
    PaddedSourcePicture source;

    // `picture` into `frame` through libswscale: another format or size.
    [[nodiscard]] OSErr Convert(const QImage& picture);
    // `frame` ready to be written: a new buffer while the encoder holds
    // the last one.
    [[nodiscard]] OSErr WritableFrame();
};

AvVideoEncoder::AvVideoEncoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AvVideoEncoder::~AvVideoEncoder() = default;

OSErr AvVideoEncoder::Create(const VideoEncoderSettings& settings,
                             std::unique_ptr<AvVideoEncoder>& encoder) {
    encoder.reset();
    InstallCodecLog();  // libx264 reports its settings on every open
    if (settings.width <= 0 || settings.height <= 0 || settings.timeScale <= 0) return paramErr;
    const CodecChoice choice = ChoiceFor(settings);
    const AVCodec* codec = settings.codec == VideoCodec::kH264
                               ? avcodec_find_encoder_by_name("libx264")
                               : avcodec_find_encoder(choice.id);
    if (!codec) return noCodecErr;
    auto impl = std::make_unique<Impl>();
    impl->context.reset(avcodec_alloc_context3(codec));
    impl->frame.reset(av_frame_alloc());
    impl->packet.reset(av_packet_alloc());
    if (!impl->context || !impl->frame || !impl->packet) return memFullErr;
    AVCodecContext* c = impl->context.get();
    c->width = settings.width;
    c->height = settings.height;
    c->pix_fmt = choice.format;
    c->time_base = AVRational{1, settings.timeScale};
    c->framerate = AVRational{std::max(1, settings.frameRate), 1};
    if (settings.globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    switch (settings.codec) {
        case VideoCodec::kH264:
            av_opt_set(c->priv_data, "preset", settings.preset.c_str(), 0);
            av_opt_set_double(c->priv_data, "crf", settings.crf, 0);
            c->gop_size = std::max(1, settings.frameRate) * 10;
            c->thread_count = 0;  // as many as libx264 finds useful, as ffmpeg does
            if (settings.noBFrames) c->max_b_frames = 0;
            break;
        case VideoCodec::kMotionJpeg:
        case VideoCodec::kPhotoJpeg:
            // As ffmpeg's -q:v: a fixed quantiser scale over the standard
            // JPEG matrices.
            c->flags |= AV_CODEC_FLAG_QSCALE;
            c->global_quality = FF_QP2LAMBDA * settings.jpegQuality;
            c->qmin = c->qmax = settings.jpegQuality;
            if (settings.codec == VideoCodec::kPhotoJpeg) {
                // Standard Huffman tables: what RTP (RFC 2435) and every
                // reader of QuickTime JPEG expect.
                av_opt_set(c->priv_data, "huffman", "default", 0);
            } else {
                // Each frame's own tables, written in the frame.
                av_opt_set(c->priv_data, "huffman", "optimal", 0);
                WithFrameThreads(c);
            }
            break;
        case VideoCodec::kPng:
            WithFrameThreads(c);
            break;
        default:
            break;
    }
    if (avcodec_open2(c, codec, nullptr) < 0) return codecErr;
    impl->frame->format = c->pix_fmt;
    impl->frame->width = c->width;
    impl->frame->height = c->height;
    if (av_frame_get_buffer(impl->frame.get(), 0) < 0) return memFullErr;
    encoder.reset(new AvVideoEncoder(std::move(impl)));
    return noErr;
}

OSErr AvVideoEncoder::Impl::WritableFrame() {
    AVCodecContext* c = context.get();
    AVFrame* f = frame.get();
    // A frame the encoder still holds (its frame threads) is left to it:
    // the picture goes into a new one, with nothing copied.
    if (av_frame_is_writable(f)) return noErr;
    av_frame_unref(f);
    f->format = c->pix_fmt;
    f->width = c->width;
    f->height = c->height;
    return av_frame_get_buffer(f, 0) < 0 ? memFullErr : noErr;
}

OSErr AvVideoEncoder::Send(const QImage& picture, std::int64_t pts) {
    if (OSErr err = impl_->WritableFrame(); err != noErr) return err;
    if (!CopyRgb(picture, impl_->frame.get())) {
        if (OSErr err = impl_->Convert(picture); err != noErr) return err;
    }
    impl_->frame->pts = pts;
    return avcodec_send_frame(impl_->context.get(), impl_->frame.get()) < 0 ? codecErr : noErr;
}

OSErr AvVideoEncoder::SendRgbRows(const std::uint8_t* rows, int stride, int width, int height,
                                  std::int64_t pts) {
    if (!rows || width <= 0 || height <= 0 || stride < 3 * width) return paramErr;
    AVFrame* f = impl_->frame.get();
    const bool direct = (f->format == AV_PIX_FMT_RGB24 || f->format == AV_PIX_FMT_BGR24) &&
                        f->width == width && f->height == height;
    if (!direct) {
        // Other codecs and sizes go through libswscale as pictures do; the
        // picture only points at the rows.
        const QImage picture(rows, width, height, stride, QImage::Format_RGB888);
        return Send(picture, pts);
    }
    if (OSErr err = impl_->WritableFrame(); err != noErr) return err;
    const std::size_t rowBytes = std::size_t(width) * 3;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = rows + std::ptrdiff_t(y) * stride;
        std::uint8_t* out = f->data[0] + std::ptrdiff_t(y) * f->linesize[0];
        if (f->format == AV_PIX_FMT_RGB24) {
            std::memcpy(out, in, rowBytes);
            continue;
        }
        for (std::size_t x = 0; x < rowBytes; x += 3) {
            out[x] = in[x + 2];
            out[x + 1] = in[x + 1];
            out[x + 2] = in[x];
        }
    }
    f->pts = pts;
    return avcodec_send_frame(impl_->context.get(), f) < 0 ? codecErr : noErr;
}

OSErr AvVideoEncoder::Impl::Convert(const QImage& picture) {
    AVCodecContext* c = context.get();
    PaddedSourcePicture& rgb = source;
    if (!rgb.Take(picture)) return memFullErr;
    if (!scaler || scalerWidth != rgb.width() || scalerHeight != rgb.height() ||
        scalerFormat != rgb.format()) {
        scaler.reset(sws_getContext(rgb.width(), rgb.height(), rgb.format(), c->width, c->height,
                                    c->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr));
        if (!scaler) return codecErr;
        scalerWidth = rgb.width();
        scalerHeight = rgb.height();
        scalerFormat = rgb.format();
    }
    const std::uint8_t* rows[1] = {rgb.data()};
    const int stride[1] = {rgb.stride()};
    sws_scale(scaler.get(), rows, stride, 0, rgb.height(), frame->data, frame->linesize);
    return noErr;
}

// A null frame means no more pictures follow. An encoder already told so answers with end of file,
// which counts as success, so a second call does no harm.
OSErr AvVideoEncoder::SendEnd() {
    const int result = avcodec_send_frame(impl_->context.get(), nullptr);
    return result < 0 && result != AVERROR_EOF ? codecErr : noErr;
}

// noErr with `got` false means there is nothing to take now, either because more pictures are
// needed or because the flush is complete. The bytes are copied out, so they outlive the packet,
// which is released for the next call.
OSErr AvVideoEncoder::Receive(bool& got, EncodedFrame& frame) {
    got = false;
    const int result = avcodec_receive_packet(impl_->context.get(), impl_->packet.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return noErr;
    if (result < 0) return codecErr;
    AVPacket* p = impl_->packet.get();
    frame.bytes.assign(p->data, p->data + p->size);
    frame.pts = p->pts;
    // Without a decode time the display time serves for both, which is right where pictures are
    // not reordered.
    frame.dts = p->dts == AV_NOPTS_VALUE ? p->pts : p->dts;
    frame.key = (p->flags & AV_PKT_FLAG_KEY) != 0;
    av_packet_unref(p);
    got = true;
    return noErr;
}

// The encoder's setup data, made while it opened; empty when the encoder keeps none apart from the
// frames.
std::vector<std::uint8_t> AvVideoEncoder::ExtraData() const {
    const AVCodecContext* c = impl_->context.get();
    if (!c->extradata || c->extradata_size <= 0) return {};
    return std::vector<std::uint8_t>(c->extradata, c->extradata + c->extradata_size);
}

// Describes the opened encoder to a muxer's stream, setup data included, so it belongs before the
// file's header is written.
OSErr AvVideoEncoder::FillParameters(AVCodecParameters* parameters) const {
    return avcodec_parameters_from_context(parameters, impl_->context.get()) < 0 ? codecErr : noErr;
}
