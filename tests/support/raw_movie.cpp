// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/raw_movie.h"

#include <vector>

#include "quicktime/movie/movies.h"
#include "quicktime/movie/raw_video.h"

// Builds movies in memory from raw pixels in the order the engine needs: movie, track, media,
// sample description, samples, and last the media's insertion into the track. MakeRawVideoMovie
// paints its frames and disposes of the movie when a checked step fails; MakeRawMovieOfSamples
// takes its samples as given and ignores such failures, so odd samples still yield a movie.
Movie MakeRawVideoMovie(int width, int height, int frames, TimeValue frameDuration,
                        const std::function<QRgb(int frame, int x, int y)>& pixel) {
    Movie movie = NewMovie(newMovieActive);
    // Track sizes are 16.16 fixed-point numbers: a width of 320 is passed as 320 << 16, or
    // 20,971,520.
    Track track = NewMovieTrack(movie, width << 16, height << 16, 0);
    Media media = NewTrackMedia(track, VideoMediaType, 600);
    long description = 0;
    if (AddMediaSampleDescription(media, MakeRawVideoDescription(width, height), &description) !=
        noErr) {
        DisposeMovie(movie);
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(RawVideoFrameBytes(width, height), 0);
    for (int i = 0; i < frames; ++i) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const QRgb color = pixel(i, x, y);
                // Rows start RawVideoRowBytes apart, which need not be 3 * width, and each pixel
                // takes three bytes in the order red, green, blue.
                std::uint8_t* p = bytes.data() + y * RawVideoRowBytes(width) + 3 * x;
                p[0] = static_cast<std::uint8_t>(qRed(color));
                p[1] = static_cast<std::uint8_t>(qGreen(color));
                p[2] = static_cast<std::uint8_t>(qBlue(color));
            }
        if (AddMediaSample(media, bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                           frameDuration, description, 0, nullptr) != noErr) {
            DisposeMovie(movie);
            return nullptr;
        }
    }
    // Samples show only once the media is placed in the track. The duration is asked after all are
    // added: 10 frames of 60 units make 600, one second at normal rate.
    if (InsertMediaIntoTrack(track, 0, 0, GetMediaDuration(media), fixed1) != noErr) {
        DisposeMovie(movie);
        return nullptr;
    }
    return movie;
}

Movie MakeRawMovieOfSamples(const std::vector<std::vector<std::uint8_t>>& samples, int width,
                            int height, int depth, TimeScale movieScale) {
    Movie movie = NewMovie(newMovieActive);
    SetMovieTimeScale(movie, movieScale);
    Track track = NewMovieTrack(movie, width << 16, height << 16, 0);
    // At 15 units a second, a sample of one unit lasts a fifteenth of a second, whatever
    // movieScale is.
    Media media = NewTrackMedia(track, VideoMediaType, 15);
    long description = 0;
    (void)AddMediaSampleDescription(media, MakeRawVideoDescription(width, height, depth),
                                    &description);
    for (const std::vector<std::uint8_t>& sample : samples)
        (void)AddMediaSample(media, sample.data(), static_cast<std::uint32_t>(sample.size()), 1,
                             description, 0, nullptr);
    (void)InsertMediaIntoTrack(track, 0, 0, GetMediaDuration(media), fixed1);
    return movie;
}
