// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/movie/sample_table.h"

#include <algorithm>

namespace {

// Keeps a media's samples as runs: neighbours with equal properties whose bytes lie back to back
// share one Run, so a long uniform track needs few entries. AppendRun extends runs_ and the totals
// count_ and endTime_, and lookups binary search the runs by sample index or start time.
// Presentation queries use a second index that IndexPresentation builds from the runs on demand.
// Reads go through LocateSamples, which checks the range against the source first. MoveSamples
// points samples at another source by splitting and rejoining runs, after which syncRuns_, a list
// of positions in runs_, must be rebuilt.
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) |
           (std::uint32_t(b[at + 2]) << 8) | std::uint32_t(b[at + 3]);
}
std::uint16_t Get16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

// Walks the child atoms from `start` to the end of the entry; true when they
// tile it exactly, with `payload` set when one of them has `type`.
bool ScanExtensions(const std::vector<std::uint8_t>& b, std::size_t start, FourCharCode type,
                    std::vector<std::uint8_t>& payload, bool& found) {
    found = false;
    std::size_t at = start;
    while (at < b.size()) {
        // Some writers end the list with 4 zero bytes.
        if (b.size() - at == 4 && Get32(b, at) == 0) return true;
        if (b.size() - at < 8) return false;
        std::uint32_t size = Get32(b, at);
        // The size counts the 8-byte header, so a smaller one is malformed, and 0 would keep the
        // loop from advancing. Comparing with the bytes left avoids an overflow of at + size.
        if (size < 8 || size > b.size() - at) return false;
        // The first match is kept, but the walk goes on, because the caller trusts a start only if
        // the whole rest tiles.
        if (!found && Get32(b, at + 4) == type) {
            payload.assign(b.begin() + static_cast<std::ptrdiff_t>(at + 8),
                           b.begin() + static_cast<std::ptrdiff_t>(at + size));
            found = true;
        }
        at += size;
    }
    return at == b.size();
}

}  // namespace

bool SampleDescription::FindExtension(FourCharCode type, std::vector<std::uint8_t>& payload) const {
    // Where the extensions start depends on the kind of entry: 86 for video,
    // 36/52/72 for sound versions 0/1/2, 16 for generic MPEG-4 entries. The
    // first start from which the children tile the rest of the entry wins.
    for (std::size_t start :
         {std::size_t(86), std::size_t(36), std::size_t(52), std::size_t(72), std::size_t(16)}) {
        if (start > bytes.size()) continue;
        bool found = false;
        std::vector<std::uint8_t> candidate;
        // An entry that ends exactly at a start tiles trivially and proves nothing, so the next
        // start is tried. The payload is written only on a hit.
        if (ScanExtensions(bytes, start, type, candidate, found) && start < bytes.size()) {
            if (found) payload = std::move(candidate);
            return found;
        }
    }
    return false;
}

SampleDescription SampleDescriptionFromBytes(std::vector<std::uint8_t> entry, bool isVideo) {
    SampleDescription d;
    // Fields are read only when the entry is long enough to hold them; a shorter one keeps the
    // defaults and still stores its bytes.
    if (entry.size() >= 16) {
        d.format = Get32(entry, 4);
        d.dataReferenceIndex = Get16(entry, 14);
    }
    if (isVideo && entry.size() >= 86) {
        d.width = static_cast<std::int16_t>(Get16(entry, 32));
        d.height = static_cast<std::int16_t>(Get16(entry, 34));
        d.depth = static_cast<std::int16_t>(Get16(entry, 82));
    }
    d.bytes = std::move(entry);
    return d;
}

std::uint16_t SampleTable::AddDescription(SampleDescription description) {
    descriptions_.push_back(std::move(description));
    // The size after the push is the 1-based index of the new description, so the first one gets
    // 1.
    return static_cast<std::uint16_t>(descriptions_.size());
}

const SampleDescription* SampleTable::Description(std::size_t index) const {
    if (index < 1 || index > descriptions_.size()) return nullptr;
    return &descriptions_[index - 1];
}

// Tells whether `next` can be folded into this run. Three samples of 100 bytes at offset 1000 are
// continued only by bytes at 1300, and the joined count must fit 32 bits. Sample index and start
// time are not compared, so `next` must be the run that directly follows.
bool SampleTable::Run::Continues(const Run& next) const {
    return next.size == size && next.duration == duration &&
           next.compositionOffset == compositionOffset &&
           next.descriptionIndex == descriptionIndex && next.sourceIndex == sourceIndex &&
           next.flags == flags && count <= UINT32_MAX - next.count &&
           next.offset == offset + std::uint64_t(count) * size;
}

std::uint16_t SampleTable::SourceIndexOf(const DataSourceRef& source) {
    // Most appends use the source of the previous one.
    if (!runs_.empty() && sources_[runs_.back().sourceIndex] == source)
        return runs_.back().sourceIndex;
    // A known source gets its old index back; Continues compares indexes, so a duplicate slot
    // would keep runs from joining.
    for (std::size_t i = 0; i < sources_.size(); ++i)
        if (sources_[i] == source) return static_cast<std::uint16_t>(i);
    sources_.push_back(source);
    return static_cast<std::uint16_t>(sources_.size() - 1);
}

OSErr SampleTable::AppendRun(const DataSourceRef& source, std::uint64_t offset, std::uint32_t size,
                             std::uint32_t duration, std::uint64_t count,
                             std::uint16_t descriptionIndex, bool sync,
                             std::int32_t compositionOffset) {
    if (!source || descriptionIndex < 1 || descriptionIndex > descriptions_.size()) return paramErr;
    // Source indexes have 16 bits, so a full list accepts only sources it already holds. Testing
    // this before the loop means a refused append changes nothing.
    if (sources_.size() >= 0xFFFF &&
        std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        return paramErr;
    // Stays set from then on: presentation order may now differ from storage order, so
    // IndexPresentation has to sort.
    if (compositionOffset != 0) reordered_ = true;
    // A run counts in 32 bits, so a larger count is cut: 5,000,000,000 samples give a run of
    // 4,294,967,295 and one of 705,032,705. A count of 0 adds no samples and succeeds.
    while (count > 0) {
        Run r;
        r.first = count_;
        r.startTime = endTime_;
        r.offset = offset;
        r.count = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, UINT32_MAX));
        r.size = size;
        r.duration = duration;
        r.compositionOffset = compositionOffset;
        r.descriptionIndex = descriptionIndex;
        r.sourceIndex = SourceIndexOf(source);
        r.flags = sync ? kSampleSync : 0;
        if (!runs_.empty() && runs_.back().Continues(r)) {
            runs_.back().count += r.count;
        } else {
            // Taken before the push, the size is the position the new run will have. A joined run
            // has the same flags as the last one and needs no entry.
            if (sync) syncRuns_.push_back(runs_.size());
            runs_.push_back(r);
        }
        count_ += r.count;
        endTime_ += TimeValue64(r.count) * duration;
        offset += std::uint64_t(r.count) * size;
        count -= r.count;
    }
    return noErr;
}

// Finds the first run that starts after the index and steps back one. With runs starting at 0, 10
// and 25, index 12 finds the third and answers position 1. The table must not be empty, or the
// step back would wrap.
std::size_t SampleTable::RunOf(std::size_t index) const {
    auto it = std::upper_bound(runs_.begin(), runs_.end(), std::uint64_t(index),
                               [](std::uint64_t i, const Run& r) { return i < r.first; });
    return static_cast<std::size_t>(it - runs_.begin()) - 1;
}

// The sample is computed from its run and returned by value. The index is not checked and must be
// below count().
Sample SampleTable::operator[](std::size_t index) const {
    const Run& r = runs_[RunOf(index)];
    const std::uint64_t k = index - r.first;
    Sample s;
    s.offset = r.offset + k * r.size;
    s.startTime = r.startTime + TimeValue64(k) * r.duration;
    s.size = r.size;
    s.compositionOffset = r.compositionOffset;
    s.descriptionIndex = r.descriptionIndex;
    s.sourceIndex = r.sourceIndex;
    s.flags = r.flags;
    return s;
}

std::size_t SampleTable::SampleAtTime(TimeValue64 mediaTime) const {
    // count() is the answer for no sample: a negative time, or one at or past the end.
    if (mediaTime < 0 || mediaTime >= endTime_ || runs_.empty()) return count();
    // The last sample starting at or before the time; zero-length samples
    // before it are skipped over by upper_bound.
    auto it = std::upper_bound(runs_.begin(), runs_.end(), mediaTime,
                               [](TimeValue64 t, const Run& r) { return t < r.startTime; });
    // In a run starting at 500 with 5 samples of 100 units, time 730 gives k = 2. A zero duration
    // takes the run's last sample, which also avoids dividing by 0.
    const Run& r = *std::prev(it);
    const std::uint64_t k =
        r.duration == 0
            ? r.count - 1
            : std::min<std::uint64_t>(r.count - 1, (mediaTime - r.startTime) / r.duration);
    return static_cast<std::size_t>(r.first + k);
}

std::size_t SampleTable::SyncSampleAtOrBefore(std::size_t index) const {
    if (runs_.empty()) return 0;
    const std::size_t run = RunOf(index);
    // All samples of a run share its flags, so in a sync run the sample asked for is its own
    // answer.
    if (runs_[run].flags & kSampleSync) return index;
    auto it = std::upper_bound(syncRuns_.begin(), syncRuns_.end(), run);
    // With no earlier sync run the answer is 0, whether or not sample 0 is a sync sample.
    if (it == syncRuns_.begin()) return 0;
    // The nearest sync sample is the last one of the closest earlier sync run.
    const Run& r = runs_[*(it - 1)];
    return static_cast<std::size_t>(r.first + r.count - 1);
}

void SampleTable::IndexPresentation() const {
    // The count serves as the index's version. Appending samples raises it, and MoveSamples
    // changes neither times nor sample numbers, so the index stays valid after a move. Although
    // const, this method fills shared members, so first queries from several threads need a lock
    // around them.
    if (presentationIndexed_ == count_) return;
    presentation_.clear();
    syncPresentation_.clear();
    // Where samples are reordered, a run may interleave with other samples
    // in presentation order: list its samples one by one, within a bound
    // (past it, a hostile table is listed by runs, its order approximate).
    constexpr std::uint64_t kMaxListed = 1u << 22;
    const bool oneByOne = reordered_ && count_ <= kMaxListed;
    for (const Run& r : runs_) {
        std::vector<Shown>& sync = syncPresentation_;
        auto add = [&](TimeValue64 time, std::uint64_t index, std::uint32_t n) {
            Shown e{time, index, n, r.duration};
            presentation_.push_back(e);
            if (r.flags & kSampleSync) sync.push_back(e);
        };
        // One offset serves the whole run, since Continues joins only samples with equal offsets.
        const TimeValue64 time = r.startTime + r.compositionOffset;
        if (oneByOne && r.count > 1) {
            for (std::uint32_t k = 0; k < r.count; ++k)
                add(time + TimeValue64(k) * r.duration, r.first + k, 1);
        } else {
            add(time, r.first, r.count);
        }
    }
    // Without offsets the runs are already in time order, because start times never decrease;
    // ShownAt's binary search depends on that order.
    if (reordered_) {
        std::sort(presentation_.begin(), presentation_.end());
        std::sort(syncPresentation_.begin(), syncPresentation_.end());
    }
    presentationIndexed_ = count_;
}

// The entry of `list` holding the last presentation time at or before
// `time`; list.size() when there is none.
std::size_t SampleTable::ShownAt(const std::vector<Shown>& list, TimeValue64 time) {
    // Among entries with equal times, the last one is found.
    auto it = std::upper_bound(list.begin(), list.end(), time,
                               [](TimeValue64 t, const Shown& e) { return t < e.time; });
    return it == list.begin() ? list.size() : static_cast<std::size_t>(it - list.begin()) - 1;
}

namespace {

// How many samples of an entry are shown at or before `time` (the entry's
// first is).
template <typename Entry>
std::uint64_t ShownUpTo(const Entry& e, TimeValue64 time) {
    // Samples without duration all appear at the entry's own time, so the whole entry counts.
    if (e.duration == 0) return e.count;
    // For an entry at 100 with 5 samples of 40 units, time 190 gives 90 / 40 + 1 = 3. The cap
    // covers times after the entry's last sample. `time` must not be before the entry, or the
    // unsigned difference wraps.
    return std::min<std::uint64_t>(e.count, std::uint64_t(time - e.time) / e.duration + 1);
}

}  // namespace

std::size_t SampleTable::SampleShownAt(TimeValue64 mediaTime) const {
    if (empty()) return count();
    IndexPresentation();
    const std::size_t at = ShownAt(presentation_, mediaTime);
    // Before the first presentation time the first sample shown is answered, not count().
    if (at == presentation_.size()) return static_cast<std::size_t>(presentation_.front().index);
    const Shown& e = presentation_[at];
    return static_cast<std::size_t>(e.index + ShownUpTo(e, mediaTime) - 1);
}

TimeValue64 SampleTable::NextPresentationTime(TimeValue64 time, bool syncOnly) const {
    IndexPresentation();
    const std::vector<Shown>& list = syncOnly ? syncPresentation_ : presentation_;
    std::size_t at = ShownAt(list, time);
    // When all entries lie after `time`, the first of them is the next.
    if (at == list.size()) return list.empty() ? kNoPresentationTime : list.front().time;
    const Shown& e = list[at];
    const std::uint64_t k = ShownUpTo(e, time);
    // k samples have started, so the one at 0-based position k is next: for an entry at 0 with 3
    // samples of 40, time 50 gives k = 2 and the answer 80.
    if (k < e.count) return e.time + TimeValue64(k) * e.duration;
    return at + 1 < list.size() ? list[at + 1].time : kNoPresentationTime;
}

TimeValue64 SampleTable::PresentationTimeAtOrBefore(TimeValue64 time, bool syncOnly) const {
    IndexPresentation();
    const std::vector<Shown>& list = syncOnly ? syncPresentation_ : presentation_;
    std::size_t at = ShownAt(list, time);
    if (at == list.size()) return kNoPresentationTime;
    const Shown& e = list[at];
    // The last sample started is at position k - 1; ShownUpTo gives at least 1 here, so the
    // subtraction cannot wrap.
    return e.time + TimeValue64(ShownUpTo(e, time) - 1) * e.duration;
}

TimeValue64 SampleTable::PresentationEnd() const {
    IndexPresentation();
    // Starting from the decode end means negative offsets cannot make the result shorter. All
    // entries are looked at, as the last to start need not be the last to end.
    TimeValue64 end = endTime_;
    for (const Shown& e : presentation_)
        end = std::max(end, e.time + TimeValue64(e.count) * e.duration);
    return end;
}

std::size_t SampleTable::BackToBackFrom(std::size_t index) const {
    if (index >= count()) return 0;
    const Run& r = runs_[RunOf(index)];
    // Index 12 in a run of 15 samples starting at 10 leaves 13, the most that one LocateSamples
    // call accepts from there.
    return static_cast<std::size_t>(r.first + r.count - index);
}

OSErr SampleTable::LocateSamples(std::size_t index, std::size_t n, const DataSource*& source,
                                 std::uint64_t& offset, std::uint64_t& bytes) const {
    // The samples must lie in one run, because only then do a single offset and length describe
    // their bytes.
    if (index >= count() || n == 0 || n > BackToBackFrom(index)) return paramErr;
    const Run& r = runs_[RunOf(index)];
    source = sources_[r.sourceIndex].get();
    if (!source) return couldNotResolveDataRef;
    offset = r.offset + (index - r.first) * std::uint64_t(r.size);
    bytes = std::uint64_t(n) * r.size;
    // A size from a hostile file must not become an allocation beyond the
    // data that is there.
    const std::uint64_t have = source->Size();
    // Subtracting after the first test avoids an overflow of offset + bytes.
    if (offset <= have && bytes <= have - offset) return noErr;
    // A read of no bytes lets the source report an error of its own; if it has none, the range
    // simply runs past the end.
    OSErr err = source->Read(offset, nullptr, 0);
    return err != noErr ? err : eofErr;
}

OSErr SampleTable::ReadSamples(std::size_t index, std::size_t n,
                               std::vector<std::uint8_t>& out) const {
    const DataSource* source = nullptr;
    std::uint64_t offset = 0, bytes = 0;
    if (OSErr err = LocateSamples(index, n, source, offset, bytes); err != noErr) return err;
    // Sized only after LocateSamples has found that many bytes in the source.
    out.resize(static_cast<std::size_t>(bytes));
    return source->Read(offset, out.data(), out.size());
}

OSErr SampleTable::ReadSamples(std::size_t index, std::size_t n, std::uint8_t* out,
                               std::uint64_t size) const {
    const DataSource* source = nullptr;
    std::uint64_t offset = 0, bytes = 0;
    if (OSErr err = LocateSamples(index, n, source, offset, bytes); err != noErr) return err;
    // The caller's buffer must match exactly; a larger one is refused too.
    if (size != bytes) return paramErr;
    return source->Read(offset, out, static_cast<std::size_t>(size));
}

// Makes a run begin at `index` and answers its position, or runs_.size() past the end. Ten samples
// of 100 bytes at offset 1000, split at 4, become 4 at 1000 and 6 at 1400. Later runs shift by
// one, so syncRuns_ is stale until IndexSyncRuns runs.
std::size_t SampleTable::SplitAt(std::uint64_t index) {
    if (index >= count_) return runs_.size();
    const std::size_t run = RunOf(static_cast<std::size_t>(index));
    Run& r = runs_[run];
    if (r.first == index) return run;
    const std::uint64_t head = index - r.first;
    Run tail = r;
    tail.first = index;
    tail.startTime = r.startTime + TimeValue64(head) * r.duration;
    tail.offset = r.offset + head * r.size;
    tail.count = static_cast<std::uint32_t>(r.count - head);
    // Shortened before the insert, which may move the runs and leave `r` dangling.
    r.count = static_cast<std::uint32_t>(head);
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(run + 1), tail);
    return run + 1;
}

void SampleTable::IndexSyncRuns() {
    syncRuns_.clear();
    for (std::size_t i = 0; i < runs_.size(); ++i)
        if (runs_[i].flags & kSampleSync) syncRuns_.push_back(i);
}

void SampleTable::MoveSamples(std::size_t first, std::size_t n, const DataSourceRef& to,
                              std::uint64_t offset) {
    // An empty or out-of-range request is ignored without an error; the subtraction keeps first +
    // n from overflowing.
    if (n == 0 || first >= count_ || n > count_ - first) return;
    // The lower split comes first: done second, it could insert a run before `end` and leave that
    // position one short.
    const std::size_t from = SplitAt(first);
    const std::size_t end = SplitAt(first + n);
    const std::uint16_t source = SourceIndexOf(to);
    // The samples are laid end to end from `offset` in index order, closing former gaps, so their
    // bytes must be arranged that way in the new source.
    for (std::size_t i = from; i < end; ++i) {
        runs_[i].sourceIndex = source;
        runs_[i].offset = offset;
        offset += std::uint64_t(runs_[i].count) * runs_[i].size;
    }
    // Runs that now continue each other join again.
    std::vector<Run> joined;
    joined.reserve(runs_.size());
    for (const Run& r : runs_) {
        if (!joined.empty() && joined.back().Continues(r))
            joined.back().count += r.count;
        else
            joined.push_back(r);
    }
    runs_ = std::move(joined);
    // Splitting and joining changed positions in runs_, which SyncSampleAtOrBefore looks up
    // through syncRuns_.
    IndexSyncRuns();
}
