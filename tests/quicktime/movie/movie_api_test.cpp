// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "movie/movie_test_support.h"
#include "quicktime/movie/movie_edits.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"
#include "quicktime/movie/raw_video.h"
#include "support/scratch_folder.h"

namespace {

// Checks the movie calls at the level of single handles: errors, defaults, tracks, references,
// sample lookup and sample storage. A failure shows in a return value, in GetMoviesError or in
// both, so the last error is read straight after the call it belongs to. Movies are built from the
// top down, track and then media, and released with one DisposeMovie. Tracks and references count
// from 1, while sample indices start at 0. The last two tests show that sample data stays readable
// without a file name to find it by.
TEST(MovieApi, MissingHandlesAnswerParamErrAndChangeNothing) {
    MovieRect box{1, 2, 3, 4};
    GetMovieBox(nullptr, &box);
    EXPECT_EQ(GetMoviesError(), paramErr);
    EXPECT_EQ(box, (MovieRect{1, 2, 3, 4}));
    EXPECT_EQ(GetMovieTimeScale(nullptr), 0);
    EXPECT_EQ(GetMoviesError(), paramErr);
    EXPECT_EQ(GetMovieIndTrackType(nullptr, 1, VideoMediaType, 1), nullptr);
    EXPECT_EQ(GetMoviesError(), paramErr);
    EXPECT_EQ(NewTrackMedia(nullptr, VideoMediaType, 600), nullptr);
    EXPECT_EQ(GetMediaTimeScale(nullptr), 0);
    EXPECT_EQ(GetMoviesError(), paramErr);
    EXPECT_EQ(AddMediaSample(nullptr, "x", 1, 1, 1, 0, nullptr), paramErr);
    EXPECT_EQ(InsertMediaIntoTrack(nullptr, 0, 0, 1, fixed1), paramErr);
}

TEST(MovieApi, NewMovieHasTheDefaultsAndALastErrorOfZero) {
    Movie movie = NewMovie(newMovieActive);
    EXPECT_EQ(GetMoviesError(), noErr);
    EXPECT_TRUE(GetMovieActive(movie));
    EXPECT_EQ(GetMovieTimeScale(movie), 600);
    EXPECT_EQ(GetMovieDuration(movie), 0);
    EXPECT_EQ(GetMoviePreferredRate(movie), fixed1);
    EXPECT_EQ(GetMoviePreferredVolume(movie), 0x100);
    EXPECT_EQ(GetMovieTrackCount(movie), 0);
    DisposeMovie(movie);
}

TEST(MovieApi, VolumesKeepTheirSignAndPlayHintsFollowTheMask) {
    Movie movie = NewMovie(0);
    // -255 does not fit in a signed byte, so the value survives only if the full signed 16-bit
    // range is kept.
    SetMovieVolume(movie, -255);
    EXPECT_EQ(GetMovieVolume(movie), -255);
    SetMoviePreferredVolume(movie, 128);
    EXPECT_EQ(GetMoviePreferredVolume(movie), 128);
    // The second argument holds the new bits and the third says which bits may change. hintsLoop
    // is outside the mask, so it is dropped here, and the later call with 0 clears just the masked
    // bit.
    SetMoviePlayHints(movie, hintsLoop | hintsAllowDynamicResize, hintsAllowDynamicResize);
    EXPECT_EQ(GetMoviePlayHints(movie), hintsAllowDynamicResize);
    SetMoviePlayHints(movie, 0, hintsAllowDynamicResize);
    EXPECT_EQ(GetMoviePlayHints(movie), 0);
    DisposeMovie(movie);
}

TEST(MovieApi, FramesAppendedToASpoolBecomeOneSampleEachAndSetTheDuration) {
    // Each frame lasts one unit of the time scale, so 5 frames at scale 15 give a duration of 5, a
    // third of a second.
    Movie movie = MakeRawMovie(8, 4, 5, 15);
    ASSERT_EQ(GetMovieTrackCount(movie), 1);
    Track track = GetMovieIndTrack(movie, 1);
    Media media = GetTrackMedia(track);
    EXPECT_EQ(GetMediaSampleCount(media), 5);
    EXPECT_EQ(GetMediaTimeScale(media), 15);
    EXPECT_EQ(GetMovieDuration(movie), 5);
    MovieRect box;
    GetMovieBox(movie, &box);
    // The fields run top, left, bottom, right, so a frame 8 wide and 4 high ends in 4, 8.
    EXPECT_EQ(box, (MovieRect{0, 0, 4, 8}));
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(media->samples.ReadSample(3, bytes), noErr);
    EXPECT_EQ(bytes, RawTestFrame(8, 4, 3));
    DisposeMovie(movie);
}

TEST(MovieApi, TrackSearchByTypeCanSkipDisabledTracks) {
    Movie movie = NewMovie(0);
    Track video = NewMovieTrack(movie, 0, 0, 0);
    NewTrackMedia(video, VideoMediaType, 600);
    Track disabledStream = NewMovieTrack(movie, 0, 0, 0);
    NewTrackMedia(disabledStream, StreamingMediaType, 600);
    SetTrackEnabled(disabledStream, false);
    Track stream = NewMovieTrack(movie, 0, 0, 0);
    NewTrackMedia(stream, StreamingMediaType, 600);

    EXPECT_EQ(GetMovieIndTrackType(movie, 1, StreamingMediaType, movieTrackMediaType),
              disabledStream);
    // Flags 5 also demand an enabled track, so the disabled one is not counted: the later track
    // becomes number 1 and there is no number 2.
    EXPECT_EQ(GetMovieIndTrackType(movie, 1, StreamingMediaType, 5), stream);
    EXPECT_EQ(GetMovieIndTrackType(movie, 2, StreamingMediaType, 5), nullptr);
    EXPECT_EQ(GetMoviesError(), invalidTrack);
    EXPECT_EQ(GetMovieIndTrackType(movie, 3, 0, 0), stream);  // any type
    DisposeMovie(movie);
}

TEST(MovieApi, HintTrackRefersToTheTrackItHints) {
    Movie movie = NewMovie(0);
    Track video = NewMovieTrack(movie, 64 << 16, 48 << 16, 0);
    Track hint = NewMovieTrack(movie, 0, 0, 0);
    NewTrackMedia(hint, HintMediaType, 90000);
    long index = 0;
    ASSERT_EQ(AddTrackReference(hint, video, kTrackReferenceHint, &index), noErr);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(GetTrackReference(hint, kTrackReferenceHint, 1), video);
    EXPECT_EQ(GetTrackReferenceCount(hint, kTrackReferenceHint), 1);
    // Disposing a track also drops the references other tracks hold to it, so the hint track is
    // not left with a dangling handle.
    DisposeMovieTrack(video);
    EXPECT_EQ(GetTrackReferenceCount(hint, kTrackReferenceHint), 0);
    DisposeMovie(movie);
}

TEST(MovieApi, SampleAtMovieTimeFollowsTheEditList) {
    Movie movie = MakeRawMovie(4, 4, 10, 10);
    Track track = GetMovieIndTrack(movie, 1);
    // The odd starting value shows whether the lookup really wrote its result.
    std::size_t index = 99;
    ASSERT_TRUE(TrackSampleAtMovieTime(track, 7, nullptr, &index));
    EXPECT_EQ(index, 7u);
    // Removing times 0 to 5 leaves the samples alone and shifts the mapping: movie time 0 now
    // shows sample 5. The remaining times are 0 to 4, so time 5 is already past the end.
    ASSERT_EQ(DeleteMovieSegment(movie, 0, 5), noErr);
    ASSERT_TRUE(TrackSampleAtMovieTime(track, 0, nullptr, &index));
    EXPECT_EQ(index, 5u);
    EXPECT_FALSE(TrackSampleAtMovieTime(track, 5, nullptr, &index));
    DisposeMovie(movie);
}

TEST(SpoolDataSource, HasNoNameAndOutlivesItsFolderContents) {
    ScratchFolder folder;
    std::shared_ptr<SpoolDataSource> spool;
    ASSERT_EQ(SpoolDataSource::CreateIn(folder.path(), spool), noErr);
    // The spool is open at this point, yet its folder lists nothing, so no file name has to be
    // cleaned up later.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    std::uint64_t a = 0, b = 0;
    ASSERT_EQ(spool->Append("abc", 3, &a), noErr);
    ASSERT_EQ(spool->Append("defg", 4, &b), noErr);
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 3u);
    char out[4] = {};
    ASSERT_EQ(spool->Read(3, out, 4), noErr);
    EXPECT_EQ(std::string(out, 4), "defg");
    // The spool holds 7 bytes, and a read of 4 from offset 5 would need 9. It fails as a whole
    // instead of returning a short count.
    EXPECT_EQ(spool->Read(5, out, 4), eofErr);
}

TEST(MovieApi, AMovieOutlivesTheDeletionOfTheFilesItWasImportedFrom) {
    ScratchFolder folder;
    Movie movie = MakeRawMovie(4, 2, 3, 10);
    std::filesystem::path saved = folder / "a.mov";
    ASSERT_EQ(SaveMovieAs(movie, saved), noErr);
    DisposeMovie(movie);
    std::int16_t ref = 0;
    movie = OpenMovie(saved, fsRdPerm, &ref);
    ASSERT_NE(movie, nullptr);
    // Both the file reference and the file go away before the first sample is read, so the movie
    // must hold its own access to the data.
    ASSERT_EQ(CloseMovieFile(ref), noErr);
    std::filesystem::remove(saved);
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(GetTrackMedia(GetMovieIndTrack(movie, 1))->samples.ReadSample(2, bytes), noErr);
    EXPECT_EQ(bytes, RawTestFrame(4, 2, 2));
    DisposeMovie(movie);
}

}  // namespace
