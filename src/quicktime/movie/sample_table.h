// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "quicktime/base/four_char_code.h"
#include "quicktime/movie/data_source.h"
#include "quicktime/movie/movie_types.h"

// One entry of a media's sample descriptions: the codec's four-char code,
// the data reference it uses, the picture's dimensions for video, and the
// whole entry as stored in the file ('stsd' entry: size, format, six
// reserved bytes, data reference index, then the codec's fields and any
// extensions such as 'avcC' or 'esds'), kept byte for byte so a decoder gets
// exactly what the file holds and a re-written file keeps it.
struct SampleDescription {
    FourCharCode format = 0;
    std::uint16_t dataReferenceIndex = 1;
    std::int16_t width = 0;   // video only, else 0
    std::int16_t height = 0;  // video only, else 0
    std::int16_t depth = 0;   // video only (24 for 'raw ' RGB)
    std::vector<std::uint8_t> bytes;

    // The codec-specific part after the 16 bytes every entry begins with
    // (for video: version, vendor, ..., then extensions); empty when short.
    const std::uint8_t* body() const { return bytes.size() > 16 ? bytes.data() + 16 : nullptr; }
    std::size_t bodySize() const { return bytes.size() > 16 ? bytes.size() - 16 : 0; }

    // Looks for an extension atom (e.g. 'avcC', 'esds', 'pasp') in the
    // entry and gives its payload; false when absent.
    bool FindExtension(FourCharCode type, std::vector<std::uint8_t>& payload) const;
};

// Builds a description from a whole stored entry (reads format, data
// reference index and, for video media, width, height and depth).
SampleDescription SampleDescriptionFromBytes(std::vector<std::uint8_t> entry, bool isVideo);

// A sample: where its bytes are, when it starts in media time, and how it is
// to be decoded.
struct Sample {
    std::uint64_t offset = 0;            // byte offset in its data source
    TimeValue64 startTime = 0;           // decode time in media units
    std::uint32_t size = 0;              // bytes
    std::int32_t compositionOffset = 0;  // presentation time - decode time
    std::uint16_t descriptionIndex = 1;  // 1-based into the descriptions
    std::uint16_t sourceIndex = 0;       // into SampleTable::sources()
    std::uint8_t flags = 0;              // kSampleSync
};
inline constexpr std::uint8_t kSampleSync = 1;

// A media's samples in decode order, its sample descriptions and the data
// sources its samples refer to. Samples are only ever appended; edits work
// on the track's edit list, so a sample's index and time never change.
//
// Samples are held as runs, as a file's sample tables store them: samples
// in a row with the same size, duration, description, source, composition
// offset and sync flag, lying one after another in their source, are one
// entry. A sound track of one sample per audio frame thus costs an entry
// per chunk, not per frame. Lookups by index and by time are binary
// searches over the runs.
class SampleTable {
  public:
    // Adds a description; answers its 1-based index.
    std::uint16_t AddDescription(SampleDescription description);
    const std::vector<SampleDescription>& descriptions() const { return descriptions_; }
    // 1-based; null when out of range.
    const SampleDescription* Description(std::size_t index) const;

    // Appends a sample starting at the current end time. -50 for a null
    // source or a description index out of range (a zero duration is
    // accepted: files in the wild hold such samples).
    [[nodiscard]] OSErr Append(const DataSourceRef& source, std::uint64_t offset,
                               std::uint32_t size, std::uint32_t duration,
                               std::uint16_t descriptionIndex, bool sync,
                               std::int32_t compositionOffset = 0) {
        return AppendRun(source, offset, size, duration, 1, descriptionIndex, sync,
                         compositionOffset);
    }
    // Appends `count` samples alike, each `size` bytes after the one before.
    [[nodiscard]] OSErr AppendRun(const DataSourceRef& source, std::uint64_t offset,
                                  std::uint32_t size, std::uint32_t duration, std::uint64_t count,
                                  std::uint16_t descriptionIndex, bool sync,
                                  std::int32_t compositionOffset = 0);

    std::size_t count() const { return static_cast<std::size_t>(count_); }
    bool empty() const { return count_ == 0; }
    // 0-based.
    Sample operator[](std::size_t index) const;
    std::uint32_t Duration(std::size_t index) const { return runs_[RunOf(index)].duration; }
    bool IsSync(std::size_t index) const { return runs_[RunOf(index)].flags & kSampleSync; }
    const DataSourceRef& SourceOf(std::size_t index) const {
        return sources_[runs_[RunOf(index)].sourceIndex];
    }
    const std::vector<DataSourceRef>& sources() const { return sources_; }
    // How many runs hold the samples (what the table costs).
    std::size_t runCount() const { return runs_.size(); }

    // Total media duration: the end of the last sample.
    TimeValue64 duration() const { return endTime_; }

    // The sample whose decode span [start, start + duration) holds
    // `mediaTime`; count() when the time is outside the media.
    std::size_t SampleAtTime(TimeValue64 mediaTime) const;
    // The nearest sync sample at or before `index` (0 when none is marked).
    std::size_t SyncSampleAtOrBefore(std::size_t index) const;

    // Presentation order. A sample is shown from its presentation time
    // (decode time + composition offset) until the next sample's in
    // presentation order; B-frames make this differ from decode order.
    TimeValue64 PresentationTime(std::size_t index) const {
        const Sample s = (*this)[index];
        return s.startTime + s.compositionOffset;
    }
    // The sample shown at `mediaTime`: the last one whose presentation time
    // is at or before it, the first one before every sample's; count() for
    // an empty table.
    std::size_t SampleShownAt(TimeValue64 mediaTime) const;
    // The earliest presentation time after `time` (of a sync sample when
    // `syncOnly`); kNoPresentationTime when there is none.
    TimeValue64 NextPresentationTime(TimeValue64 time, bool syncOnly) const;
    // The latest presentation time at or before `time`; kNoPresentationTime
    // when there is none.
    TimeValue64 PresentationTimeAtOrBefore(TimeValue64 time, bool syncOnly) const;
    static constexpr TimeValue64 kNoPresentationTime = INT64_MIN;
    // Where the last sample shown ends: past duration() when composition
    // offsets move samples later.
    TimeValue64 PresentationEnd() const;

    // Reads a sample's bytes.
    [[nodiscard]] OSErr ReadSample(std::size_t index, std::vector<std::uint8_t>& out) const {
        return ReadSamples(index, 1, out);
    }
    // How many samples from `index` on lie back to back in its source, in
    // one run (at least 1); 0 past the end.
    std::size_t BackToBackFrom(std::size_t index) const;
    // Reads the bytes of `count` samples from `index` in one read; they must
    // lie back to back (count <= BackToBackFrom(index)), else -50.
    [[nodiscard]] OSErr ReadSamples(std::size_t index, std::size_t count,
                                    std::vector<std::uint8_t>& out) const;
    // The same into `out`, which holds `size` bytes: exactly the samples'
    // (count x their size), else -50.
    [[nodiscard]] OSErr ReadSamples(std::size_t index, std::size_t count, std::uint8_t* out,
                                    std::uint64_t size) const;

    // Points one sample at new bytes (used when media data is moved).
    void MoveSample(std::size_t index, const DataSourceRef& to, std::uint64_t offset) {
        MoveSamples(index, 1, to, offset);
    }
    // Points `count` samples from `first` at bytes laid one after another
    // from `offset` in `to`.
    void MoveSamples(std::size_t first, std::size_t count, const DataSourceRef& to,
                     std::uint64_t offset);

    // Room for `count` more runs (samples that will not join a run).
    void Reserve(std::size_t count) { runs_.reserve(runs_.size() + count); }

  private:
    // Where `count` samples from `index` lie: their source, offset and bytes,
    // checked against what the source holds.
    [[nodiscard]] OSErr LocateSamples(std::size_t index, std::size_t count,
                                      const DataSource*& source, std::uint64_t& offset,
                                      std::uint64_t& bytes) const;
    struct Run {
        std::uint64_t first = 0;    // index of its first sample
        TimeValue64 startTime = 0;  // decode time of its first sample
        std::uint64_t offset = 0;   // of its first sample; the others follow
        std::uint32_t count = 0;
        std::uint32_t size = 0;  // of each sample
        std::uint32_t duration = 0;
        std::int32_t compositionOffset = 0;
        std::uint16_t descriptionIndex = 1;
        std::uint16_t sourceIndex = 0;
        std::uint8_t flags = 0;

        // Whether `next` continues this run.
        bool Continues(const Run& next) const;
    };
    // Samples in presentation order: from `time` on, `count` samples from
    // `index`, each `duration` later than the one before.
    struct Shown {
        TimeValue64 time = 0;
        std::uint64_t index = 0;
        std::uint32_t count = 1;
        std::uint32_t duration = 0;

        TimeValue64 last() const { return time + TimeValue64(count - 1) * duration; }
        friend bool operator<(const Shown& a, const Shown& b) {
            return a.time != b.time ? a.time < b.time : a.index < b.index;
        }
    };

    std::size_t RunOf(std::size_t index) const;
    std::uint16_t SourceIndexOf(const DataSourceRef& source);
    // Splits the run holding `index` so that one begins there; answers it.
    std::size_t SplitAt(std::uint64_t index);
    void IndexSyncRuns();
    // Builds the presentation-order index when samples were added since.
    void IndexPresentation() const;
    static std::size_t ShownAt(const std::vector<Shown>& list, TimeValue64 time);

    std::vector<Run> runs_;
    std::uint64_t count_ = 0;
    std::vector<SampleDescription> descriptions_;
    std::vector<DataSourceRef> sources_;
    TimeValue64 endTime_ = 0;
    std::vector<std::size_t> syncRuns_;  // runs of sync samples, ascending

    // Built on first use: every run (or, where samples are reordered, every
    // sample) and every sync one, in presentation order.
    bool reordered_ = false;
    mutable std::uint64_t presentationIndexed_ = 0;  // count_ when last built
    mutable std::vector<Shown> presentation_;
    mutable std::vector<Shown> syncPresentation_;
};
