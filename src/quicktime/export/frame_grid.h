#pragma once

#include <cstdint>
#include <functional>

#include "quicktime/base/service_status.h"
#include "quicktime/movie/movie_types.h"

// A constant-rate timeline, for a container that has neither edit lists nor
// per-frame times (AVI): every picture lasts one period. A movie's frame
// takes the slot its start time rounds to and is repeated while it stays on
// screen; slots where the movie shows nothing (empty segments) are black; a
// frame shorter than a period whose slot is already taken is dropped. So
// each frame appears within half a period of its movie time.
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
