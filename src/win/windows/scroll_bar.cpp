// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdint>

#include "win/message_api.h"
#include "win/system_api.h"
#include "win/window_api.h"
#include "win/windows/window_internal.h"

// A window's scroll bars: their state, where their parts lie, and the
// default procedure's handling of a press on them (arrows and the track
// scroll by a line or a page, the thumb follows the mouse).

namespace {

// Holds the range, page and position of a window's two bars, computes where their parts lie and
// follows a mouse press on them. SetScrollInfo keeps the state in bounds; LayoutScrollBar turns a
// position into a thumb offset, and PositionForThumb goes the other way. BeginScrollBarTracking
// records a press in the system's shared tracking record, which TrackScrollBar reads on later
// calls until the release. Both just send WM_VSCROLL or WM_HSCROLL: the position itself changes
// when the window's procedure answers with SetScrollInfo.
ScrollBarState* BarOf(Window& window, int bar) {
    if (bar == SB_HORZ) return &window.horizontalBar;
    if (bar == SB_VERT) return &window.verticalBar;
    return nullptr;
}

// The highest position the bar's thumb can reach.
int TopPosition(const ScrollBarState& state) {
    // The page is unsigned, so it is capped before the cast to keep it from turning negative.
    const int page = static_cast<int>(std::min<UINT>(state.page, 0x7FFFFFFF));
    // The last page ends exactly at the maximum: range 0 to 99 with page 10 gives 90. A page of 0
    // counts as 1, which gives 99, and a page larger than the range gives the minimum.
    return std::max(state.min, state.max - std::max(page, 1) + 1);
}

void Repaint(HWND handle) { NotifyDisplay(handle, kWindowStyle); }

RECT Outer(const Window& window) { return {0, 0, RectWidth(window.rect), RectHeight(window.rect)}; }

bool Inside(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

// Along the bar: the coordinate of a point, in the bar's own direction.
int Along(POINT point, bool vertical) { return vertical ? point.y : point.x; }

// The position a thumb whose start lies at `thumbStart` (bar coordinates)
// stands for.
int PositionForThumb(const ScrollBarLayout& layout, const ScrollBarState& state, int thumbStart) {
    const bool vertical = layout.vertical;
    const int trackStart = vertical ? layout.lowArrow.bottom : layout.lowArrow.right;
    const int trackEnd = vertical ? layout.highArrow.top : layout.highArrow.left;
    const int thumbLength = vertical ? RectHeight(layout.thumb) : RectWidth(layout.thumb);
    // The number of pixels the thumb's start can travel.
    const int room = trackEnd - trackStart - thumbLength;
    const int span = TopPosition(state) - state.min;
    // A thumb that fills its track or a range of a single position leaves nothing to choose, and
    // the division below needs a room above 0.
    if (room <= 0 || span <= 0) return state.min;
    const int offset = std::clamp(thumbStart - trackStart, 0, room);
    // Rounds to the nearest position, in 64 bits because the product can exceed an int. With room
    // 80, span 90 and offset 20 it is (1800 + 40) / 80 = 23.
    return state.min +
           static_cast<int>((static_cast<std::int64_t>(offset) * span + room / 2) / room);
}

void SendScroll(HWND handle, bool vertical, WORD code, int position) {
    // The message has 16 bits for the position, so 70000 arrives as 4464. A handler with a larger
    // range reads the full value through GetScrollInfo with SIF_TRACKPOS.
    SendMessageA(handle, vertical ? WM_VSCROLL : WM_HSCROLL,
                 MAKEWPARAM(code, static_cast<WORD>(static_cast<std::int16_t>(position))), 0);
}

}  // namespace

bool ScrollBarShown(const Window& window, int bar) {
    const DWORD style = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
    if (!(window.style & style)) return false;
    // The MDI client shows its bars only while children reach beyond it.
    if (IsMdiClient(window))
        return bar == SB_HORZ ? window.horizontalBar.shown : window.verticalBar.shown;
    return true;
}

// Coordinates are relative to the window's top left corner. A bar that isn't shown gives empty
// rectangles, and one with nothing to scroll has arrows but an empty thumb.
ScrollBarLayout LayoutScrollBar(const Window& window, int bar) {
    ScrollBarLayout layout{};
    layout.vertical = bar == SB_VERT;
    if (!ScrollBarShown(window, bar)) return layout;
    const Insets insets = NonClientInsets(window);
    const RECT outer = Outer(window);
    const int left = insets.left, top = insets.top;
    const int right = std::max(left, outer.right - insets.right);
    const int bottom = std::max(top, outer.bottom - insets.bottom);
    const int thickness = GetSystemMetrics(layout.vertical ? SM_CXVSCROLL : SM_CYHSCROLL);
    // The bar starts where the client area ends, in the strip that the insets set aside for it.
    layout.bar = layout.vertical ? RECT{right, top, right + thickness, bottom}
                                 : RECT{left, bottom, right, bottom + thickness};
    const int start = layout.vertical ? layout.bar.top : layout.bar.left;
    const int end = layout.vertical ? layout.bar.bottom : layout.bar.right;
    // A bar too short for two full arrows splits its length between them: length 20 with thickness
    // 16 gives two arrows of 10 and no track.
    const int arrow = std::min(thickness, (end - start) / 2);
    auto piece = [&](int from, int to) {
        return layout.vertical ? RECT{layout.bar.left, from, layout.bar.right, to}
                               : RECT{from, layout.bar.top, to, layout.bar.bottom};
    };
    layout.lowArrow = piece(start, start + arrow);
    layout.highArrow = piece(end - arrow, end);
    const ScrollBarState& state = layout.vertical ? window.verticalBar : window.horizontalBar;
    const int track = end - start - 2 * arrow;
    const std::int64_t span = static_cast<std::int64_t>(state.max) - state.min + 1;
    if (track <= 0 || span <= 0 || state.page >= span) return layout;  // nothing to scroll
    const int minimum = std::min(track, thickness / 2 + 4);
    // The thumb takes the page's share of the track: track 168, page 10 and 100 positions give 16.
    // Without a page the thumb is as long as the bar is thick.
    int length = state.page ? static_cast<int>(track * static_cast<std::int64_t>(state.page) / span)
                            : thickness;
    length = std::clamp(length, minimum, track);
    const int room = track - length;
    const int range = TopPosition(state) - state.min;
    // Scales the position to the free pixels. With track 168 and thumb 16 the room is 152, so
    // position 45 of 90 gives offset 76. The range is 0 when minimum and maximum are equal and
    // there is no page.
    const int offset =
        range > 0 ? static_cast<int>(
                        static_cast<std::int64_t>(room) *
                        (std::clamp(state.pos, state.min, TopPosition(state)) - state.min) / range)
                  : 0;
    layout.thumb = piece(start + arrow + offset, start + arrow + offset + length);
    return layout;
}

bool GetScrollBarLayout(HWND handle, int bar, ScrollBarLayout* layout) {
    Window* window = LookUpWindow(handle);
    // SB_BOTH and other values are refused because a layout describes a single bar.
    if (!window || !layout || (bar != SB_HORZ && bar != SB_VERT)) return false;
    *layout = LayoutScrollBar(*window, bar);
    return true;
}

int SetScrollInfo(HWND handle, int bar, const SCROLLINFO* info, BOOL redraw) {
    Window* window = LookUpWindow(handle);
    ScrollBarState* state = window ? BarOf(*window, bar) : nullptr;
    if (!state || !info) return 0;
    // The order matters: the page is capped by the new range, and the position is clamped by both.
    if (info->fMask & SIF_RANGE) {
        state->min = info->nMin;
        // A maximum below the minimum collapses the range to one position.
        state->max = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE)
        state->page = std::min<UINT>(
            info->nPage, static_cast<UINT>(static_cast<std::int64_t>(state->max) - state->min + 1));
    if (info->fMask & SIF_POS) state->pos = info->nPos;
    // Runs even without SIF_POS, since a smaller range or larger page can push the position out.
    // At position 90 with page 10, shrinking the range to 0 to 49 moves it to 40.
    state->pos = std::clamp(state->pos, state->min, TopPosition(*state));
    state->trackPos = state->pos;
    if (redraw) Repaint(handle);
    return state->pos;
}

BOOL GetScrollInfo(HWND handle, int bar, SCROLLINFO* info) {
    Window* window = LookUpWindow(handle);
    ScrollBarState* state = window ? BarOf(*window, bar) : nullptr;
    if (!state || !info) return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = state->min;
        info->nMax = state->max;
    }
    if (info->fMask & SIF_PAGE) info->nPage = state->page;
    if (info->fMask & SIF_POS) info->nPos = state->pos;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = state->trackPos;
    return TRUE;
}

int GetScrollPos(HWND handle, int bar) {
    SCROLLINFO info;
    info.fMask = SIF_POS;
    // A missing window or bar also gives 0, so the result can't be told from a real position 0.
    return GetScrollInfo(handle, bar, &info) ? info.nPos : 0;
}

int SetScrollPos(HWND handle, int bar, int position, BOOL redraw) {
    // Read before the change, because SetScrollInfo returns the new position.
    const int old = GetScrollPos(handle, bar);
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(handle, bar, &info, redraw);
    return old;
}

BOOL ShowScrollBar(HWND handle, int bar, BOOL show) {
    Window* window = LookUpWindow(handle);
    if (!window || (bar != SB_HORZ && bar != SB_VERT && bar != SB_BOTH)) return FALSE;
    const bool wanted = show != FALSE;
    bool changed = false;
    auto apply = [&](ScrollBarState& state, DWORD style) {
        // Both the flag and the style must already match to skip the work, as either can differ
        // alone.
        if (state.shown == wanted && ((window->style & style) != 0) == wanted) return;
        state.shown = wanted;
        // The MDI client keeps its style and shows the bars it needs.
        if (!IsMdiClient(*window)) {
            if (wanted)
                window->style |= style;
            else
                window->style &= ~style;
        }
        changed = true;
    };
    if (bar == SB_HORZ || bar == SB_BOTH) apply(window->horizontalBar, WS_HSCROLL);
    if (bar == SB_VERT || bar == SB_BOTH) apply(window->verticalBar, WS_VSCROLL);
    if (changed)
        SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void BeginScrollBarTracking(HWND handle, LRESULT hit, POINT screen) {
    WindowSystem* system = CurrentWindowSystem();
    Window* window = LookUpWindow(handle);
    if (!system || !window) return;
    const bool vertical = hit == HTVSCROLL;
    const ScrollBarLayout layout = LayoutScrollBar(*window, vertical ? SB_VERT : SB_HORZ);
    const RECT outer = WindowRectOnScreen(*window);
    const POINT point{screen.x - outer.left, screen.y - outer.top};
    if (!Inside(layout.bar, point)) return;
    int part = kScrollNowhere;
    WORD code = SB_ENDSCROLL;
    const bool hasThumb = RectWidth(layout.thumb) > 0 && RectHeight(layout.thumb) > 0;
    if (Inside(layout.lowArrow, point)) {
        // The line and page codes have the same values for left and right as for up and down, so
        // one set serves both directions.
        part = kScrollLowArrow;
        code = SB_LINEUP;
    } else if (Inside(layout.highArrow, point)) {
        part = kScrollHighArrow;
        code = SB_LINEDOWN;
    } else if (hasThumb && Inside(layout.thumb, point)) {
        part = kScrollThumb;
    } else if (hasThumb) {
        const bool before =
            Along(point, vertical) < (vertical ? layout.thumb.top : layout.thumb.left);
        part = before ? kScrollLowTrack : kScrollHighTrack;
        code = before ? SB_PAGEUP : SB_PAGEDOWN;
    }
    if (part == kScrollNowhere) return;
    system->tracking = {};
    system->tracking.window = handle;
    system->tracking.hit = hit;
    system->tracking.start = screen;
    system->tracking.startRect = window->rect;
    system->tracking.scrollPart = part;
    // How far into the thumb the press landed, so that it doesn't jump to the pointer. A thumb
    // starting at 60 and pressed at 65 gives 5; dragging to 85 then puts its start at 80.
    system->tracking.scrollGrab =
        Along(point, vertical) - (vertical ? layout.thumb.top : layout.thumb.left);
    system->tracking.active = true;
    // Sent last, when the tracking record is complete, because the handler may destroy the window
    // and Unlink then clears that record. A press on the thumb sends nothing yet.
    if (part != kScrollThumb) SendScroll(handle, vertical, code, 0);
}

void TrackScrollBar(WindowSystem& system, POINT screen, bool released) {
    // A copy, because the shared record is cleared below while its fields are still needed.
    NonClientTracking tracking = system.tracking;
    Window* window = LookUpWindow(tracking.window);
    if (!window) {
        system.tracking = {};
        return;
    }
    const HWND handle = tracking.window;
    const bool vertical = tracking.hit == HTVSCROLL;
    if (tracking.scrollPart == kScrollThumb) {
        // Laid out anew on each call, since the handler may have changed the range or the window's
        // size in between.
        const ScrollBarLayout layout = LayoutScrollBar(*window, vertical ? SB_VERT : SB_HORZ);
        const RECT outer = WindowRectOnScreen(*window);
        const POINT point{screen.x - outer.left, screen.y - outer.top};
        ScrollBarState& state = vertical ? window->verticalBar : window->horizontalBar;
        const int position =
            PositionForThumb(layout, state, Along(point, vertical) - tracking.scrollGrab);
        // Stored before sending, so a handler that asks for SIF_TRACKPOS gets the current value.
        state.trackPos = position;
        if (released) {
            system.tracking = {};
            SendScroll(handle, vertical, SB_THUMBPOSITION, position);
        } else {
            SendScroll(handle, vertical, SB_THUMBTRACK, position);
            return;
        }
    } else {
        // Arrows and track acted once on the press, so moves do nothing and the release just ends
        // the tracking.
        if (!released) return;
        system.tracking = {};
    }
    // The handler of SB_THUMBPOSITION may have destroyed the window.
    if (LookUpWindow(handle)) SendScroll(handle, vertical, SB_ENDSCROLL, 0);
}
