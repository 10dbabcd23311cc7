// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "quicktime/base/service_status.h"
#include "quicktime/export/shown_frames.h"
#include "quicktime/movie/movie_types.h"

// A constant-rate timeline, for a container that has neither edit lists nor
// per-frame times (AVI): every picture lasts one period. A movie's frame
// takes the slots from its start to its end, both rounded to the nearest
// slot, and is repeated in all but the first; one that starts in a slot
// already written goes on in the slots after it (or is dropped when it
// ends there); slots no frame covers (empty segments) are black. So each
// frame appears within half a period of its movie time.
class FrameGrid {
  public:
    // Writes one slot: the frame last placed again (`held`), or black.
    using Fill = std::function<OSErr(std::int64_t slot, bool held)>;

    explicit FrameGrid(TimeValue64 period) : period_(period > 0 ? period : 1) {}

    // Fills the slots before the frame shown from `start` for `duration`,
    // then gives the frame's own slot, or -1 when it is dropped.
    [[nodiscard]] OSErr Place(TimeValue64 start, TimeValue64 duration, const Fill& fill,
                              std::int64_t& slot);
    // Fills the slots up to movie time `end`.
    [[nodiscard]] OSErr FillTo(TimeValue64 end, const Fill& fill);

  private:
    std::int64_t SlotOf(TimeValue64 time) const { return (time + period_ / 2) / period_; }

    TimeValue64 period_;
    std::int64_t next_ = 0;     // the first slot not yet written
    std::int64_t heldEnd_ = 0;  // the slot where the frame last placed leaves the screen
};

// The period of a constant-rate copy of `frames`: the duration most of them
// last, so a still held at the start does not set the rate; at most 120
// periods a second of `scale`, at least one unit.
TimeValue64 NominalFramePeriod(const std::vector<ShownFrame>& frames, TimeScale scale);
