// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The reader over outside bytes: well-formed files, unknown atoms kept, and
// hostile files refused with an error.
#include "quicktime/atoms/movie_reader.h"

#include <gtest/gtest.h>

#include "quicktime/atoms/atom_writer.h"
#include "quicktime/atoms/movie_writer.h"
#include "quicktime/movie/movies.h"
#include "quicktime/movie/raw_video.h"

namespace {

// A small movie of `frames` 2x2 'raw ' frames held in memory, written as a
// file image: ftyp, moov, mdat.
std::vector<std::uint8_t> SmallMovieFile(int frames, std::vector<RawAtom> extraMoov = {}) {
    Movie movie = NewMovie(0);
    SetMovieTimeScale(movie, 10);
    Track t = NewMovieTrack(movie, 2 << 16, 2 << 16, 0);
    Media m = NewTrackMedia(t, VideoMediaType, 10);
    long d = 0;
    // Built while the test cases are listed, outside any test: no EXPECTs.
    (void)AddMediaSampleDescription(m, MakeRawVideoDescription(2, 2), &d);
    std::vector<std::uint8_t> data;
    for (int i = 0; i < frames; ++i) {
        std::vector<std::uint8_t> frame(RawVideoFrameBytes(2, 2), static_cast<std::uint8_t>(i));
        (void)AddMediaSample(m, frame.data(), static_cast<std::uint32_t>(frame.size()), 1, d, 0,
                             nullptr);
        data.insert(data.end(), frame.begin(), frame.end());
    }
    (void)InsertMediaIntoTrack(t, 0, 0, frames, fixed1);
    movie->extraAtoms = std::move(extraMoov);
    // Chunks follow from which samples lie back to back, so measure with
    // the same layout at offset 0, then write with the real offsets.
    std::vector<std::uint64_t> offsets;
    for (int i = 0; i < frames; ++i) offsets.push_back(i * RawVideoFrameBytes(2, 2));
    std::uint64_t base = BuildMovieAtom(*movie, {t}, {offsets}, false, 1).size() + 8;
    for (auto& o : offsets) o += base;
    std::vector<std::uint8_t> moov;
    moov = BuildMovieAtom(*movie, {t}, {offsets}, false, 1);
    DisposeMovie(movie);
    AtomWriter mdat;
    {
        AtomScope s(mdat, FOUR_CC("mdat"));
        mdat.Bytes(data);
    }
    moov.insert(moov.end(), mdat.bytes().begin(), mdat.bytes().end());
    return moov;
}

OSErr Read(const std::vector<std::uint8_t>& bytes, std::unique_ptr<MovieObject>& movie,
           MovieReadReport* report = nullptr) {
    return ReadMovie(std::make_shared<MemoryDataSource>(bytes), movie, report);
}

TEST(MovieReader, ReadsWhatTheWriterWrote) {
    std::unique_ptr<MovieObject> movie;
    ASSERT_EQ(Read(SmallMovieFile(3), movie), noErr);
    ASSERT_EQ(movie->tracks.size(), 1u);
    const SampleTable& s = movie->tracks[0]->media->samples;
    ASSERT_EQ(s.count(), 3u);
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(s.ReadSample(2, bytes), noErr);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(12, 2));
    EXPECT_EQ(movie->timeScale, 10);
    EXPECT_EQ(MovieDuration(*movie), 3);
}

TEST(MovieReader, UnknownAtomsAreKeptByteForByte) {
    RawAtom unknown{FOUR_CC("zzzz"), {0, 0, 0, 11, 'z', 'z', 'z', 'z', 1, 2, 3}};
    std::unique_ptr<MovieObject> movie;
    ASSERT_EQ(Read(SmallMovieFile(1, {unknown}), movie), noErr);
    ASSERT_EQ(movie->extraAtoms.size(), 1u);
    EXPECT_EQ(movie->extraAtoms[0], unknown);
}

// An unknown atom that claims more than its parent holds, or runs to its
// end (size 0), is kept with the size it holds, so that the movie written
// from it is well formed wherever the atom goes.
TEST(MovieReader, AnUnknownAtomRunningToItsParentsEndKeepsTheSizeItHolds) {
    const std::vector<std::uint8_t> held{0, 0, 0, 11, 'z', 'z', 'z', 'z', 1, 2, 3};
    for (std::uint8_t claimed : {0x10, 0}) {
        SCOPED_TRACE(claimed);
        RawAtom claiming{FOUR_CC("zzzz"), {0, 0, claimed, 0, 'z', 'z', 'z', 'z', 1, 2, 3}};
        std::unique_ptr<MovieObject> movie;
        MovieReadReport report;
        ASSERT_EQ(Read(SmallMovieFile(1, {claiming}), movie, &report), noErr) << report.what;
        ASSERT_EQ(movie->extraAtoms.size(), 1u);
        EXPECT_EQ(movie->extraAtoms[0].bytes, held);
        EXPECT_EQ(movie->tracks.size(), 1u);
    }
}

// Patches a big-endian 32-bit value at `at`.
std::vector<std::uint8_t> With32(std::vector<std::uint8_t> b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    return b;
}

// Where the four characters first occur, minus `back` bytes.
std::size_t Find(const std::vector<std::uint8_t>& b, const char* type, std::size_t back = 0) {
    std::string text(b.begin(), b.end());
    return text.find(type) - back;
}

struct HostileCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    OSErr expected;
};

class HostileFile : public testing::TestWithParam<HostileCase> {};

// Refused with its error when the movie's one track cannot be read; the
// file's last atom cut off (a recording stopped short) reads as running to
// the end of the file.
TEST_P(HostileFile, IsRefusedWithAnErrorUnlessOnlyItsLastAtomIsCutOff) {
    std::unique_ptr<MovieObject> movie;
    MovieReadReport report;
    EXPECT_EQ(Read(GetParam().bytes, movie, &report), GetParam().expected) << report.what;
    EXPECT_EQ(movie != nullptr, GetParam().expected == noErr);
}

std::vector<HostileCase> HostileCases() {
    std::vector<std::uint8_t> good = SmallMovieFile(2);
    std::vector<HostileCase> cases;
    cases.push_back({"Empty", {}, noMovieFound});
    cases.push_back({"NoMovieAtom", {0, 0, 0, 8, 'f', 'r', 'e', 'e'}, noMovieFound});
    // The movie atom then holds the media data atom, which is read past.
    cases.push_back({"MovieAtomBeyondTheFile", With32(good, 0, 0x7FFFFFF0), noErr});
    cases.push_back({"AtomSizeBelowItsHeader", With32(good, 0, 4), invalidMovie});
    cases.push_back(
        {"ChildBeyondItsParent", With32(good, Find(good, "mvhd", 4), 0x10000), invalidMovie});
    cases.push_back({"SampleSizeCountBeyondItsAtom",
                     With32(good, Find(good, "stsz", 4) + 16, 0x40000000), invalidMovie});
    cases.push_back({"ChunkCountBeyondItsAtom",
                     With32(good, Find(good, "stco", 4) + 12, 0xFFFFFFFF), invalidMovie});
    cases.push_back({"TimeToSampleCountBeyondItsAtom",
                     With32(good, Find(good, "stts", 4) + 12, 0x10000000), invalidMovie});
    // Without a duration to give the samples the table cannot be trusted.
    cases.push_back(
        {"TimeToSampleWithoutEntries", With32(good, Find(good, "stts", 4) + 12, 0), invalidMovie});
    cases.push_back(
        {"TimeToSampleOfZeroCountAndDuration",
         With32(With32(good, Find(good, "stts", 4) + 16, 0), Find(good, "stts", 4) + 20, 0),
         invalidMovie});
    cases.push_back({"DescriptionCountBeyondItsAtom",
                     With32(good, Find(good, "stsd", 4) + 12, 5000), invalidMovie});
    cases.push_back({"ZeroTimeScale", With32(good, Find(good, "mvhd", 4) + 20, 0), invalidMovie});
    // A constant sample size with a count no file this size can hold.
    {
        auto b = With32(good, Find(good, "stsz", 4) + 16, 0xFFFFFFF0);
        cases.push_back({"ConstantSizeCountBeyondTheFile", b, invalidMovie});
    }
    // Cut short inside the movie atom.
    cases.push_back(
        {"Truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + 60), invalidMovie});
    // The media data atom, last in the file, claims more than is there.
    {
        const std::size_t mdat = Find(good, "mdat", 4);
        cases.push_back({"CutOffTrailingAtom",
                         With32(good, mdat, static_cast<std::uint32_t>(good.size() - mdat + 100)),
                         noErr});
    }
    // A 64-bit size field cut off at the end of the file.
    cases.push_back(
        {"SixtyFourBitSizeCutShort", {0, 0, 0, 1, 'm', 'o', 'o', 'v', 0, 0}, invalidMovie});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFile, testing::ValuesIn(HostileCases()),
                         [](const auto& info) { return info.param.name; });

// A movie of two tracks of two 2x2 'raw ' frames each (track 1's bytes 1,
// track 2's bytes 2), as a file image: moov, mdat (or mdat, moov).
std::vector<std::uint8_t> TwoTrackMovieFile(std::vector<RawAtom> extraMoov = {},
                                            bool mediaFirst = false) {
    Movie movie = NewMovie(0);
    SetMovieTimeScale(movie, 10);
    std::vector<const TrackObject*> tracks;
    std::vector<std::uint8_t> data;
    std::vector<std::vector<std::uint64_t>> offsets;
    const std::uint32_t frameBytes = RawVideoFrameBytes(2, 2);
    for (int i = 1; i <= 2; ++i) {
        Track t = NewMovieTrack(movie, 2 << 16, 2 << 16, 0);
        Media m = NewTrackMedia(t, VideoMediaType, 10);
        long d = 0;
        (void)AddMediaSampleDescription(m, MakeRawVideoDescription(2, 2), &d);
        std::vector<std::uint8_t> frame(frameBytes, static_cast<std::uint8_t>(i));
        offsets.emplace_back();
        for (int k = 0; k < 2; ++k) {
            (void)AddMediaSample(m, frame.data(), frameBytes, 1, d, 0, nullptr);
            offsets.back().push_back(data.size());
            data.insert(data.end(), frame.begin(), frame.end());
        }
        (void)InsertMediaIntoTrack(t, 0, 0, 2, fixed1);
        tracks.push_back(t);
    }
    movie->extraAtoms = std::move(extraMoov);
    const std::uint64_t base =
        mediaFirst ? 8 : BuildMovieAtom(*movie, tracks, offsets, false, 1).size() + 8;
    for (auto& track : offsets)
        for (auto& o : track) o += base;
    std::vector<std::uint8_t> moov = BuildMovieAtom(*movie, tracks, offsets, false, 1);
    DisposeMovie(movie);
    AtomWriter mdat;
    {
        AtomScope scope(mdat, FOUR_CC("mdat"));
        mdat.Bytes(data);
    }
    std::vector<std::uint8_t> file = mediaFirst ? mdat.bytes() : moov;
    const std::vector<std::uint8_t>& second = mediaFirst ? moov : mdat.bytes();
    file.insert(file.end(), second.begin(), second.end());
    return file;
}

// Where the `nth` (from 1) occurrence of the four characters starts, minus
// `back` bytes.
std::size_t FindNth(const std::vector<std::uint8_t>& b, const char* type, int nth,
                    std::size_t back = 0) {
    std::string text(b.begin(), b.end());
    std::size_t at = text.find(type);
    while (--nth > 0) at = text.find(type, at + 1);
    return at - back;
}

struct ConfinedDamageCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    OSErr expected;
    std::vector<std::uint32_t> trackIds;  // the tracks read, when it opens
};

class ConfinedDamage : public testing::TestWithParam<ConfinedDamageCase> {};

// Damage confined to one track or one atom leaves the rest of the movie
// readable, as other readers read it: the damaged part is left out and
// noted, and what is left plays its own samples. Damage to every track
// leaves nothing to open.
TEST_P(ConfinedDamage, LeavesOutWhatCannotBeReadAndReadsTheRest) {
    const ConfinedDamageCase& c = GetParam();
    std::unique_ptr<MovieObject> movie;
    MovieReadReport report;
    ASSERT_EQ(Read(c.bytes, movie, &report), c.expected) << report.what;
    if (c.expected != noErr) {
        EXPECT_FALSE(report.what.empty());
        return;
    }
    EXPECT_FALSE(report.notes.empty());
    std::vector<std::uint32_t> ids;
    for (const auto& t : movie->tracks) {
        ids.push_back(t->id);
        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(t->media->samples.ReadSample(0, bytes), noErr);
        EXPECT_EQ(bytes, std::vector<std::uint8_t>(12, static_cast<std::uint8_t>(t->id)));
    }
    EXPECT_EQ(ids, c.trackIds);
    EXPECT_EQ(MovieDuration(*movie), 2);
}

std::vector<ConfinedDamageCase> ConfinedDamageCases() {
    const std::vector<std::uint8_t> good = TwoTrackMovieFile();
    std::vector<ConfinedDamageCase> cases;
    cases.push_back({"SampleSizeCountBeyondItsAtom",
                     With32(good, FindNth(good, "stsz", 2, 4) + 16, 0x40000000),
                     noErr,
                     {1}});
    // A version past 1 is read as version 0, as other readers do.
    cases.push_back({"TrackHeaderOfUnknownVersion",
                     With32(good, FindNth(good, "tkhd", 1, 4) + 8, 0x7F00000F),
                     noErr,
                     {1, 2}});
    // A track's last atom claiming more than the track holds runs to the
    // track's end; one that is not last swallows the atoms after it.
    cases.push_back({"LastAtomBeyondItsTrack",
                     With32(good, FindNth(good, "mdia", 1, 4), 0x10000),
                     noErr,
                     {1, 2}});
    cases.push_back({"DescriptionsSwallowingTheOtherTables",
                     With32(good, FindNth(good, "stsd", 2, 4), 0x10000),
                     noErr,
                     {1}});
    // With one description there is no other the index can mean.
    cases.push_back({"SampleToChunkNamingAMissingDescription",
                     With32(good, FindNth(good, "stsc", 2, 4) + 24, 9),
                     noErr,
                     {1, 2}});
    // Sizes past the last chunk name no bytes: the samples the chunks hold
    // are read.
    cases.push_back({"ChunksHoldingFewerSamplesThanTheSizes",
                     With32(good, FindNth(good, "stsc", 2, 4) + 20, 1),
                     noErr,
                     {1, 2}});
    // The first run can only start at chunk 1, whatever its field says.
    cases.push_back({"SampleToChunkStartingAtChunk0",
                     With32(good, FindNth(good, "stsc", 2, 4) + 16, 0),
                     noErr,
                     {1, 2}});
    cases.push_back({"SampleToChunkStartingPastEveryChunk",
                     With32(good, FindNth(good, "stsc", 2, 4) + 16, 0xFFFFFFFF),
                     noErr,
                     {1, 2}});
    // Samples past the time-to-sample table take its last entry's duration.
    cases.push_back({"TimeToSampleCountingNoSamples",
                     With32(good, FindNth(good, "stts", 2, 4) + 16, 0),
                     noErr,
                     {1, 2}});
    // Damaged data references: the samples are taken as in this file.
    cases.push_back(
        {"DamagedDataReferences", With32(good, FindNth(good, "dref", 2, 4), 7), noErr, {1, 2}});
    // A size below its header ends the list: the track's sizes and chunk
    // offsets are lost with it.
    cases.push_back(
        {"SampleSizesBelowTheirHeader", With32(good, FindNth(good, "stsz", 2, 4), 7), noErr, {1}});
    {
        auto both = With32(good, FindNth(good, "stsz", 1, 4) + 16, 0x40000000);
        both = With32(both, FindNth(both, "stsz", 2, 4) + 16, 0x40000000);
        cases.push_back({"EveryTrackDamaged", both, invalidMovie, {}});
    }
    // After the tracks, an atom whose size is below its header.
    {
        const RawAtom damaged{FOUR_CC("bad!"), {0, 0, 0, 4, 'b', 'a', 'd', '!'}};
        cases.push_back({"DamagedAtomAfterTheTracks", TwoTrackMovieFile({damaged}), noErr, {1, 2}});
    }
    // User data whose one item claims less than its header.
    {
        const RawAtom udta{FOUR_CC("udta"),
                           {0, 0, 0, 16, 'u', 'd', 't', 'a', 0, 0, 0, 4, 'x', 'x', 'x', 'x'}};
        cases.push_back({"DamagedUserData", TwoTrackMovieFile({udta}), noErr, {1, 2}});
    }
    // A recording stopped short: the movie atom, last in the file, cut off
    // inside its second track.
    {
        std::vector<std::uint8_t> cut = TwoTrackMovieFile({}, true);
        cut.resize(FindNth(cut, "trak", 2) + 40);
        cases.push_back({"MovieAtomCutOffInsideATrack", cut, noErr, {1}});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfinedDamage, testing::ValuesIn(ConfinedDamageCases()),
                         [](const auto& info) { return info.param.name; });

// A movie atom whose one track has the given raw 'edts' atom for edit list.
std::vector<std::uint8_t> MovieWithEdits(const std::vector<std::uint8_t>& edts) {
    Movie movie = NewMovie(0);
    Track t = NewMovieTrack(movie, 2 << 16, 2 << 16, 0);
    Media m = NewTrackMedia(t, VideoMediaType, 10);
    long d = 0;
    (void)AddMediaSampleDescription(m, MakeRawVideoDescription(2, 2), &d);
    (void)AddMediaSample(m, "abcdefghijkl", 12, 1, d, 0, nullptr);
    t->extraAtoms.push_back(RawAtom{FOUR_CC("edts"), edts});
    std::vector<std::uint8_t> moov = BuildMovieAtom(*movie, {t}, {{0}}, false, 1);
    DisposeMovie(movie);
    return moov;
}

// Version 1 edit list entries: (duration, media time, rate) each.
std::vector<std::uint8_t> EditsAtom(std::size_t count, std::uint64_t duration,
                                    std::int64_t mediaTime) {
    AtomWriter w;
    {
        AtomScope edts(w, FOUR_CC("edts"));
        AtomScope elst(w, FOUR_CC("elst"));
        w.U32(0x01000000);
        w.U32(static_cast<std::uint32_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            w.U64(duration);
            w.U64(static_cast<std::uint64_t>(mediaTime));
            w.U32(0x10000);
        }
    }
    return w.Take();
}

// An edit list whose times pass what a time value holds is left out: the
// track plays its whole media (one sample of 1/10 s: 60 units of the
// movie's 600), as without an edit list.
TEST(MovieReader, EditListsWhoseTimesPassWhatATimeValueHoldsAreLeftOut) {
    struct Row {
        const char* name;
        std::size_t count;
        std::uint64_t duration;
        std::int64_t mediaTime;
        TimeValue64 expectedDuration;
    };
    const Row rows[] = {
        {"LongButSound", 3, 0x7FFFFFFFFFFFull / 4, 0, 3 * (0x7FFFFFFFFFFFll / 4)},
        // Each segment allowed, their sum far beyond 2^63.
        {"SumOfDurations", 70000, 0x7FFFFFFFFFFFull, -1, 60},
        {"MediaTimeNearTheTop", 1, 100, 0x7FFFFFFFFFFFFFF0ll, 60},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<MovieObject> movie;
        MovieReadReport report;
        ASSERT_EQ(
            Read(MovieWithEdits(EditsAtom(row.count, row.duration, row.mediaTime)), movie, &report),
            noErr)
            << report.what;
        EXPECT_EQ(MovieDuration(*movie), row.expectedDuration);
        EXPECT_EQ(report.notes.empty(), row.expectedDuration != 60);
    }
}

TEST(MovieReader, ReportsWhereTheFaultIs) {
    std::vector<std::uint8_t> good = SmallMovieFile(2);
    std::size_t at = Find(good, "stsz", 4);
    std::unique_ptr<MovieObject> movie;
    MovieReadReport report;
    ASSERT_EQ(Read(With32(good, at + 16, 0x40000000), movie, &report), invalidMovie);
    EXPECT_GT(report.offset, at);
    EXPECT_FALSE(report.what.empty());
}

}  // namespace

namespace {

TEST(MovieWriter, OffsetsPastFourGibibytesUseSixtyFourBitChunkOffsets) {
    Movie movie = NewMovie(0);
    Track t = NewMovieTrack(movie, 2 << 16, 2 << 16, 0);
    Media m = NewTrackMedia(t, VideoMediaType, 10);
    long d = 0;
    ASSERT_EQ(AddMediaSampleDescription(m, MakeRawVideoDescription(2, 2), &d), noErr);
    ASSERT_EQ(AddMediaSample(m, "abcdefghijkl", 12, 1, d, 0, nullptr), noErr);
    std::uint64_t far = (std::uint64_t(5) << 32) + 3;
    std::vector<std::uint8_t> moov = BuildMovieAtom(*movie, {t}, {{far}}, true, 1);
    DisposeMovie(movie);
    std::string text(moov.begin(), moov.end());
    EXPECT_NE(text.find("co64"), std::string::npos);
    EXPECT_EQ(text.find("stco"), std::string::npos);
    std::unique_ptr<MovieObject> back;
    ASSERT_EQ(ReadMovie(std::make_shared<MemoryDataSource>(moov), back), noErr);
    EXPECT_EQ(back->tracks[0]->media->samples[0].offset, far);
}

}  // namespace
