// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clip_thumbnail.h"

#include <algorithm>
#include <cstdlib>

#include "clip_commands.h"
#include "clip_messages.h"
#include "command_line.h"
#include "png_file.h"

namespace {

// Samples a pixel takes along each side of the part of the frame it
// covers: enough to keep thin lines, few enough that a huge frame costs
// no more than a small one.
constexpr std::uint32_t kMostTaps = 4;
// A first frame up to this many bytes is read in one go; a larger one row
// by row, only the rows sampled.
constexpr std::uint64_t kWholeFrameRead = std::uint64_t{4} << 20;

// The source positions sampled for output position `i` of `count` across a
// side of `length` pixels.
void Taps(std::uint32_t i, std::uint32_t count, std::uint32_t length, std::uint32_t* taps,
          std::uint32_t& tapCount) {
    // The products are taken in 64 bits so that a position times a long side cannot overflow. One
    // pixel's end is the next one's begin, so neighbouring pixels leave no gap.
    const std::uint64_t begin = std::uint64_t{i} * length / count;
    std::uint64_t end = std::uint64_t{i + 1} * length / count;
    // With more output pixels than source pixels a part can come out empty; one sample is still
    // taken, which keeps the later division by the sample count from being one by zero.
    if (end <= begin) end = begin + 1;
    const std::uint64_t span = end - begin;
    tapCount = static_cast<std::uint32_t>(std::min<std::uint64_t>(span, kMostTaps));
    // Each sample sits at the middle of one of tapCount equal parts. A span of 10 with 4 taps
    // gives offsets 1, 3, 6 and 8; a span of 3 gives 0, 1 and 2, each position once.
    for (std::uint32_t k = 0; k < tapCount; ++k)
        taps[k] = static_cast<std::uint32_t>(begin + (2 * k + 1) * span / (2 * tapCount));
}

// The rows of the first frame, read as they are asked for.
class FirstFrameRows {
  public:
    explicit FirstFrameRows(const OpenedClip& clip)
        : clip_(clip), rowBytes_(std::size_t{2} * clip.header.width) {}

    // Chooses how Row works. A small frame is loaded whole here, while for a larger one nothing is
    // read yet and a read error can only show up in Row.
    [[nodiscard]] bool Prepare(std::string& problem) {
        const std::uint64_t frameBytes = ClipPixelBytes(clip_.header);
        whole_ = frameBytes <= kWholeFrameRead;
        if (!whole_) return true;
        data_.resize(frameBytes);
        return clip_.stream.ReadAt(ClipFrameOffset(clip_.header, 1), data_.data(), data_.size(),
                                   problem);
    }

    // Row `r`'s big-endian 5-6-5 pixels; null when it cannot be read.
    const std::uint8_t* Row(std::uint32_t r, std::string& problem) {
        // There is no check of `r`: it has to be below the frame's height.
        if (whole_) return data_.data() + std::size_t{r} * rowBytes_;
        if (r == loadedRow_) return data_.data();
        // One buffer serves every row of a large frame, so a pointer from an earlier call must not
        // be used after the next one.
        data_.resize(rowBytes_);
        if (!clip_.stream.ReadAt(ClipFrameOffset(clip_.header, 1) + std::uint64_t{r} * rowBytes_,
                                 data_.data(), rowBytes_, problem))
            return nullptr;
        loadedRow_ = r;
        return data_.data();
    }

  private:
    // Held by reference, so the clip has to outlive this object.
    const OpenedClip& clip_;
    std::size_t rowBytes_;
    bool whole_ = false;
    // UINT32_MAX stands for no row loaded yet.
    std::uint32_t loadedRow_ = UINT32_MAX;
    std::vector<std::uint8_t> data_;
};

bool ParseSize(const std::string& text, std::uint32_t& size) {
    // At most five digits, so strtoul cannot overflow; leading zeros pass, and "00128" is 128. A
    // refused text leaves `size` as it was.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    if (value < kSmallestThumbnail || value > kLargestThumbnail) return false;
    size = static_cast<std::uint32_t>(value);
    return true;
}

}  // namespace

void FitThumbnail(std::uint32_t width, std::uint32_t height, std::uint32_t size,
                  std::uint32_t& fitWidth, std::uint32_t& fitHeight) {
    if (width <= size && height <= size) {
        fitWidth = width;
        fitHeight = height;
        return;
    }
    // The longer side takes the asked size and the other is rounded to the nearest pixel: 300 x
    // 250 within 128 gives 128 x (250 * 128 + 150) / 300 = 107. A frame of 2000 x 3 would round to
    // a height of 0, which is raised to 1.
    if (width >= height) {
        fitWidth = size;
        fitHeight = static_cast<std::uint32_t>(
            std::max<std::uint64_t>(1, (std::uint64_t{height} * size + width / 2) / width));
    } else {
        fitHeight = size;
        fitWidth = static_cast<std::uint32_t>(
            std::max<std::uint64_t>(1, (std::uint64_t{width} * size + height / 2) / height));
    }
}

// Works through the picture one output row at a time: the sampled source rows are added into
// `sums`, then divided into bytes. Only one source row is looked at at once, which is what lets
// FirstFrameRows reuse its buffer. After a false answer the thumbnail may have its size set but
// not its pixels.
bool DrawClipThumbnail(const OpenedClip& clip, std::uint32_t size, Thumbnail& thumbnail,
                       std::string& problem) {
    const ClipHeader& h = clip.header;
    if (clip.framesInFile == 0) {
        problem = clip.stream.path() + " holds no frames.";
        return false;
    }
    FitThumbnail(h.width, h.height, size, thumbnail.width, thumbnail.height);
    FirstFrameRows rows(clip);
    if (!rows.Prepare(problem)) return false;
    thumbnail.rgb.assign(std::size_t{thumbnail.width} * thumbnail.height * 3, 0);

    // The columns each output column samples, worked out once.
    std::vector<std::uint32_t> columnTaps(std::size_t{thumbnail.width} * kMostTaps);
    std::vector<std::uint32_t> columnTapCount(thumbnail.width);
    for (std::uint32_t x = 0; x < thumbnail.width; ++x)
        Taps(x, thumbnail.width, h.width, &columnTaps[std::size_t{x} * kMostTaps],
             columnTapCount[x]);

    // Red, green and blue totals for each output column. With at most 16 samples of at most 252
    // each, a total stays within 4032.
    std::vector<std::uint32_t> sums(std::size_t{thumbnail.width} * 3);
    for (std::uint32_t y = 0; y < thumbnail.height; ++y) {
        std::uint32_t rowTaps[kMostTaps], rowTapCount = 0;
        Taps(y, thumbnail.height, h.height, rowTaps, rowTapCount);
        // The totals are shared by all output rows, so each row has to start from zero.
        std::fill(sums.begin(), sums.end(), 0);
        for (std::uint32_t t = 0; t < rowTapCount; ++t) {
            const std::uint8_t* row = rows.Row(rowTaps[t], problem);
            if (row == nullptr) return false;
            for (std::uint32_t x = 0; x < thumbnail.width; ++x) {
                const std::uint32_t* taps = &columnTaps[std::size_t{x} * kMostTaps];
                for (std::uint32_t k = 0; k < columnTapCount[x]; ++k) {
                    const std::uint8_t* p = row + std::size_t{2} * taps[k];
                    // The high byte comes first: red is the top 5 bits, green the middle 6, blue
                    // the low 5. Shifting fills the low bits with zeros, so full white comes out
                    // as 248, 252, 248.
                    const std::uint32_t pixel = (std::uint32_t{p[0]} << 8) | p[1];
                    sums[3 * x] += (pixel >> 11) << 3;
                    sums[3 * x + 1] += ((pixel >> 5) & 0x3F) << 2;
                    sums[3 * x + 2] += (pixel & 0x1F) << 3;
                }
            }
        }
        std::uint8_t* out = &thumbnail.rgb[std::size_t{y} * thumbnail.width * 3];
        for (std::uint32_t x = 0; x < thumbnail.width; ++x) {
            // Half the count is added to round to nearest: three samples adding up to 8 give (8 +
            // 1) / 3 = 3, where plain division would give 2.
            const std::uint32_t samples = rowTapCount * columnTapCount[x];
            for (int c = 0; c < 3; ++c)
                out[3 * x + c] =
                    static_cast<std::uint8_t>((sums[3 * x + c] + samples / 2) / samples);
        }
    }
    return true;
}

int WriteClipThumbnail(const std::vector<std::string>& args) {
    // args[0] is --thumbnail.
    std::uint32_t size = kDefaultThumbnail;
    std::vector<std::string> files;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string value;
        if (a == "-s" || a == "--size") {
            if (i + 1 >= args.size())
                return UsageError("option '" + a + "' needs a value (" + a + " SIZE).");
            value = args[++i];
        } else if (a.rfind("--size=", 0) == 0) {
            // 7 is the length of "--size=".
            value = a.substr(7);
        } else if (a == "--") {
            files.insert(files.end(), args.begin() + long(i) + 1, args.end());
            break;
        } else if (a.size() > 1 && a[0] == '-') {
            return UsageError("unknown option '" + a + "' for --thumbnail.");
        } else {
            // A lone "-" comes here too, so that the checks further down can refuse it in their
            // own words. The `continue` keeps file names away from ParseSize below.
            files.push_back(a);
            continue;
        }
        if (!ParseSize(value, size))
            return UsageError("--thumbnail size '" + value + "': must be " +
                              std::to_string(kSmallestThumbnail) + " to " +
                              std::to_string(kLargestThumbnail) + " pixels.");
    }
    if (files.size() != 2)
        return UsageError(
            "--thumbnail takes a clip and a picture (--thumbnail [-s SIZE] "
            "CLIP.kvd IMAGE.png).");
    if (files[1] == "-")
        return UsageError(
            "--thumbnail writes a file, not standard output: give the picture's "
            "name.");
    std::string problem;
    OpenedClip clip;
    Thumbnail thumbnail;
    // Each step runs only if the one before it succeeded, so the picture is not begun until the
    // clip's frame has been drawn, and `problem` holds the words of the step that failed.
    if (!AcceptClipName(files[0], problem) || !OpenClip(files[0], clip, problem) ||
        !DrawClipThumbnail(clip, size, thumbnail, problem) ||
        !WritePngFile(files[1], thumbnail.width, thumbnail.height, thumbnail.rgb, problem))
        return Refuse(problem);
    return 0;
}
