// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie_pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/run_process.h"
#include "support/scratch_folder.h"

// Decodes a movie into pictures through ffmpeg and looks for such pictures inside a larger image.
// DecodedPictures goes through a raw RGB file that it overwrites, and cuts it by the given width
// and height, which must be the movie's own or the pictures come out wrong. One search ranks
// pictures at a known place; the other two scan for the place of one picture, exactly or within a
// tolerance.
std::vector<QImage> DecodedPictures(const std::filesystem::path& movie,
                                    const std::filesystem::path& raw, int width, int height) {
    const ProcessResult r =
        RunProcess("ffmpeg", {"-v", "error", "-y", "-i", movie.string(), "-map", "0:v", "-f",
                              "rawvideo", "-pix_fmt", "rgb24", raw.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::uint8_t> bytes = ReadWholeFile(raw);
    const std::size_t size = std::size_t(width) * std::size_t(height) * 3;
    std::vector<QImage> pictures;
    // An 80 by 60 picture takes 14400 bytes. A size of zero would never advance, and an incomplete
    // last picture is left out. The copy is needed because the QImage only borrows `bytes`, which
    // ends with this function.
    for (std::size_t at = 0; size > 0 && at + size <= bytes.size(); at += size)
        pictures.push_back(
            QImage(bytes.data() + at, width, height, width * 3, QImage::Format_RGB888).copy());
    return pictures;
}

int NearestPicture(const QImage& image, QPoint at, const std::vector<QImage>& pictures) {
    int best = -1;
    long bestDistance = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const QImage& picture = pictures[i];
        // One picture that doesn't fit at this place ends the search with -1, even after others
        // were compared; an empty list gives -1 too.
        if (!image.rect().contains(QRect(at, picture.size()))) return -1;
        long distance = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb a = image.pixel(at.x() + x, at.y() + y);
                const QRgb b = picture.pixel(x, y);
                distance += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                            std::abs(qBlue(a) - qBlue(b));
            }
        // The strict comparison keeps the earlier picture on a tie.
        if (best < 0 || distance < bestDistance) best = int(i), bestDistance = distance;
    }
    return best;
}

std::optional<QPoint> FindPicture(const QImage& image, const QImage& picture) {
    for (int top = 0; top + picture.height() <= image.height(); ++top)
        for (int left = 0; left + picture.width() <= image.width(); ++left) {
            bool same = true;
            // The mask drops the alpha byte, so images that differ only in alpha still match.
            for (int y = 0; same && y < picture.height(); ++y)
                for (int x = 0; same && x < picture.width(); ++x)
                    same = (image.pixel(left + x, top + y) & 0xFFFFFF) ==
                           (picture.pixel(x, y) & 0xFFFFFF);
            if (same) return QPoint(left, top);
        }
    return std::nullopt;
}

std::optional<QPoint> FindPictureNear(const QImage& image, const QImage& picture, int tolerance) {
    const auto near = [tolerance](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= tolerance &&
               std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
               std::abs(qBlue(a) - qBlue(b)) <= tolerance;
    };
    for (int top = 0; top + picture.height() <= image.height(); ++top)
        for (int left = 0; left + picture.width() <= image.width(); ++left) {
            bool same = true;
            // Only every third pixel across and down is compared, which is about a ninth of the
            // work; a difference between those points goes unnoticed.
            for (int y = 0; same && y < picture.height(); y += 3)
                for (int x = 0; same && x < picture.width(); x += 3)
                    same = near(image.pixel(left + x, top + y), picture.pixel(x, y));
            if (same) return QPoint(left, top);
        }
    return std::nullopt;
}
