// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/movie/edit_list.h"

#include <numeric>

// Edits a track's list of segments in movie time and maps movie times to media times. A segment
// stores no start of its own: it begins at the sum of the durations before it. Insert, Delete and
// Copy cut the list with SplitAt until the range asked for is made of whole segments, then move
// those. Insert and Delete finish in Normalise, which joins again what the cuts left apart. Scale
// changes go through ConvertTimeScale, to which MediaAdvance adds the segment's rate.
TimeValue64 ConvertTimeScale(TimeValue64 value, TimeScale from, TimeScale to) {
    if (from <= 0 || to <= 0) return 0;
    if (from == to) return value;
    // 128-bit intermediate: movie times times scales can pass 2^63.
    __int128 scaled = static_cast<__int128>(value) * to;
    __int128 q = scaled / from;
    // Division truncates towards zero, so a negative value with a remainder goes one lower: -1 at
    // scale 2 gives -1 at scale 1, not 0.
    if (scaled % from != 0 && scaled < 0) --q;
    return static_cast<TimeValue64>(q);
}

// Rounds to whole media units before the rate is applied: 1 unit at scale 600 is 1 unit at scale
// 1000 (1.67 rounded down), and at rate 2.0 that gives 2, not 3.
TimeValue64 MediaAdvance(TimeValue64 movieUnits, Fixed rate, TimeScale movieScale,
                         TimeScale mediaScale) {
    __int128 media = static_cast<__int128>(ConvertTimeScale(movieUnits, movieScale, mediaScale));
    return static_cast<TimeValue64>(media * rate / fixed1);
}

namespace {

// Splits `edits` so that a segment begins at movie time `at`; answers the
// index of that segment (edits.size() when `at` is at or past the end).
std::size_t SplitAt(std::vector<Edit>& edits, TimeValue64 at, TimeScale movieScale,
                    TimeScale mediaScale) {
    TimeValue64 start = 0;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        Edit& e = edits[i];
        if (at == start) return i;
        if (at < start + e.duration) {
            TimeValue64 head = at - start;
            Edit tail = e;
            tail.duration = e.duration - head;
            if (!e.empty())
                tail.mediaTime =
                    e.mediaTime + MediaAdvance(head, e.mediaRate, movieScale, mediaScale);
            e.duration = head;
            // The insertion may move the elements, so `e` is not used after it. With equal scales
            // and rate 1.0, 100 units from media time 0 cut at 30 become 30 from 0 and 70 from 30.
            edits.insert(edits.begin() + static_cast<std::ptrdiff_t>(i + 1), tail);
            return i + 1;
        }
        start += e.duration;
    }
    return edits.size();
}

}  // namespace

TimeValue64 EditList::Duration() const {
    return std::accumulate(edits_.begin(), edits_.end(), TimeValue64(0),
                           [](TimeValue64 sum, const Edit& e) { return sum + e.duration; });
}

void EditList::Append(const Edit& edit) { edits_.push_back(edit); }

void EditList::Normalise(TimeScale movieScale, TimeScale mediaScale) {
    std::vector<Edit> out;
    out.reserve(edits_.size());
    for (const Edit& e : edits_) {
        if (e.duration <= 0) continue;
        if (!out.empty()) {
            Edit& prev = out.back();
            bool bothEmpty = prev.empty() && e.empty();
            // With scales 600 and 44100 at rate 1.0, 600 units from media time 0 join a segment
            // that starts at 44100; after 1 unit (73.5) the join is inexact and the two stay
            // apart.
            bool continues = !prev.empty() && !e.empty() && prev.mediaRate == e.mediaRate &&
                             prev.mediaTime + MediaAdvance(prev.duration, prev.mediaRate,
                                                           movieScale, mediaScale) ==
                                 e.mediaTime &&
                             // Only when the join is exact in media units.
                             (static_cast<__int128>(prev.duration) * mediaScale) % movieScale == 0;
            if (bothEmpty || continues) {
                prev.duration += e.duration;
                continue;
            }
        }
        out.push_back(e);
    }
    // Trailing empty segments show nothing and add no duration that matters.
    while (!out.empty() && out.back().empty()) out.pop_back();
    edits_ = std::move(out);
}

OSErr EditList::Insert(TimeValue64 at, const std::vector<Edit>& segments, TimeScale movieScale,
                       TimeScale mediaScale) {
    if (at < 0 || movieScale <= 0 || mediaScale <= 0) return paramErr;
    TimeValue64 end = Duration();
    // With the list ending at 100, `at` 150 adds an empty segment of 50. If `segments` is empty,
    // Normalise drops it again.
    if (at > end) edits_.push_back(Edit{at - end, -1, fixed1});
    std::size_t i = SplitAt(edits_, at, movieScale, mediaScale);
    edits_.insert(edits_.begin() + static_cast<std::ptrdiff_t>(i), segments.begin(),
                  segments.end());
    Normalise(movieScale, mediaScale);
    return noErr;
}

OSErr EditList::Delete(TimeValue64 start, TimeValue64 duration, TimeScale movieScale,
                       TimeScale mediaScale) {
    if (start < 0 || duration < 0 || movieScale <= 0 || mediaScale <= 0) return paramErr;
    if (duration == 0) return noErr;
    std::size_t first = SplitAt(edits_, start, movieScale, mediaScale);
    // `first` stays valid: this cut lies later, so it inserts only behind that index. For a start
    // past the end both are the list's size and nothing is erased.
    std::size_t last = SplitAt(edits_, start + duration, movieScale, mediaScale);
    edits_.erase(edits_.begin() + static_cast<std::ptrdiff_t>(first),
                 edits_.begin() + static_cast<std::ptrdiff_t>(last));
    Normalise(movieScale, mediaScale);
    return noErr;
}

std::vector<Edit> EditList::Copy(TimeValue64 start, TimeValue64 duration, TimeScale movieScale,
                                 TimeScale mediaScale) const {
    if (start < 0 || duration <= 0 || movieScale <= 0 || mediaScale <= 0) return {};
    std::vector<Edit> work = edits_;
    std::size_t first = SplitAt(work, start, movieScale, mediaScale);
    std::size_t last = SplitAt(work, start + duration, movieScale, mediaScale);
    return std::vector<Edit>(work.begin() + static_cast<std::ptrdiff_t>(first),
                             work.begin() + static_cast<std::ptrdiff_t>(last));
}

bool EditList::MediaTimeAt(TimeValue64 movieTime, TimeScale movieScale, TimeScale mediaScale,
                           TimeValue64& mediaTime, TimeValue64* segmentEnd) const {
    if (movieTime < 0) return false;
    TimeValue64 start = 0;
    for (const Edit& e : edits_) {
        if (movieTime < start + e.duration) {
            // Set before the empty check, so a caller can step over a gap although the answer is
            // false; past the end it is left untouched.
            if (segmentEnd) *segmentEnd = start + e.duration;
            if (e.empty()) return false;
            mediaTime =
                e.mediaTime + MediaAdvance(movieTime - start, e.mediaRate, movieScale, mediaScale);
            return true;
        }
        start += e.duration;
    }
    return false;
}
