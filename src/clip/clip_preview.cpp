// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clip/clip_preview.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "clip/clip_reader.h"
#include "clip/frame_bitmap.h"
#include "win/prompter.h"

namespace {

// The first frame sampled to at most twice the box on each side (never
// above its own size): the nearest source pixel of each picture pixel, read
// row by row, so a huge frame costs no more than one of its rows.
QImage SampleFirstFrame(const OpenedClip& clip, int boxWidth, int boxHeight, std::string& problem) {
    const ClipHeader& header = clip.header;
    // A 1920 x 1080 frame for a 200 x 200 box is sampled at 400 x 225. The last step matters for
    // very thin frames: 10000 x 1 would scale to 400 x 0, and is raised to 400 x 1.
    const QSize sampled = QSize(header.width, header.height)
                              .scaled(2 * boxWidth, 2 * boxHeight, Qt::KeepAspectRatio)
                              .boundedTo(QSize(header.width, header.height))
                              .expandedTo(QSize(1, 1));
    QImage picture(sampled, QImage::Format_RGB32);
    if (picture.isNull()) return {};
    const auto& widened = WidenedPixelTable();
    const std::uint64_t rowBytes = 2 * std::uint64_t{header.width};
    std::vector<std::uint8_t> row(rowBytes);
    const std::uint64_t first = ClipFrameOffset(header, 1);
    for (int y = 0; y < sampled.height(); ++y) {
        // Takes the source row under the middle of the picture row. With 1080 rows sampled to 225,
        // row 0 reads source row 2 and row 224 reads 1077, so the result stays below the frame's
        // height.
        const std::uint64_t sourceRow =
            (2 * std::uint64_t(y) + 1) * header.height / (2 * std::uint64_t(sampled.height()));
        if (!clip.stream.ReadAt(first + sourceRow * rowBytes, row.data(), row.size(), problem))
            return {};
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < sampled.width(); ++x) {
            const std::uint64_t c =
                (2 * std::uint64_t(x) + 1) * header.width / (2 * std::uint64_t(sampled.width()));
            // Pixels are stored high byte first. The table's red, green and blue already sit where
            // QRgb has them, so just the opaque alpha is added.
            out[x] = 0xff000000u | widened[(row[2 * c] << 8) | row[2 * c + 1]];
        }
    }
    return picture;
}

std::string FramesText(std::uint32_t held, std::uint32_t claimed) {
    std::string text = std::to_string(held) + (held == 1 ? " frame" : " frames");
    // With 90 of 100 frames present, both numbers are shown.
    if (held < claimed)
        text += " (the file is cut short: its header names " + std::to_string(claimed) + ")";
    return text;
}

}  // namespace

bool DescribeClipPreview(const std::string& path, int width, int height, FilePreview& preview) {
    if (!IsClipFileName(path)) return false;
    preview = FilePreview{};
    OpenedClip clip;
    std::string problem;
    // A clip that cannot be opened still answers true, because its details now hold the reason.
    if (!OpenClip(path, clip, problem)) {
        preview.details = problem;
        return true;
    }
    const ClipHeader& header = clip.header;
    preview.width = header.width;
    preview.height = header.height;
    preview.frameRate = header.frameRate;
    // The length counts the frames really present: 90 frames at 15 a second give 6 seconds,
    // whatever the header names. A rate of 0 leaves the duration unset instead of dividing by it.
    if (header.frameRate > 0) preview.durationSeconds = clip.framesInFile / header.frameRate;
    preview.details = FramesText(clip.framesInFile, header.frameCount);
    if (clip.framesInFile > 0 && width > 0 && height > 0) {
        const QImage sampled = SampleFirstFrame(clip, width, height, problem);
        // Smooth scaling from the larger sample averages neighbouring pixels, which nearest-pixel
        // sampling alone does not. A failed sample leaves the other details standing.
        if (!sampled.isNull())
            preview.picture =
                sampled.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return true;
}
