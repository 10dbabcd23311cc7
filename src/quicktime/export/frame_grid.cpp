// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/frame_grid.h"

#include <algorithm>
#include <map>

// Maps movie times to equal slots, rounding to the nearest: with a period of 10, time 14 is slot 1
// and 15 is slot 2. Place has FillTo write the gap before a frame and hands back one slot; its
// repeats wait for the next call, so a last FillTo must close the timeline.
OSErr FrameGrid::Place(TimeValue64 start, TimeValue64 duration, const Fill& fill,
                       std::int64_t& slot) {
    slot = -1;
    const std::int64_t at = SlotOf(start);
    if (at < next_) {
        // On screen in a slot already written: the slots it stays for
        // repeat it.
        heldEnd_ = std::max(heldEnd_, SlotOf(start + duration));
        return noErr;
    }
    if (OSErr err = FillTo(start, fill); err != noErr) return err;
    slot = at;
    next_ = at + 1;
    heldEnd_ = SlotOf(start + duration);
    return noErr;
}

OSErr FrameGrid::FillTo(TimeValue64 end, const Fill& fill) {
    for (const std::int64_t last = SlotOf(end); next_ < last; ++next_)
        if (OSErr err = fill(next_, next_ < heldEnd_); err != noErr) return err;
    return noErr;
}

TimeValue64 NominalFramePeriod(const std::vector<ShownFrame>& frames, TimeScale scale) {
    std::map<TimeValue64, std::size_t> counts;
    for (const ShownFrame& frame : frames) ++counts[frame.movieDuration];
    TimeValue64 period = scale > 15 ? scale / 15 : 1;
    std::size_t most = 0;
    // The map runs from short to long and only a higher count wins, so a tie keeps the shorter
    // duration.
    for (const auto& [duration, count] : counts)
        if (count > most) period = duration, most = count;
    return std::max<TimeValue64>({period, scale / 120, 1});
}
