// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/graphics/quicktime_image.h"

#include <unistd.h>

#include <memory>
#include <optional>

#include "base/regular_file.h"
#include "quicktime/atoms/byte_reader.h"
#include "quicktime/codec/av_video_decoder.h"
#include "quicktime/codec/raw_frames.h"
#include "quicktime/movie/raw_video.h"
#include "quicktime/movie/sample_table.h"

namespace {

// Reads still pictures kept as a description atom and a data atom, and builds such files. Both the
// size and the picture calls load the whole file into memory and parse it; the size is then taken
// from the description alone, while the picture is decoded and fitted to that size. Nothing is
// kept between calls, so asking for the size and then the picture reads the file twice. The
// recognition test looks only at the first eight bytes, so a file it accepts can still be refused
// by the other two.
constexpr FourCharCode kImageDescriptionAtom = FOUR_CC("idsc");
constexpr FourCharCode kImageDataAtom = FOUR_CC("idat");
constexpr std::size_t kImageDescriptionSize = 86;  // the fixed part, before extensions

struct QuickTimeImage {
    SampleDescription description;
    std::vector<std::uint8_t> data;
};

// Reads the whole file, up to `limit` bytes; false for a longer or
// unreadable file, or one that is not a regular file.
bool ReadFile(const std::string& path, std::uint64_t limit, std::vector<std::uint8_t>& bytes) {
    RegularFile file = OpenRegularFile(path.c_str());
    if (!file) return false;
    const auto size = static_cast<std::uint64_t>(file.info.st_size);
    // Tested before the buffer is sized, so a huge file costs no memory.
    if (size > limit) return false;
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.fd.get(), bytes.data() + done, bytes.size() - done);
        // A read may return less than was asked for, hence the loop. Zero means the file became
        // shorter after its size was taken; that fails instead of leaving a tail of zeros.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Walks the top-level atoms in whatever order they come, keeps the first of each wanted type and
// steps over the rest. Any malformed atom refuses the whole file, even when both wanted ones were
// already found.
std::optional<QuickTimeImage> Parse(const std::vector<std::uint8_t>& bytes) {
    ByteReader in(bytes.data(), bytes.size(), 0);
    std::optional<std::vector<std::uint8_t>> description, data;
    while (!in.atEnd()) {
        const std::uint64_t start = in.position();
        std::uint64_t size = in.U32();
        const FourCharCode type = in.Code();
        std::uint64_t header = 8;
        // A size of 1 means that a 64-bit size follows the type, which makes the header 16 bytes
        // long.
        if (size == 1) {
            size = in.U64();
            header = 16;
        } else if (size == 0) {
            size = bytes.size() - start;  // to the end of the file
        }
        // The size is compared with the header first, because a size of 4 would make the
        // subtraction wrap round to a huge number. The header has been read by now, so an atom of
        // 20 bytes needs 12 more.
        if (!in.ok() || size < header || size - header > in.remaining()) return std::nullopt;
        std::vector<std::uint8_t> payload = in.Bytes(static_cast<std::size_t>(size - header));
        if (type == kImageDescriptionAtom && !description) description = std::move(payload);
        if (type == kImageDataAtom && !data) data = std::move(payload);
    }
    if (!in.ok() || !description || !data || description->size() < kImageDescriptionSize)
        return std::nullopt;
    // The description's own size field must fit what the atom holds.
    ByteReader d(description->data(), description->size(), 0);
    const std::uint32_t declared = d.U32();
    // A payload of 100 bytes that declares 86 is cut to 86 below; one that declares 101 is
    // refused.
    if (declared < kImageDescriptionSize || declared > description->size()) return std::nullopt;
    description->resize(declared);
    QuickTimeImage image;
    image.description = SampleDescriptionFromBytes(std::move(*description), true);
    image.data = std::move(*data);
    // The scaling in ReadQuickTimeImage and the importer's size check both count on positive
    // sides.
    if (image.description.width <= 0 || image.description.height <= 0) return std::nullopt;
    return image;
}

std::optional<QuickTimeImage> Load(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(path, kLargestQuickTimeImage, bytes)) return std::nullopt;
    return Parse(bytes);
}

// Raw pixels are converted directly. Any other format goes through a decoder made for this one
// picture: the data is sent as a single packet, then the end, and one picture is taken back.
OSErr Decode(const QuickTimeImage& file, QImage& image) {
    const SampleDescription& description = file.description;
    if (description.format == kRawVideoFormat)
        return RawVideoToImage(file.data.data(), file.data.size(), description.width,
                               description.height, description.depth, image);
    std::unique_ptr<AvVideoDecoder> decoder;
    if (OSErr err = AvVideoDecoder::Create(description, decoder); err != noErr) return err;
    if (OSErr err = decoder->Send(file.data.data(), file.data.size(), 0, true); err != noErr)
        return err;
    // A decoder may hold a picture back to put frames in order; telling it that nothing more
    // follows makes it let go of the only one.
    if (OSErr err = decoder->SendEnd(); err != noErr) return err;
    bool got = false;
    std::int64_t pts = 0;
    if (OSErr err = decoder->Receive(got, pts); err != noErr) return err;
    // No error but no picture either: the data was not enough to make one.
    if (!got) return codecBadDataErr;
    return decoder->ConvertLastPicture(image);
}

}  // namespace

bool IsQuickTimeImageFile(const std::string& path) {
    RegularFile file = OpenRegularFile(path.c_str());
    if (!file) return false;
    std::uint8_t head[8];
    if (::read(file.fd.get(), head, sizeof head) != static_cast<ssize_t>(sizeof head)) return false;
    ByteReader in(head, sizeof head, 0);
    const std::uint32_t size = in.U32();
    const FourCharCode type = in.Code();
    const auto fileSize = static_cast<std::uint64_t>(file.info.st_size);
    // Either atom may come first, because Parse takes them in both orders. The size must cover the
    // atom's own header and stay within the file.
    return (type == kImageDescriptionAtom || type == kImageDataAtom) && size >= 8 &&
           size <= fileSize;
}

OSErr ReadQuickTimeImageSize(const std::string& path, QSize& size) {
    const std::optional<QuickTimeImage> file = Load(path);
    if (!file) return codecBadDataErr;
    size = QSize(file->description.width, file->description.height);
    return noErr;
}

OSErr ReadQuickTimeImage(const std::string& path, QImage& image) {
    const std::optional<QuickTimeImage> file = Load(path);
    if (!file) return codecBadDataErr;
    if (OSErr err = Decode(*file, image); err != noErr) return err;
    // The decoded picture can differ in size from the description. It is stretched to match,
    // without keeping its proportions, so that it agrees with ReadQuickTimeImageSize.
    if (image.size() != QSize(file->description.width, file->description.height))
        image = image.scaled(file->description.width, file->description.height);
    // Scaling can fail and leave a null image, so the test comes after it.
    return image.isNull() ? codecBadDataErr : noErr;
}

// The payloads are written unchecked. For the result to be readable here, the description has to
// begin with its own big-endian size.
std::vector<std::uint8_t> MakeQuickTimeImage(const std::vector<std::uint8_t>& imageDescription,
                                             const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out;
    auto atom = [&out](FourCharCode type, const std::vector<std::uint8_t>& payload) {
        // The size counts the eight header bytes too: a description of 86 bytes is written as 94,
        // in the bytes 00 00 00 5E.
        const std::uint32_t size = static_cast<std::uint32_t>(payload.size() + 8);
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(size >> shift));
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(type >> shift));
        out.insert(out.end(), payload.begin(), payload.end());
    };
    atom(kImageDescriptionAtom, imageDescription);
    atom(kImageDataAtom, data);
    return out;
}
