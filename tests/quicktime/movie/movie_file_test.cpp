// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/movie/movie_files.h"

#include <gtest/gtest.h>

#include "movie/movie_test_support.h"
#include "quicktime/movie/movie_edits.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"
#include "support/scratch_folder.h"

namespace {

// Writes movies made of numbered raw frames to a scratch folder and checks the files from outside,
// through ffprobe and frame checksums, and from inside, by reopening them. Whole files come from
// SaveMovieAs or FlattenMovieData. In-place changes follow a fixed order: open for writing, edit,
// call UpdateMovieResource with the same file reference, dispose the movie and close the
// reference. A refused or cancelled write must leave the earlier bytes and no extra file. Two
// parameterised groups repeat one flow with different file tails or replace flags, and the last
// test carries a hint track through a save.
class MovieFileTest : public testing::Test {
  protected:
    FixedMovieFileClock clock;
    ScratchFolder folder;
};

TEST_F(MovieFileTest, FfprobeSeesOneVideoTrackWithTheFramesTimeScaleAndDuration) {
    Movie movie = MakeRawMovie(64, 48, 12, 15);
    ASSERT_EQ(SaveMovieAs(movie, folder / "clip.mov"), noErr);
    // The movie is gone before the file is probed, so the file has to stand on its own.
    DisposeMovie(movie);
    auto streams = ProbeStreams(folder / "clip.mov");
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0]["codec_type"], "video");
    EXPECT_EQ(streams[0]["codec_name"], "rawvideo");
    EXPECT_EQ(streams[0]["width"], "64");
    EXPECT_EQ(streams[0]["height"], "48");
    // ffprobe gets this number by reading the frames, not by trusting a count in the header.
    // Together with a time base of 1/15, 12 ticks make 0.8 seconds.
    EXPECT_EQ(streams[0]["nb_read_frames"], "12");
    EXPECT_EQ(streams[0]["time_base"], "1/15");
    EXPECT_EQ(streams[0]["duration_ts"], "12");
    EXPECT_EQ(CountTopLevelAtoms(folder / "clip.mov", FOUR_CC("moov")), 1);
}

TEST_F(MovieFileTest, FfmpegDecodesExactlyTheFramesWeStored) {
    // Widths that are multiples of 4: every reader agrees on the row layout.
    for (int width : {4, 16, 64}) {
        // Names the width in a failure message, since all three run through the same checks.
        SCOPED_TRACE(width);
        Movie movie = MakeRawMovie(width, 6, 4, 10);
        std::filesystem::path path = folder / ("w" + std::to_string(width) + ".mov");
        ASSERT_EQ(SaveMovieAs(movie, path), noErr);
        DisposeMovie(movie);
        // The expected checksums come from the generated frames, not from our own reader, so a
        // mistake shared by writing and reading cannot cancel itself out.
        std::vector<std::string> expected;
        for (int i = 0; i < 4; ++i)
            expected.push_back(Md5Hex(UnpaddedRgb(RawTestFrame(width, 6, i), width, 6)));
        EXPECT_EQ(FrameChecksums(path), expected);
    }
}

TEST_F(MovieFileTest, SameMovieWrittenTwiceGivesTheSameBytes) {
    Movie movie = MakeRawMovie(8, 8, 3, 10);
    ASSERT_EQ(SaveMovieAs(movie, folder / "a.mov"), noErr);
    // The second save also shows that the first one left nothing behind in the movie that would
    // alter the output.
    ASSERT_EQ(SaveMovieAs(movie, folder / "b.mov"), noErr);
    DisposeMovie(movie);
    EXPECT_EQ(ReadWholeFile(folder / "a.mov"), ReadWholeFile(folder / "b.mov"));
}

TEST_F(MovieFileTest, UserDataItemsAreReadBack) {
    Movie movie = MakeRawMovie(8, 8, 2, 10);
    UserData ud = GetMovieUserData(movie);
    const std::uint8_t wloc[] = {0x00, 0x64, 0x00, 0xC8}, play[] = {1}, loop[] = {0, 0, 0, 1},
                       ctyp[] = {'s', 't', 'n', 'a'};
    // The size is passed with each item, and items of one and four bytes are mixed so that each
    // length has to survive the save.
    ASSERT_EQ(AddUserDataBytes(ud, wloc, 4, FOUR_CC("WLOC")), noErr);
    ASSERT_EQ(AddUserDataBytes(ud, play, 1, FOUR_CC("play")), noErr);
    ASSERT_EQ(AddUserDataBytes(ud, loop, 4, FOUR_CC("LOOP")), noErr);
    ASSERT_EQ(AddUserDataBytes(ud, ctyp, 4, FOUR_CC("ctyp")), noErr);
    ASSERT_EQ(SaveMovieAs(movie, folder / "ud.mov"), noErr);
    DisposeMovie(movie);

    std::int16_t ref = 0;
    Movie back = OpenMovie(folder / "ud.mov", fsRdPerm, &ref);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->userData.list.items(), GetMovieUserData(back)->list.items());
    std::uint8_t b4[4] = {}, b1[1] = {};
    UserData r = GetMovieUserData(back);
    ASSERT_EQ(GetUserDataItem(r, b4, 4, FOUR_CC("WLOC"), 0), noErr);
    EXPECT_EQ(std::vector<std::uint8_t>(b4, b4 + 4), std::vector<std::uint8_t>(wloc, wloc + 4));
    ASSERT_EQ(GetUserDataItem(r, b1, 1, FOUR_CC("play"), 0), noErr);
    EXPECT_EQ(b1[0], 1);
    ASSERT_EQ(GetUserDataItem(r, b4, 4, FOUR_CC("LOOP"), 0), noErr);
    // b4 is reused for several items, so this byte also shows that the call replaced what the WLOC
    // item had left there.
    EXPECT_EQ(b4[3], 1);
    ASSERT_EQ(GetUserDataItem(r, b4, 4, FOUR_CC("ctyp"), 0), noErr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b4), 4), "stna");
    // Asking for the type after 0 gives the first one, which is WLOC because it was added first.
    EXPECT_EQ(GetNextUserDataType(r, 0), FOUR_CC("WLOC"));  // order kept
    DisposeMovie(back);
    // The file reference is separate from the movie: disposing the movie does not close it.
    EXPECT_EQ(CloseMovieFile(ref), noErr);
}

// New material of many megabytes back to back in its source (a long
// clip's frames) is copied into the file in pieces and lands whole, each
// frame as it was.
TEST_F(MovieFileTest, UpdateInPlaceCopiesALongStretchOfNewMaterialWhole) {
    constexpr int kWidth = 640, kHeight = 480, kFrames = 24;  // about 22 MB
    Movie material = MakeRawMovie(kWidth, kHeight, kFrames, 10);
    // This file is written in one go and serves as the reference for the one updated in place.
    ASSERT_EQ(SaveMovieAs(material, folder / "whole.mov"), noErr);
    Movie small = MakeRawMovie(kWidth, kHeight, 1, 10);
    ASSERT_EQ(SaveMovieAs(small, folder / "m.mov"), noErr);
    DisposeMovie(small);
    std::int16_t ref = 0;
    Movie opened = OpenMovie(folder / "m.mov", fsRdWrPerm, &ref);
    ASSERT_NE(opened, nullptr);
    // Taking out the only old frame leaves a movie whose every frame must come from the inserted
    // material.
    ASSERT_EQ(DeleteMovieSegment(opened, 0, 1), noErr);
    ASSERT_EQ(InsertMovieSegment(material, opened, 0, kFrames, 0), noErr);
    ASSERT_EQ(UpdateMovieResource(opened, ref, -1, nullptr), noErr);
    DisposeMovie(opened);
    EXPECT_EQ(CloseMovieFile(ref), noErr);
    DisposeMovie(material);
    EXPECT_EQ(CountTopLevelAtoms(folder / "m.mov", FOUR_CC("moov")), 1);
    const std::vector<std::string> expected = FrameChecksums(folder / "whole.mov");
    // Without this check two empty lists would compare equal and the test would pass without
    // decoding a frame.
    ASSERT_EQ(expected.size(), std::size_t(kFrames));
    EXPECT_EQ(FrameChecksums(folder / "m.mov"), expected);
}

TEST_F(MovieFileTest, UpdateInPlaceLeavesOneMovieAtomThatFfprobeReads) {
    // This movie stays open after the save because it supplies the new material for the second
    // update.
    Movie movie = MakeRawMovie(16, 8, 6, 10);
    ASSERT_EQ(SaveMovieAs(movie, folder / "m.mov"), noErr);
    std::int16_t ref = 0;
    Movie opened = OpenMovie(folder / "m.mov", fsRdWrPerm, &ref);
    ASSERT_NE(opened, nullptr);

    // Smaller: the new movie atom fits where the old one was.
    ASSERT_EQ(DeleteMovieSegment(opened, 0, 2), noErr);
    ASSERT_EQ(UpdateMovieResource(opened, ref, -1, nullptr), noErr);
    // The old movie atom must stop counting as one after each update, or a reader could pick up
    // the outdated version.
    EXPECT_EQ(CountTopLevelAtoms(folder / "m.mov", FOUR_CC("moov")), 1);
    auto streams = ProbeStreams(folder / "m.mov");
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0]["nb_read_frames"], "4");

    // Larger, with new material from another movie: appended at the end.
    ASSERT_EQ(InsertMovieSegment(movie, opened, 0, 6, 4), noErr);
    const std::uint8_t wloc[] = {0, 10, 0, 20};
    ASSERT_EQ(AddUserDataBytes(GetMovieUserData(opened), wloc, 4, FOUR_CC("WLOC")), noErr);
    // A second update through the same reference works only if the first one left the knowledge of
    // where the movie atom lies up to date.
    ASSERT_EQ(UpdateMovieResource(opened, ref, -1, nullptr), noErr);
    EXPECT_EQ(CountTopLevelAtoms(folder / "m.mov", FOUR_CC("moov")), 1);
    streams = ProbeStreams(folder / "m.mov");
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0]["nb_read_frames"], "10");
    std::vector<std::string> expected;
    // Frames 2 to 5 are what the delete left over, and 0 to 5 are the inserted copy.
    for (int i : {2, 3, 4, 5, 0, 1, 2, 3, 4, 5})
        expected.push_back(Md5Hex(UnpaddedRgb(RawTestFrame(16, 8, i), 16, 8)));
    EXPECT_EQ(FrameChecksums(folder / "m.mov"), expected);
    DisposeMovie(opened);
    DisposeMovie(movie);
    EXPECT_EQ(CloseMovieFile(ref), noErr);

    // And we read our own update back.
    Movie again = OpenMovie(folder / "m.mov", fsRdPerm, &ref);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetMovieDuration(again), 10);
    // One item, not two: saving again replaces the user data instead of adding to the earlier
    // version.
    EXPECT_EQ(CountUserDataType(GetMovieUserData(again), FOUR_CC("WLOC")), 1);
    DisposeMovie(again);
    EXPECT_EQ(CloseMovieFile(ref), noErr);
}

// What follows the last atom of a file we wrote, as other programs leave it.
struct TailCase {
    const char* name;
    std::vector<std::uint8_t> tail;

    // GoogleTest finds this function through the argument's type and prints the case name on
    // failure instead of a dump of the bytes.
    friend void PrintTo(const TailCase& c, std::ostream* os) { *os << c.name; }
};

// Parameterised tests need a fixture with a parameter type, so this one has its own base and
// repeats the two members.
class MovieFileTail : public testing::TestWithParam<TailCase> {
  protected:
    FixedMovieFileClock clock;
    ScratchFolder folder;
};

// Open, edit, save in place, and the file still reads in ffprobe and here:
// a movie that opens also saves.
TEST_P(MovieFileTail, UpdateInPlaceStaysReadable) {
    Movie movie = MakeRawMovie(16, 8, 3, 10);
    ASSERT_EQ(SaveMovieAs(movie, folder / "t.mov"), noErr);
    auto bytes = ReadWholeFile(folder / "t.mov");
    // The tail goes on after the save, so the file has a sound movie followed by bytes that our
    // writer did not produce.
    bytes.insert(bytes.end(), GetParam().tail.begin(), GetParam().tail.end());
    WriteWholeFile(folder / "t.mov", bytes);

    std::int16_t ref = 0;
    Movie opened = OpenMovie(folder / "t.mov", fsRdWrPerm, &ref);
    ASSERT_NE(opened, nullptr);
    std::vector<std::uint8_t> note(2000, 'n');  // no longer fits in the old place
    ASSERT_EQ(AddUserDataBytes(GetMovieUserData(opened), note.data(), 2000, FOUR_CC("note")),
              noErr);
    // The grown movie atom has to go to the end of the file, behind the tail. A tail whose size
    // claims more than it holds would swallow whatever follows it, so the update must deal with it
    // before other readers can find the new atom.
    ASSERT_EQ(UpdateMovieResource(opened, ref, -1, nullptr), noErr);
    // New material too: its bytes are appended as well.
    ASSERT_EQ(InsertMovieSegment(movie, opened, 0, 3, 3), noErr);
    ASSERT_EQ(UpdateMovieResource(opened, ref, -1, nullptr), noErr);
    DisposeMovie(opened);
    DisposeMovie(movie);
    EXPECT_EQ(CloseMovieFile(ref), noErr);

    EXPECT_EQ(CountTopLevelAtoms(folder / "t.mov", FOUR_CC("moov")), 1);
    auto streams = ProbeStreams(folder / "t.mov");
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0]["nb_read_frames"], "6");
    Movie again = OpenMovie(folder / "t.mov", fsRdPerm, &ref);
    ASSERT_NE(again, nullptr);
    // The note was saved by both updates but must be there once.
    EXPECT_EQ(CountUserDataType(GetMovieUserData(again), FOUR_CC("note")), 1);
    EXPECT_EQ(GetMovieDuration(again), 6);
    DisposeMovie(again);
    EXPECT_EQ(CloseMovieFile(ref), noErr);
}

// The last argument turns each case name into part of the test name, as in FewStrayBytes.
// GoogleTest requires these names to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Files, MovieFileTail,
    testing::Values(
        // Too short for an atom header: a terminator some writers leave, or junk.
        TailCase{"FewStrayBytes", {0, 0, 0, 0}},
        // Media data cut off by a recording that stopped: its size claims
        // more than the file holds.
        TailCase{"CutOffAtom", {0, 0, 0x10, 0, 'm', 'd', 'a', 't', 1, 2, 3, 4, 5, 6, 7, 8}},
        TailCase{"CutOffSixtyFourBitAtom",
                 {0, 0, 0, 1, 'm', 'd', 'a', 't', 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 3}},
        // Size 0: the atom runs to the end of the file.
        TailCase{"AtomToTheEnd", {0, 0, 0, 0, 'f', 'r', 'e', 'e', 1, 2, 3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MovieFileTest, UpdateOfAReadOnlyFileIsRefused) {
    Movie movie = MakeRawMovie(4, 4, 2, 10);
    ASSERT_EQ(SaveMovieAs(movie, folder / "r.mov"), noErr);
    DisposeMovie(movie);
    // The bytes are taken before the attempt, so the comparison catches even a partial write.
    auto before = ReadWholeFile(folder / "r.mov");
    std::int16_t ref = 0;
    // It is the permission given here that decides: the file itself could be written, but this
    // reference was opened for reading.
    Movie opened = OpenMovie(folder / "r.mov", fsRdPerm, &ref);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(UpdateMovieResource(opened, ref, -1, nullptr), wrPermErr);
    EXPECT_EQ(ReadWholeFile(folder / "r.mov"), before);
    DisposeMovie(opened);
    EXPECT_EQ(CloseMovieFile(ref), noErr);
    // The first close makes the number invalid, so closing it again is reported instead of
    // ignored.
    EXPECT_EQ(CloseMovieFile(ref), rfNumErr);
}

TEST_F(MovieFileTest, FlattenThenReopenGivesTheSameSamples) {
    Movie movie = MakeRawMovie(12, 6, 5, 10);
    FileSpec spec;
    SetFileSpecPath(spec, (folder / "f.mov").string());
    // The create flags have the top bit set, which a signed 32-bit literal cannot express, hence
    // the unsigned constant and the cast. The call returns a movie, and the caller must dispose of
    // it.
    Movie flat = FlattenMovieData(movie, 0x41, &spec, FOUR_CC("TVOD"), -1,
                                  static_cast<std::int32_t>(0x90000000u));
    ASSERT_NE(flat, nullptr);
    ASSERT_EQ(GetMoviesError(), noErr);
    // These are references into the two media, so neither movie may be disposed of before the loop
    // has finished.
    const SampleTable& a = GetTrackMedia(GetMovieIndTrack(movie, 1))->samples;
    const SampleTable& b = GetTrackMedia(GetMovieIndTrack(flat, 1))->samples;
    // This must stop the test on a mismatch, because the loop uses the count of the first table to
    // index the second.
    ASSERT_EQ(a.count(), b.count());
    for (std::size_t i = 0; i < a.count(); ++i) {
        std::vector<std::uint8_t> x, y;
        ASSERT_EQ(a.ReadSample(i, x), noErr);
        ASSERT_EQ(b.ReadSample(i, y), noErr);
        EXPECT_EQ(x, y);
        EXPECT_EQ(a.Duration(i), b.Duration(i));
        EXPECT_EQ(a.IsSync(i), b.IsSync(i));
    }
    EXPECT_EQ(GetMovieDuration(flat), GetMovieDuration(movie));
    EXPECT_EQ(GetMovieTimeScale(flat), 10);
    // Fast start: the movie atom comes before the media data.
    auto bytes = ReadWholeFile(folder / "f.mov");
    // Building the string from a range keeps zero bytes, so the search goes through the whole file
    // and not just up to the first zero.
    std::string text(bytes.begin(), bytes.end());
    EXPECT_LT(text.find("moov"), text.find("mdat"));
    DisposeMovie(flat);
    DisposeMovie(movie);
}

TEST_F(MovieFileTest, FlattenReportsProgressAndAStopLeavesTheEarlierFileUntouched) {
    struct Log {
        std::vector<std::int16_t> messages;
        bool stop = false;
    } log;
    // The procedure captures nothing and reaches its log through the refcon value, so the log must
    // live as long as a movie may still call it.
    auto proc = [](Movie, std::int16_t message, std::int16_t op, Fixed, long refcon) -> OSErr {
        auto* l = reinterpret_cast<Log*>(refcon);
        EXPECT_EQ(op, progressOpFlatten);
        l->messages.push_back(message);
        // Only the percent message can be answered with a stop. Open and close are let through, so
        // the cancel arrives while the file is being written.
        return l->stop && message == movieProgressUpdatePercent ? userCanceledErr : noErr;
    };
    Movie movie = MakeRawMovie(8, 8, 4, 10);
    SetMovieProgressProc(movie, proc, reinterpret_cast<long>(&log));
    ASSERT_EQ(SaveMovieAs(movie, folder / "p.mov"), noErr);
    // One open, at least one percent and one close message make three.
    ASSERT_GE(log.messages.size(), 3u);
    EXPECT_EQ(log.messages.front(), movieProgressOpen);
    EXPECT_EQ(log.messages.back(), movieProgressClose);

    auto before = ReadWholeFile(folder / "p.mov");
    // Starts a fresh log at the same address, this time with the stop switched on.
    log = Log{{}, true};
    // Nine frames instead of four, so a file replaced by mistake would differ from the bytes kept
    // above.
    Movie other = MakeRawMovie(8, 8, 9, 10);
    SetMovieProgressProc(other, proc, reinterpret_cast<long>(&log));
    EXPECT_EQ(SaveMovieAs(other, folder / "p.mov"), userCanceledErr);
    // The close message comes even after a cancel, so a caller can rely on it to take down its
    // progress display.
    EXPECT_EQ(log.messages.back(), movieProgressClose);
    EXPECT_EQ(ReadWholeFile(folder / "p.mov"), before);
    int files = 0;
    // Adds 1 for each regular file and 0 for anything else.
    for (auto& e : std::filesystem::directory_iterator(folder.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);  // no temporary left behind
    DisposeMovie(other);
    DisposeMovie(movie);
}

TEST_F(MovieFileTest, FlattenWithoutTheReplaceFlagKeepsAnExistingFile) {
    // Three bytes are no movie at all: the target is protected because it exists, whatever it
    // holds.
    WriteWholeFile(folder / "x.mov", {1, 2, 3});
    Movie movie = MakeRawMovie(4, 4, 1, 10);
    FileSpec spec;
    SetFileSpecPath(spec, (folder / "x.mov").string());
    EXPECT_EQ(FlattenMovieData(movie, 0x41, &spec, 0, -1, 0), nullptr);
    EXPECT_EQ(GetMoviesError(), dupFNErr);
    EXPECT_EQ(ReadWholeFile(folder / "x.mov"), (std::vector<std::uint8_t>{1, 2, 3}));
    DisposeMovie(movie);
}

// A file that appears at the target while the movie is written: kept
// without the replace flag, replaced with it; never a temporary left over.
struct AppearingFileCase {
    const char* name;
    std::int32_t createFlags;
    OSErr status;
    bool replaced;
};

// Adds the parameter to the existing fixture through the interface class, which keeps its members
// and avoids a second test base.
class FlattenOverAnAppearingFile : public MovieFileTest,
                                   public testing::WithParamInterface<AppearingFileCase> {};

TEST_P(FlattenOverAnAppearingFile, IsKeptOrReplacedAsAsked) {
    const AppearingFileCase& c = GetParam();
    struct Appear {
        std::filesystem::path path;
        bool done = false;
    } appear{folder / "late.mov"};
    auto proc = [](Movie, std::int16_t message, std::int16_t, Fixed, long refcon) -> OSErr {
        auto* a = reinterpret_cast<Appear*>(refcon);
        // The file appears at the first percent message, when the write has already begun, so a
        // check made only at the start would miss it. The done flag keeps later messages from
        // writing it again.
        if (message == movieProgressUpdatePercent && !a->done) {
            WriteWholeFile(a->path, {7, 7, 7});
            a->done = true;
        }
        return noErr;
    };
    Movie movie = MakeRawMovie(8, 8, 4, 10);
    SetMovieProgressProc(movie, proc, reinterpret_cast<long>(&appear));
    FileSpec spec;
    SetFileSpecPath(spec, appear.path.string());
    // With createMovieFileDontCreateMovie the result is null on success too, so the outcome has to
    // be read from GetMoviesError.
    Movie flat =
        FlattenMovieData(movie, 0x41, &spec, 0, -1, c.createFlags | createMovieFileDontCreateMovie);
    EXPECT_EQ(flat, nullptr);
    EXPECT_EQ(GetMoviesError(), c.status);
    // If the procedure had never made the file, the checks below would say nothing about the case
    // being tested.
    ASSERT_TRUE(appear.done);
    if (c.replaced) {
        EXPECT_EQ(CountTopLevelAtoms(appear.path, FOUR_CC("moov")), 1);
        // Finding a stream proves that the three bytes gave way to a complete movie.
        EXPECT_EQ(ProbeStreams(appear.path).size(), 1u);
    } else {
        EXPECT_EQ(ReadWholeFile(appear.path), (std::vector<std::uint8_t>{7, 7, 7}));
    }
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(folder.path())) files += e.is_regular_file();
    // The one file is the target in both cases, so the temporary is removed after a refusal as
    // well as after a replacement.
    EXPECT_EQ(files, 1);
    DisposeMovie(movie);
}

// The two cases differ only in the replace flag: without it the call reports dupFNErr and keeps
// the file, with it the call succeeds.
INSTANTIATE_TEST_SUITE_P(
    Flags, FlattenOverAnAppearingFile,
    testing::Values(AppearingFileCase{"WithoutReplace", 0, dupFNErr, false},
                    AppearingFileCase{"WithReplace", createMovieFileDeleteCurFile, noErr, true}),
    [](const testing::TestParamInfo<AppearingFileCase>& info) { return info.param.name; });

TEST_F(MovieFileTest, OpenAndDeleteReportMissingFiles) {
    FileSpec spec;
    SetFileSpecPath(spec, (folder / "none.mov").string());
    std::int16_t ref = 0;
    EXPECT_EQ(OpenMovieFile(&spec, &ref, fsRdPerm), fnfErr);
    EXPECT_EQ(DeleteMovieFile(&spec), fnfErr);
    EXPECT_EQ(OpenMovieFile(nullptr, &ref, fsRdPerm), paramErr);
    // The file now holds an atom but no movie. Opening succeeds because OpenMovieFile does not
    // look for one, and NewMovieFromFile is the call that reports noMovieFound.
    WriteWholeFile(folder / "none.mov", {0, 0, 0, 8, 'f', 'r', 'e', 'e'});
    ASSERT_EQ(OpenMovieFile(&spec, &ref, fsRdPerm), noErr);
    Movie movie = nullptr;
    EXPECT_EQ(NewMovieFromFile(&movie, ref, nullptr, nullptr, 1, nullptr), noMovieFound);
    EXPECT_EQ(movie, nullptr);
    // The reference is still open after the failed load, so it is closed here before the file is
    // deleted.
    EXPECT_EQ(CloseMovieFile(ref), noErr);
    EXPECT_EQ(DeleteMovieFile(&spec), noErr);
    EXPECT_FALSE(std::filesystem::exists(folder / "none.mov"));
}

}  // namespace

namespace {

// Uses no fixture, so the test makes its own scratch folder.
TEST(MovieFileHintTrack, TrackTypeFlagsAndReferenceSurviveASave) {
    ScratchFolder folder;
    Movie movie = MakeRawMovie(8, 8, 2, 10);
    Track video = GetMovieIndTrack(movie, 1);
    Track hint = NewMovieTrack(movie, 0, 0, 0);
    hint->flags = 0;  // hint tracks: not enabled, not in the movie
    Media media = NewTrackMedia(hint, HintMediaType, 90000);
    SampleDescription rtp;
    rtp.format = FOUR_CC("rtp ");
    rtp.bytes = {0, 0, 0, 16, 'r', 't', 'p', ' ', 0, 0, 0, 0, 0, 0, 0, 1};
    long d = 0;
    // The index received in d ties the sample added next to this description.
    ASSERT_EQ(AddMediaSampleDescription(media, rtp, &d), noErr);
    // The length is given explicitly because the data is all zero bytes and could not be measured
    // as a string.
    ASSERT_EQ(AddMediaSample(media, "\0\0\0\0", 4, 9000, d, 0, nullptr), noErr);
    // 9000 units at scale 90000 last 0.1 seconds, the same as one frame of the video at scale 10.
    ASSERT_EQ(InsertMediaIntoTrack(hint, 0, 0, 9000, fixed1), noErr);
    ASSERT_EQ(AddTrackReference(hint, video, kTrackReferenceHint, nullptr), noErr);
    ASSERT_EQ(SaveMovieAs(movie, folder / "h.mov"), noErr);
    DisposeMovie(movie);

    std::int16_t ref = 0;
    Movie back = OpenMovie(folder / "h.mov", fsRdPerm, &ref);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(GetMovieTrackCount(back), 2);
    // The search asks for the media type alone. With the enabled-only flag it would pass over this
    // track, whose flags were saved as 0.
    Track backHint = GetMovieIndTrackType(back, 1, HintMediaType, movieTrackMediaType);
    ASSERT_NE(backHint, nullptr);
    EXPECT_FALSE(GetTrackEnabled(backHint));
    // The reference has to lead to the video track of the reopened movie, so it must be resolved
    // again on loading.
    EXPECT_EQ(GetTrackReference(backHint, kTrackReferenceHint, 1), GetMovieIndTrack(back, 1));
    EXPECT_EQ(backHint->media->mediaInfoHeader.type, FOUR_CC("gmhd"));
    EXPECT_EQ(GetMediaTimeScale(GetTrackMedia(backHint)), 90000);
    // Only enabled tracks: flatten flag 4 leaves the hint track out.
    FileSpec spec;
    SetFileSpecPath(spec, (folder / "v.mov").string());
    // 0x45 is the 0x41 used elsewhere plus 4. The hint track is disabled, so just the video track
    // remains in the result.
    Movie active =
        FlattenMovieData(back, 0x45, &spec, 0, -1, static_cast<std::int32_t>(0x90000000u));
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(GetMovieTrackCount(active), 1);
    DisposeMovie(active);
    DisposeMovie(back);
    EXPECT_EQ(CloseMovieFile(ref), noErr);
}

}  // namespace
