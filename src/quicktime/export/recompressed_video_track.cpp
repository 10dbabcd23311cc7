// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/recompressed_video_track.h"

#include <cstring>

#include "quicktime/export/h264_nal_units.h"
#include "quicktime/export/movie_copy.h"
#include "quicktime/export/picture_pump.h"
#include "quicktime/movie/raw_video.h"

namespace {

// Builds a recompressed copy of a video track. The source's edit list is flattened into shown
// frames, each is drawn by PumpPictures, coded, spooled and entered in the new sample table, and
// an edit list made from the same frames puts them back at their movie times. Uncompressed
// pictures are written directly, while the other formats go through an encoder that may answer
// late. The n-th coded picture must therefore belong to the n-th shown frame. Numbers in the
// sample descriptions are stored big-endian.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, static_cast<std::uint16_t>(v >> 16));
    Put16(b, at + 2, static_cast<std::uint16_t>(v));
}

// A visual sample entry like the 'raw ' one, for another codec: its
// format, compressor name and depth, and an extension atom when given.
SampleDescription VideoDescription(FourCharCode format, int width, int height, const char* name,
                                   int depth, FourCharCode extensionType,
                                   const std::vector<std::uint8_t>& extension) {
    // The 'raw ' entry supplies the layout and picture size; only the fields that differ are
    // overwritten in place.
    std::vector<std::uint8_t> b = MakeRawVideoDescription(width, height).bytes;
    Put32(b, 4, format);
    std::memset(&b[50], 0, 32);
    // The name is a counted string in a 32-byte field: one length byte, then at most 31
    // characters. "H.264" stores 5 and five letters, and the cleared rest stays zero.
    const std::size_t length = std::min<std::size_t>(std::strlen(name), 31);
    b[50] = static_cast<std::uint8_t>(length);
    std::memcpy(&b[51], name, length);
    Put16(b, 82, static_cast<std::uint16_t>(depth));
    if (extensionType) {
        const std::size_t at = b.size();
        b.resize(at + 8 + extension.size());
        // An atom's size includes its own 8-byte header, so a 30-byte extension is written as 38.
        Put32(b, at, static_cast<std::uint32_t>(8 + extension.size()));
        Put32(b, at + 4, extensionType);
        std::memcpy(&b[at + 8], extension.data(), extension.size());
    }
    // The entry's total size comes last, since the extension may have lengthened it.
    Put32(b, 0, static_cast<std::uint32_t>(b.size()));
    return SampleDescriptionFromBytes(std::move(b), true);
}

std::vector<std::uint8_t> RawFrameBytes(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const std::size_t row = RawVideoRowBytes(rgb.width());
    std::vector<std::uint8_t> bytes(RawVideoFrameBytes(rgb.width(), rgb.height()), 0);
    // Rows are copied one by one because QImage aligns its lines to 4 bytes: at 6 pixels wide its
    // lines are 20 bytes apart, while a row holds 18 bytes of colour. Padding in the target stays
    // zero.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(&bytes[row * y], rgb.constScanLine(y), std::size_t(rgb.width()) * 3);
    return bytes;
}

VideoCodec CodecOf(MovieVideoFormat format) {
    switch (format) {
        case MovieVideoFormat::kPhotoJpeg:
            return VideoCodec::kPhotoJpeg;
        case MovieVideoFormat::kPng:
            return VideoCodec::kPng;
        // Also reached by kUncompressed, but the caller handles that format before asking for a
        // codec.
        default:
            return VideoCodec::kH264;
    }
}

}  // namespace

OSErr AddRecompressedVideoTrack(const TrackObject& source, MovieObject& into,
                                const RecompressSettings& settings, MovieProgress& progress,
                                double from, double span) {
    const std::vector<ShownFrame> frames = ShownFrames(source);
    const SampleDescription* first = source.media ? source.media->samples.Description(1) : nullptr;
    int width = first ? first->width : 0, height = first ? first->height : 0;
    if (width <= 0 || height <= 0) {
        // Track dimensions are 16.16 fixed point, so 0x02800000 gives 640. They serve only when
        // the first description has no usable size.
        width = source.width >> 16;
        height = source.height >> 16;
    }
    if (width <= 0 || height <= 0) return paramErr;
    std::shared_ptr<SpoolDataSource> spool;
    if (OSErr err = SpoolDataSource::Create(spool); err != noErr) return err;

    TrackObject& track = NewTrackLike(source, into, into.timeScale);
    // One sample per shown frame, back to back; the edit list puts each at
    // its movie time, empty segments kept.
    track.edits.clear();
    SampleTable& table = track.media->samples;
    table.Reserve(frames.size());
    std::size_t appended = 0;
    // Stores one coded picture and gives it the duration of the next frame not yet stored. The
    // counter is the only link between the two, so pictures must arrive in frame order, and
    // callers must not append more than there are frames.
    auto append = [&](const std::vector<std::uint8_t>& bytes, bool sync) -> OSErr {
        std::uint64_t offset = 0;
        if (OSErr err = spool->Append(bytes.data(), bytes.size(), &offset); err != noErr)
            return err;
        const ShownFrame& frame = frames[appended++];
        return table.Append(spool, offset, static_cast<std::uint32_t>(bytes.size()),
                            static_cast<std::uint32_t>(frame.movieDuration), 1, sync);
    };

    OSErr err = noErr;
    if (settings.format == MovieVideoFormat::kUncompressed) {
        table.AddDescription(MakeRawVideoDescription(width, height));
        err = PumpPictures(source, frames, progress, from, span,
                           [&](std::size_t, const QImage& picture) {
                               QImage sized = picture.size() == QSize(width, height)
                                                  ? picture
                                                  : picture.scaled(width, height);
                               return append(RawFrameBytes(sized), true);
                           });
    } else {
        VideoEncoderSettings encoding;
        encoding.codec = CodecOf(settings.format);
        encoding.width = width;
        encoding.height = height;
        encoding.timeScale = into.timeScale;
        encoding.crf = settings.crf;
        encoding.jpegQuality = settings.jpegQuality;
        // The H.264 parameter sets are needed in ExtraData before any picture is sent, because the
        // sample description is made from them.
        encoding.globalHeader = true;
        // Without B-frames the coded order is the display order, which append depends on.
        encoding.noBFrames = true;
        // The rate comes from the first frame alone: 20 units at a time scale of 600 give 30. A
        // frame longer than a second would divide to 0, so 1 is the least.
        if (!frames.empty() && frames.front().movieDuration > 0)
            encoding.frameRate = std::max<int>(1, into.timeScale / frames.front().movieDuration);
        std::unique_ptr<AvVideoEncoder> encoder;
        if (err = AvVideoEncoder::Create(encoding, encoder); err != noErr) return err;
        const bool h264 = settings.format == MovieVideoFormat::kH264;
        if (h264) {
            const std::vector<std::uint8_t> avcc = AvcConfigurationFromAnnexB(encoder->ExtraData());
            if (avcc.empty()) return codecErr;
            table.AddDescription(VideoDescription(FOUR_CC("avc1"), width, height, "H.264", 24,
                                                  FOUR_CC("avcC"), avcc));
        } else if (settings.format == MovieVideoFormat::kPng) {
            table.AddDescription(
                VideoDescription(FOUR_CC("png "), width, height, "PNG", 24, 0, {}));
        } else {
            table.AddDescription(
                VideoDescription(FOUR_CC("jpeg"), width, height, "Photo - JPEG", 24, 0, {}));
        }
        // One picture sent may yield no coded frame or several, so this takes all that are ready
        // and stops when the encoder has none.
        auto drain = [&]() -> OSErr {
            for (;;) {
                bool got = false;
                EncodedFrame coded;
                if (OSErr e = encoder->Receive(got, coded); e != noErr) return e;
                if (!got) return noErr;
                if (appended >= frames.size()) return codecErr;
                // H.264 samples in a movie carry length prefixes instead of start codes. JPEG and
                // PNG pictures each stand alone, so they are marked sync whatever the encoder
                // reports.
                if (OSErr e = append(h264 ? AnnexBToLengthPrefixed(coded.bytes) : coded.bytes,
                                     coded.key || !h264);
                    e != noErr)
                    return e;
            }
        };
        err = PumpPictures(
            source, frames, progress, from, span, [&](std::size_t index, const QImage& picture) {
                if (OSErr e = encoder->Send(picture, frames[index].movieStart); e != noErr)
                    return e;
                return drain();
            });
        // The encoder may still hold pictures after the last one is sent; ending the stream
        // releases them for the final drain.
        if (err == noErr) err = encoder->SendEnd();
        if (err == noErr) err = drain();
    }
    if (err != noErr) return err;
    // The edit list below assumes a sample for every frame, so a shortfall is an error and not a
    // shorter track.
    if (appended != frames.size()) return codecErr;
    track.edits = EditsOfShownFrames(frames, TrackEndTime(source));
    return noErr;
}
