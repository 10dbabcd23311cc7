#include "quicktime/export/frame_grid.h"

#include <algorithm>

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
