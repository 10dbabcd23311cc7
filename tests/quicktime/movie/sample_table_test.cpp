// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Sample tables held as runs answer every lookup as a table of one entry
// per sample would, and cost an entry per run.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "movie/movie_test_support.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"
#include "quicktime/movie/sample_table.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

namespace {

// Accepts every read without touching the buffer, so the tests judge offsets, counts and error
// codes but not contents. Its size of 2^40 bytes lies far beyond the offsets used here; the run
// test, for example, ends at 40 + 4 * 150000 = 600040.
class NullSource final : public DataSource {
  public:
    OSErr Read(std::uint64_t, void*, std::size_t) const override { return noErr; }
    std::uint64_t Size() const override { return 1ull << 40; }
};

// One entry per sample: what the runs must agree with.
struct Expected {
    // samples and durations are parallel: entry i of both describes sample i.
    std::vector<Sample> samples;
    std::vector<std::uint32_t> durations;
    // The sum of the durations so far, which is also the start time of the next sample appended.
    TimeValue64 end = 0;
};

// Appends samples in stretches that sometimes continue the one before and
// sometimes break it (another size, a gap in the file, a sync change, a
// composition offset, another description, a zero duration).
void Fill(SampleTable& table, Expected& expected, const std::vector<DataSourceRef>& sources,
          bool reorder, unsigned seed) {
    // The seed is fixed by the caller, so a failure repeats with the same table.
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::uint64_t offset = 0;
    // Each stretch has 1 to 40 samples, about 20 on average, so the table gets some 1200 samples
    // from 60 stretches.
    for (int stretch = 0; stretch < 60; ++stretch) {
        const std::uint32_t size = 1 + static_cast<std::uint32_t>(pick(3));
        const std::uint32_t duration = static_cast<std::uint32_t>(pick(4));  // 0 sometimes
        const bool sync = pick(3) == 0;
        const auto description = static_cast<std::uint16_t>(1 + pick(2));
        const DataSourceRef& source = sources[static_cast<std::size_t>(pick(2))];
        // The gap makes the next offset differ from the previous offset plus size, so the samples
        // around it cannot be read together even when all else is alike.
        if (pick(4) == 0) offset += 7;  // not right after the previous one
        const int count = 1 + pick(40);
        for (int k = 0; k < count; ++k) {
            // Drawn per sample, not per stretch: -2, 0 or 2. With reordering, neighbours in a
            // stretch therefore often differ, and a sample at time 0 can be shown at -2.
            const std::int32_t composition = reorder ? pick(3) * 2 - 2 : 0;
            Sample s;
            s.offset = offset;
            s.startTime = expected.end;
            s.size = size;
            s.compositionOffset = composition;
            s.descriptionIndex = description;
            s.sourceIndex = source == sources[0] ? 0 : 1;
            s.flags = sync ? kSampleSync : 0;
            // A failed ASSERT returns from Fill only. The expectation is recorded after the append
            // succeeded, so both sides describe the same samples up to that point.
            ASSERT_EQ(table.Append(source, offset, size, duration, description, sync, composition),
                      noErr);
            expected.samples.push_back(s);
            expected.durations.push_back(duration);
            expected.end += duration;
            offset += size;
        }
    }
}

// sourceIndex is left out: the expected one is an index into the test's own list, so callers
// compare the source that SourceOf answers instead. The index i is printed to tell which sample
// failed.
void ExpectSameSample(const Sample& a, const Sample& b, std::size_t i) {
    EXPECT_EQ(a.offset, b.offset) << i;
    EXPECT_EQ(a.startTime, b.startTime) << i;
    EXPECT_EQ(a.size, b.size) << i;
    EXPECT_EQ(a.compositionOffset, b.compositionOffset) << i;
    EXPECT_EQ(a.descriptionIndex, b.descriptionIndex) << i;
    EXPECT_EQ(a.flags, b.flags) << i;
}

// The parameter says whether composition offsets vary, which makes presentation order differ from
// decode order.
class RunsAgainstEntries : public testing::TestWithParam<bool> {};

TEST_P(RunsAgainstEntries, EveryLookupAgreesWithOneEntryPerSample) {
    const bool reorder = GetParam();
    SampleTable table;
    // Fill uses description indices 1 and 2, so both have to exist before it runs.
    table.AddDescription({});
    table.AddDescription({});
    std::vector<DataSourceRef> sources{std::make_shared<NullSource>(),
                                       std::make_shared<NullSource>()};
    Expected e;
    Fill(table, e, sources, reorder, reorder ? 7 : 3);
    ASSERT_EQ(table.count(), e.samples.size());
    EXPECT_EQ(table.duration(), e.end);
    // In order, the samples within a stretch are alike and contiguous, so about 60 runs stand
    // against a bound near 1200 / 4 = 300. Reordering breaks runs inside the stretches, so there
    // only some saving is asked for.
    EXPECT_LT(table.runCount(), reorder ? e.samples.size() : e.samples.size() / 4);

    const std::size_t n = e.samples.size();
    // Presentation time of each sample, filled in by the loop below and then used as the reference
    // for the lookups by time.
    std::vector<TimeValue64> shown(n);
    for (std::size_t i = 0; i < n; ++i) {
        ExpectSameSample(table[i], e.samples[i], i);
        EXPECT_EQ(table.Duration(i), e.durations[i]) << i;
        EXPECT_EQ(table.IsSync(i), (e.samples[i].flags & kSampleSync) != 0) << i;
        EXPECT_EQ(table.SourceOf(i), sources[e.samples[i].sourceIndex]) << i;
        std::size_t sync = 0;
        // Testing j before decrementing it visits i down to 0 without wrapping the unsigned index.
        // When no sync sample precedes i, sync stays 0, and the table has to answer the same.
        for (std::size_t j = i + 1; j-- > 0;)
            if (e.samples[j].flags & kSampleSync) {
                sync = j;
                break;
            }
        EXPECT_EQ(table.SyncSampleAtOrBefore(i), sync) << i;
        // Samples read at once lie back to back in one source.
        const std::size_t together = table.BackToBackFrom(i);
        // Both bounds are asserted because the reads and the loop below rely on them: a stretch
        // holds at least sample i and does not run past the table.
        ASSERT_GE(together, 1u) << i;
        ASSERT_LE(i + together, n) << i;
        for (std::size_t k = i + 1; k < i + together; ++k) {
            EXPECT_EQ(e.samples[k].offset, e.samples[k - 1].offset + e.samples[k - 1].size) << k;
            EXPECT_EQ(e.samples[k].sourceIndex, e.samples[i].sourceIndex) << k;
        }
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(table.ReadSamples(i, together, bytes), noErr) << i;
        // The product takes the size of sample i for the whole stretch, so the samples read
        // together are expected to be of one size.
        EXPECT_EQ(bytes.size(), together * e.samples[i].size) << i;
        // One sample more is refused, so the answer of BackToBackFrom is the exact limit of a
        // single read. At the end of the table, the extra sample does not exist.
        EXPECT_EQ(table.ReadSamples(i, together + 1, bytes), paramErr) << i;
        shown[i] = e.samples[i].startTime + e.samples[i].compositionOffset;
    }
    // The margin of 3 goes beyond the composition offsets of -2 and 2, so the times include some
    // before the first sample shown and some after the last.
    for (TimeValue64 t = -3; t <= e.end + 3; ++t) {
        // By decode time: the last sample starting at or before t.
        std::size_t at = n;
        // Outside [0, end) the answer is n, meaning no sample. Samples of zero duration share a
        // start time with the next, and the later one wins: with starts 0, 0, 3 the time 0 gives
        // sample 1.
        if (t >= 0 && t < e.end)
            for (std::size_t i = 0; i < n; ++i)
                if (e.samples[i].startTime <= t) at = i;
        EXPECT_EQ(table.SampleAtTime(t), at) << t;
        // By presentation time: the last in presentation order (ties by
        // decode order) at or before t, else the first.
        std::size_t best = n;
        // The >= lets a later sample in decode order win a tie in presentation time.
        for (std::size_t i = 0; i < n; ++i)
            if (shown[i] <= t && (best == n || shown[i] >= shown[best])) best = i;
        // Nothing is shown yet at t, so the earliest in presentation order is taken; min_element
        // gives the first of equals.
        if (best == n)
            best = static_cast<std::size_t>(std::min_element(shown.begin(), shown.end()) -
                                            shown.begin());
        EXPECT_EQ(table.SampleShownAt(t), best) << t;
        for (bool syncOnly : {false, true}) {
            TimeValue64 next = SampleTable::kNoPresentationTime;
            TimeValue64 before = SampleTable::kNoPresentationTime;
            for (std::size_t i = 0; i < n; ++i) {
                if (syncOnly && !(e.samples[i].flags & kSampleSync)) continue;
                // The smallest presentation time strictly after t; the marker stays if there is
                // none.
                if (shown[i] > t && (next == SampleTable::kNoPresentationTime || shown[i] < next))
                    next = shown[i];
                // This starts from the marker too, so it works only because the marker lies below
                // every presentation time in the table.
                if (shown[i] <= t && shown[i] > before) before = shown[i];
            }
            EXPECT_EQ(table.NextPresentationTime(t, syncOnly), next) << t << " " << syncOnly;
            EXPECT_EQ(table.PresentationTimeAtOrBefore(t, syncOnly), before)
                << t << " " << syncOnly;
        }
    }

    // Moving a stretch from the middle to another source keeps every other
    // sample where it was; moving it back joins the runs again.
    const std::size_t runs = table.runCount();
    // A quarter of the samples from a third of the way in: with n = 1200, samples 400 to 699. The
    // ends may fall inside runs, which then have to be split.
    const std::size_t first = n / 3, count = n / 4;
    auto moved = std::make_shared<NullSource>();
    table.MoveSamples(first, count, moved, 1000);
    // The moved samples are laid out back to back from 1000, so each offset is the previous one
    // plus its size.
    std::uint64_t at = 1000;
    for (std::size_t i = 0; i < n; ++i) {
        Sample s = table[i];
        if (i >= first && i < first + count) {
            EXPECT_EQ(table.SourceOf(i), moved) << i;
            EXPECT_EQ(s.offset, at) << i;
            at += s.size;
        } else {
            ExpectSameSample(s, e.samples[i], i);
            EXPECT_EQ(table.SourceOf(i), sources[e.samples[i].sourceIndex]) << i;
        }
        EXPECT_EQ(table.IsSync(i), (e.samples[i].flags & kSampleSync) != 0) << i;
    }
    // Going back one sample at a time passes through many partly moved states, yet the run count
    // has to end where it began.
    for (std::size_t i = first; i < first + count; ++i)
        table.MoveSample(i, sources[e.samples[i].sourceIndex], e.samples[i].offset);
    for (std::size_t i = 0; i < n; ++i) ExpectSameSample(table[i], e.samples[i], i);
    EXPECT_EQ(table.runCount(), runs);
}

INSTANTIATE_TEST_SUITE_P(SampleTable, RunsAgainstEntries, testing::Bool(),
                         [](const auto& info) { return info.param ? "Reordered" : "InOrder"; });

TEST(SampleTableRuns, ContiguousAlikeSamplesAreOneRun) {
    SampleTable table;
    table.AddDescription({});
    auto source = std::make_shared<NullSource>();
    for (int i = 0; i < 100000; ++i)
        ASSERT_EQ(table.Append(source, 40 + 4 * i, 4, 1, 1, true), noErr);
    EXPECT_EQ(table.runCount(), 1u);
    // The run starts at 40 + 4 * 100000 = 400040, right where the last sample ended, and is alike
    // in all else, so it extends the existing run instead of adding one.
    ASSERT_EQ(table.AppendRun(source, 400040, 4, 1, 50000, 1, true), noErr);
    EXPECT_EQ(table.runCount(), 1u);
    EXPECT_EQ(table.count(), 150000u);
    EXPECT_EQ(table[149999].offset, 40u + 4u * 149999);
    // Every sample lasts one unit, so the time equals the index.
    EXPECT_EQ(table.SampleAtTime(123456), 123456u);
}

// A sound track of one sample per audio frame, as ffmpeg writes it, opens
// with an entry per chunk, reads the same bytes, and saves to a file that
// ffprobe reads with every frame.
TEST(SampleTableRuns, PcmMovieOpensAsRunsAndSaves) {
    ScratchFolder folder;
    const auto file = folder / "pcm.mov";
    // Two seconds at 48000 frames a second give 96000 samples; two channels of 16 bits make each
    // one 4 bytes.
    ASSERT_EQ(RunProcess("ffmpeg", {"-v", "error", "-f", "lavfi", "-i",
                                    "sine=frequency=440:sample_rate=48000", "-t", "2", "-ac", "2",
                                    "-c:a", "pcm_s16be", file.string()})
                  .exitCode,
              0);
    std::int16_t ref = 0;
    OSErr err = noErr;
    Movie movie = OpenMovie(file, fsRdPerm, &ref, &err);
    ASSERT_EQ(err, noErr);
    Track track = GetMovieIndTrackType(movie, 1, SoundMediaType, movieTrackMediaType);
    ASSERT_NE(track, nullptr);
    const SampleTable& samples = GetTrackMedia(track)->samples;
    EXPECT_EQ(samples.count(), 96000u);
    EXPECT_EQ(samples.duration(), 96000);
    EXPECT_LT(samples.runCount(), 200u);
    std::vector<std::uint8_t> frame;
    // The last sample is read because its offset depends on every count and size within its chunk.
    ASSERT_EQ(samples.ReadSample(95999, frame), noErr);
    EXPECT_EQ(frame.size(), 4u);

    const auto saved = folder / "saved.mov";
    ASSERT_EQ(SaveMovieAs(movie, saved), noErr);
    DisposeMovie(movie);
    EXPECT_EQ(CloseMovieFile(ref), noErr);
    auto streams = ProbeStreams(saved);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0]["codec_name"], "pcm_s16be");
    EXPECT_EQ(streams[0]["duration_ts"], "96000");
    // The audio itself came through unchanged.
    auto decoded = [](const std::filesystem::path& p) {
        // The checksum is taken over the decoded audio, not the file, so a different layout of the
        // saved movie does not matter.
        return RunProcess("ffmpeg", {"-v", "error", "-i", p.string(), "-f", "md5", "-"}).out;
    };
    EXPECT_EQ(decoded(saved), decoded(file));
}

}  // namespace
