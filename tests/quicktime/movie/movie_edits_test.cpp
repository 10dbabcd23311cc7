// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/movie/movie_edits.h"

#include <gtest/gtest.h>

#include "movie/movie_test_support.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"

namespace {

// The frames shown at each unit of movie time, as indices of the test
// frames (the pattern of RawTestFrame), found by reading the sample bytes.
std::vector<int> ShownFrames(Movie movie, int frameCount, TimeValue step = 1) {
    std::vector<int> shown;
    Track track = GetMovieIndTrack(movie, 1);
    // The step lets a movie with a finer time scale be sampled once per frame: duration 120 with
    // step 60 looks at times 0 and 60.
    for (TimeValue t = 0; t < GetMovieDuration(movie); t += step) {
        std::size_t index = 0;
        if (!TrackSampleAtMovieTime(track, t, nullptr, &index)) {
            // -1 marks a time at which the track shows nothing, while -2 below marks bytes that
            // match none of the test frames.
            shown.push_back(-1);
            continue;
        }
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(GetTrackMedia(track)->samples.ReadSample(index, bytes), noErr);
        int which = -2;
        for (int f = 0; f < frameCount; ++f)
            if (bytes == RawTestFrame(4, 2, f)) which = f;
        shown.push_back(which);
    }
    return shown;
}

// Each test starts with six frames of 4 by 2 at time scale 10, so frame i is shown at time i.
// ShownFrames compares against that frame size. Movies a test makes itself are not covered by
// TearDown.
class MovieEdits : public testing::Test {
  protected:
    void SetUp() override { movie = MakeRawMovie(4, 2, 6, 10); }
    void TearDown() override { DisposeMovie(movie); }
    Movie movie = nullptr;
};

TEST_F(MovieEdits, CopyMakesAMovieThatRefersToTheSameData) {
    Movie copy = CopyMovieSegment(movie, 2, 3);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GetMovieDuration(copy), 3);
    EXPECT_EQ(ShownFrames(copy, 6), (std::vector<int>{2, 3, 4}));
    Media media = GetTrackMedia(GetMovieIndTrack(copy, 1));
    // Equal source lists mean the copy points at the same stored bytes. Disposing the copy must
    // then leave the original readable, which the last check confirms.
    EXPECT_EQ(media->samples.sources(),
              GetTrackMedia(GetMovieIndTrack(movie, 1))->samples.sources());
    DisposeMovie(copy);
    EXPECT_EQ(ShownFrames(movie, 6), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(MovieEdits, CutThenPasteElsewhereMovesFrames) {
    SetMovieSelection(movie, 1, 2);
    Movie scrap = CutMovieSelection(movie);
    ASSERT_NE(scrap, nullptr);
    EXPECT_EQ(ShownFrames(movie, 6), (std::vector<int>{0, 3, 4, 5}));
    // With an empty selection the paste goes to the current time, here 4, the end of the shortened
    // movie, and not to the selection's start at 0.
    SetMovieSelection(movie, 0, 0);
    SetMovieTimeValue(movie, 4);
    PasteMovieSelection(movie, scrap);
    ASSERT_EQ(GetMoviesError(), noErr);
    EXPECT_EQ(ShownFrames(movie, 6), (std::vector<int>{0, 3, 4, 5, 1, 2}));
    TimeValue start = 0, length = 0;
    // After a paste the selection covers what was pasted: 2 units from time 4.
    GetMovieSelection(movie, &start, &length);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(length, 2);
    DisposeMovie(scrap);
}

TEST_F(MovieEdits, PasteReplacesANonEmptySelection) {
    Movie scrap = CopyMovieSegment(movie, 5, 1);
    // A selection with length is replaced: frames 0 to 2 go and frame 5 takes their place, so the
    // movie shrinks from 6 to 4.
    SetMovieSelection(movie, 0, 3);
    PasteMovieSelection(movie, scrap);
    EXPECT_EQ(ShownFrames(movie, 6), (std::vector<int>{5, 3, 4, 5}));
    DisposeMovie(scrap);
}

TEST_F(MovieEdits, PastingIntoAnEmptyMovieMakesItsTrack) {
    Movie scrap = CopyMovieSegment(movie, 0, 2);
    Movie empty = NewMovie(newMovieActive);
    PasteMovieSelection(empty, scrap);
    ASSERT_EQ(GetMovieTrackCount(empty), 1);
    EXPECT_EQ(GetMediaSampleCount(GetTrackMedia(GetMovieIndTrack(empty, 1))), 2);
    // The new movie keeps its own time scale (600): each frame lasts 60.
    EXPECT_EQ(GetMovieDuration(empty), 120);
    EXPECT_EQ(ShownFrames(empty, 6, 60), (std::vector<int>{0, 1}));
    DisposeMovie(empty);
    DisposeMovie(scrap);
}

TEST_F(MovieEdits, UndoRestoresContentAndSelectionAndKeepsTrackHandles) {
    Track track = GetMovieIndTrack(movie, 1);
    SetMovieSelection(movie, 1, 3);
    // The state has to be taken before the edit. It holds the selection as well as the content,
    // and it is released on its own.
    MovieEditState before = NewMovieEditState(movie);
    ClearMovieSelection(movie);
    EXPECT_EQ(ShownFrames(movie, 6), (std::vector<int>{0, 4, 5}));
    ASSERT_EQ(UseMovieEditState(movie, before), noErr);
    EXPECT_EQ(ShownFrames(movie, 6), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Undo must refill the existing track instead of making a new one, because callers may still
    // hold its handle.
    EXPECT_EQ(GetMovieIndTrack(movie, 1), track);
    TimeValue start = 0, length = 0;
    GetMovieSelection(movie, &start, &length);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(length, 3);
    DisposeMovieEditState(before);
}

TEST_F(MovieEdits, InsertingAMovieIntoItselfDuplicatesTheSegment) {
    // Source and target are the same movie, so the segment has to be settled before the insert
    // changes the edits. The sample count stays at 6 because the new edit refers to samples
    // already in the media.
    ASSERT_EQ(InsertMovieSegment(movie, movie, 0, 2, 6), noErr);
    EXPECT_EQ(ShownFrames(movie, 6), (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 1}));
    EXPECT_EQ(GetMediaSampleCount(GetTrackMedia(GetMovieIndTrack(movie, 1))), 6);
}

TEST_F(MovieEdits, ProgressProcedureCanStopAnInsert) {
    auto stop = [](Movie, std::int16_t message, std::int16_t, Fixed, long) -> OSErr {
        return message == movieProgressUpdatePercent ? userCanceledErr : noErr;
    };
    // The procedure is set on the target of the insert, and its error comes back as the result of
    // the call.
    Movie other = NewMovie(0);
    SetMovieProgressProc(other, stop, 0);
    EXPECT_EQ(InsertMovieSegment(movie, other, 0, 2, 0), userCanceledErr);
    DisposeMovie(other);
}

}  // namespace
