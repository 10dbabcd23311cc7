// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/toolbox/controls.h"

#include <algorithm>
#include <set>

#include "quicktime/events/event_polling.h"
#include "win/message_api.h"
#include "win/window_api.h"

// Keeps a record for each button, text or progress window of a dialog: range, value and highlight
// are held here and pushed to the native window by messages. A handle is a plain record pointer,
// so a shared set of live records decides which may be dereferenced, and calls that take a handle
// consult it first. Dialog code makes and disposes of the records; the windows are not owned here.
// TrackControl follows a press to its release and drives the highlight on the way.
struct ControlRecord {
    HWND window = nullptr;
    bool isProgress = false;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t value = 0;
    std::int16_t hilite = 0;
};

namespace {

std::set<ControlHandle>& LiveControls() {
    static std::set<ControlHandle> live;
    return live;
}

// The set lookup comes first, because `control->window` may only be read once the pointer is known
// to be live. A record can also outlive its window, hence the second test.
ControlRecord* Valid(ControlHandle control) {
    return IsValidControl(control) && IsWindow(control->window) ? control : nullptr;
}

void ShowRangeAndValue(const ControlRecord& control) {
    if (!control.isProgress) return;
    // Range before position: the progress bar clamps a position to the range it has at that
    // moment, so 150 sent ahead of a new maximum of 200 would stop at the old limit.
    SendMessageA(control.window, PBM_SETRANGE32, static_cast<WPARAM>(control.minimum),
                 static_cast<LPARAM>(control.maximum));
    SendMessageA(control.window, PBM_SETPOS, static_cast<WPARAM>(control.value), 0);
}

// The upper bound is raised to the minimum when the maximum lies below it, since std::clamp needs
// ordered bounds. A minimum of 10 set on a new record (maximum 0) clamps between 10 and 10, so the
// value becomes 10.
void KeepValueInRange(ControlRecord& control) {
    control.value =
        std::clamp(control.value, control.minimum, std::max(control.minimum, control.maximum));
}

// Window rectangles come in screen coordinates, so both corners are mapped into the parent's
// client area. With that area's origin at screen (250, 150), a control at (300, 170) gets left 50
// and top 20.
Rect BoundsOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
    HWND parent = GetParent(window);
    ScreenToClient(parent, &topLeft);
    ScreenToClient(parent, &bottomRight);
    return Rect{static_cast<std::int16_t>(topLeft.y), static_cast<std::int16_t>(topLeft.x),
                static_cast<std::int16_t>(bottomRight.y), static_cast<std::int16_t>(bottomRight.x)};
}

}  // namespace

ControlHandle NewControlForWindow(void* controlWindow, bool isProgress) {
    auto* control = new ControlRecord;
    control->window = static_cast<HWND>(controlWindow);
    control->isProgress = isProgress;
    LiveControls().insert(control);
    return control;
}

// Only a pointer found in the set is deleted, so null, unknown and already disposed handles do
// nothing. The window is left to its owner.
void DisposeControlRecord(ControlHandle control) {
    if (LiveControls().erase(control) != 0) delete control;
}

bool IsValidControl(ControlHandle control) { return LiveControls().count(control) != 0; }

void* GetControlWindow(ControlHandle control) {
    return IsValidControl(control) ? control->window : nullptr;
}

void SetControlMinimum(ControlHandle control, std::int32_t minimum) {
    ControlRecord* c = Valid(control);
    if (c == nullptr) return;
    c->minimum = minimum;
    KeepValueInRange(*c);
    ShowRangeAndValue(*c);
}

void SetControlMaximum(ControlHandle control, std::int32_t maximum) {
    ControlRecord* c = Valid(control);
    if (c == nullptr) return;
    c->maximum = maximum;
    KeepValueInRange(*c);
    ShowRangeAndValue(*c);
}

void SetControlValue(ControlHandle control, std::int32_t value) {
    ControlRecord* c = Valid(control);
    if (c == nullptr) return;
    c->value = value;
    KeepValueInRange(*c);
    if (c->isProgress) SendMessageA(c->window, PBM_SETPOS, static_cast<WPARAM>(c->value), 0);
}

std::int32_t GetControlMaximum(ControlHandle control) {
    ControlRecord* c = Valid(control);
    return c != nullptr ? c->maximum : 0;
}

std::int32_t GetControlValue(ControlHandle control) {
    ControlRecord* c = Valid(control);
    return c != nullptr ? c->value : 0;
}

void HiliteControl(ControlHandle control, std::int16_t part) {
    ControlRecord* c = Valid(control);
    if (c == nullptr) return;
    c->hilite = part;
    EnableWindow(c->window, part == kControlInactivePart ? FALSE : TRUE);
    if (!c->isProgress)
        SendMessageA(c->window, BM_SETSTATE, part == kControlButtonPart ? TRUE : FALSE, 0);
}

std::int16_t GetControlHilite(ControlHandle control) {
    ControlRecord* c = Valid(control);
    return c != nullptr ? c->hilite : 0;
}

void GetControlBounds(ControlHandle control, Rect* bounds) {
    if (bounds == nullptr) return;
    ControlRecord* c = Valid(control);
    *bounds = c != nullptr ? BoundsOf(c->window) : Rect{};
}

std::int16_t TrackControl(ControlHandle control, Point start, void* /*actionProc*/) {
    ControlRecord* c = Valid(control);
    if (c == nullptr || c->isProgress || !IsWindowEnabled(c->window)) return kControlNoPart;
    const Rect box = BoundsOf(c->window);
    if (!PtInRect(start, &box)) return kControlNoPart;
    HWND parent = GetParent(c->window);
    auto inside = [&](Point global) {
        POINT p{global.h, global.v};
        ScreenToClient(parent, &p);
        return PtInRect(Point{static_cast<std::int16_t>(p.y), static_cast<std::int16_t>(p.x)},
                        &box);
    };
    HiliteControl(control, kControlButtonPart);
    // Tracking works with screen positions, while `start` and the box are in the parent's
    // coordinates; `inside` converts the other way.
    POINT startGlobal{start.h, start.v};
    ClientToScreen(parent, &startGlobal);
    const Point released = TrackMouseUntilReleased(
        parent,
        Point{static_cast<std::int16_t>(startGlobal.y), static_cast<std::int16_t>(startGlobal.x)},
        [&](Point now) {
            if (Valid(control) != nullptr)
                HiliteControl(control, inside(now) ? kControlButtonPart : kControlNoPart);
        });
    // The dialog may have been disposed of during tracking, which frees the record, so the handle
    // is looked up again and `c` is not used any more.
    if (Valid(control) == nullptr) return kControlNoPart;
    HiliteControl(control, kControlNoPart);
    return inside(released) ? kControlButtonPart : kControlNoPart;
}
