// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdint>

#include "win/gdi_api.h"
#include "win/mdi/mdi_client_state.h"
#include "win/message_api.h"
#include "win/system_api.h"
#include "win/window_api.h"
#include "win/windows/window_internal.h"

// The MDI client's scroll bars: shown while its children reach beyond it,
// their range the union of the children and the client area; scrolling
// moves the children.

namespace {

// Fits the client's scroll bars to its children and moves the children when a bar is used.
// CalcChildScroll measures the visible children, settles which bars are needed and writes each
// bar's range and page with the position back at 0, since the children's own rectangles already
// hold what was scrolled. ScrollChildren turns a scroll message into a new position, shifts the
// children by the difference and then, unless the thumb is still being dragged, has the range
// worked out afresh. Two flags in the shared MdiClientState keep these steps from running inside
// one another.
bool Overlaps(const RECT& rect) { return rect.right > rect.left && rect.bottom > rect.top; }

void Unite(RECT& total, const RECT& more) {
    total.left = std::min(total.left, more.left);
    total.top = std::min(total.top, more.top);
    total.right = std::max(total.right, more.right);
    total.bottom = std::max(total.bottom, more.bottom);
}

// The client area's size with or without the bars.
SIZE ClientSizeWith(const Window& client, bool horizontal, bool vertical) {
    // The bars' style bits are taken out first, so the bars shown now don't count; only the ones
    // asked about are added back.
    Insets insets =
        NonClientInsetsFor(client.style & ~(WS_HSCROLL | WS_VSCROLL), client.exStyle, false);
    if (horizontal) insets.bottom += GetSystemMetrics(SM_CYHSCROLL);
    if (vertical) insets.right += GetSystemMetrics(SM_CXVSCROLL);
    return {std::max(0, RectWidth(client.rect) - insets.left - insets.right),
            std::max(0, RectHeight(client.rect) - insets.top - insets.bottom)};
}

void SetBar(HWND client, int bar, int low, int high, int page) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = low;
    // The range's end is inclusive: an extent from -50 to 250 becomes -50..249.
    info.nMax = std::max(low, high - 1);
    info.nPage = static_cast<UINT>(std::max(0, page));
    info.nPos = 0;
    SetScrollInfo(client, bar, &info, TRUE);
}

}  // namespace

void CalcChildScroll(HWND handle, int) {
    MdiClientState* state = MdiStateOf(handle);
    Window* client = LookUpWindow(handle);
    // Setting bars or moving children can lead back here; either flag makes such a nested call
    // return at once.
    if (!state || !client || state->calculatingScroll || state->scrolling) return;
    // A maximised child fills the client: nothing to scroll.
    bool maximized = IsWindow(state->maximized) != FALSE;
    bool any = false;
    RECT children{0, 0, 0, 0};
    for (HWND child : client->children) {
        Window* window = LookUpWindow(child);
        if (!window || window->destroying || !IsMdiChild(*window) || !(window->style & WS_VISIBLE))
            continue;
        // The first child seeds the union, so the zero rectangle above adds no point of its own.
        if (!any)
            children = window->rect;
        else
            Unite(children, window->rect);
        any = true;
    }
    bool horizontal = false, vertical = false;
    if (any && !maximized && Overlaps(children)) {
        // Each bar takes room from the other's direction: settle both.
        for (int round = 0; round < 3; ++round) {
            // With a 200 by 100 client, bars 16 thick and a child of 190 by 120, the first round
            // asks for the vertical bar only; that leaves a width of 184, so the second round adds
            // the horizontal one and the third changes nothing.
            const SIZE size = ClientSizeWith(*client, horizontal, vertical);
            horizontal = children.left < 0 || children.right > size.cx;
            vertical = children.top < 0 || children.bottom > size.cy;
        }
    }
    state->calculatingScroll = true;
    const SIZE size = ClientSizeWith(*client, horizontal, vertical);
    RECT total{0, 0, size.cx, size.cy};
    if (any) Unite(total, children);
    SetBar(handle, SB_HORZ, total.left, total.right, horizontal ? size.cx : 0);
    SetBar(handle, SB_VERT, total.top, total.bottom, vertical ? size.cy : 0);
    // Both flags are copied before ShowScrollBar runs, so `client` isn't read again after a call
    // that may end the window.
    const bool wasHorizontal = client->horizontalBar.shown;
    const bool wasVertical = client->verticalBar.shown;
    if (wasHorizontal != horizontal) ShowScrollBar(handle, SB_HORZ, horizontal);
    if (LookUpWindow(handle) && wasVertical != vertical) ShowScrollBar(handle, SB_VERT, vertical);
    // Looked up anew, because the state may have gone with its window during the calls above.
    if ((state = MdiStateOf(handle))) state->calculatingScroll = false;
}

void ScrollChildren(HWND handle, UINT message, WPARAM wParam, LPARAM) {
    MdiClientState* state = MdiStateOf(handle);
    Window* client = LookUpWindow(handle);
    if (!state || !client || (message != WM_HSCROLL && message != WM_VSCROLL)) return;
    const bool vertical = message == WM_VSCROLL;
    const int bar = vertical ? SB_VERT : SB_HORZ;
    if (!ScrollBarShown(*client, bar)) return;
    const ScrollBarState info = vertical ? client->verticalBar : client->horizontalBar;
    // The page is unsigned; capping it first keeps the cast from turning negative.
    const int page = static_cast<int>(std::min<UINT>(info.page, 0x7FFFFFFF));
    const int line = GetSystemMetrics(SM_CYCAPTION);
    // The last position that still fills a page: range -50..249 with a page of 200 gives 50. A
    // page of 0 counts as 1.
    const int highest = std::max(info.min, info.max - std::max(page, 1) + 1);
    int position = info.pos;
    switch (LOWORD(wParam)) {
        case SB_LINEUP:
            position -= line;
            break;
        case SB_LINEDOWN:
            position += line;
            break;
        case SB_PAGEUP:
            position -= page;
            break;
        case SB_PAGEDOWN:
            position += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            // The message carries 16 bits; a thumb dragged on the bar
            // keeps the whole position as its track position.
            const int low = static_cast<std::int16_t>(HIWORD(wParam));
            // A track position of 70000 arrives as 4464; its low 16 bits agree, so 70000 is used.
            // Otherwise the signed word stands by itself.
            position =
                static_cast<std::int16_t>(info.trackPos & 0xFFFF) == low ? info.trackPos : low;
            break;
        }
        case SB_TOP:
            position = info.min;
            break;
        case SB_BOTTOM:
            position = highest;
            break;
        case SB_ENDSCROLL:
            // The range is settled once the person lets go.
            CalcChildScroll(handle, bar);
            return;
        default:
            return;
    }
    position = std::clamp(position, info.min, highest);
    // Children move against the position: going from 0 to 20 shifts them by -20.
    const int shift = info.pos - position;
    if (shift == 0) return;
    // During a drag the stored position is the base of the next shift: 20 and then 35 moves the
    // children by -20 and then by -15.
    SetScrollPos(handle, bar, position, TRUE);
    // Moving the children must not settle the range while it is scrolled.
    state->scrolling = true;
    // A copy, since moving a child may change the client's own list; each handle is looked up
    // again before use.
    std::vector<HWND> children = client->children;
    for (HWND child : children) {
        Window* window = LookUpWindow(child);
        if (!window || window->destroying) continue;
        SetWindowPos(child, nullptr, window->rect.left + (vertical ? 0 : shift),
                     window->rect.top + (vertical ? shift : 0), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if ((state = MdiStateOf(handle))) state->scrolling = false;
    if (LookUpWindow(handle)) InvalidateRect(handle, nullptr, TRUE);
    // A program's own request without SB_ENDSCROLL leaves no loose range.
    if (LOWORD(wParam) != SB_THUMBTRACK && LookUpWindow(handle) &&
        CurrentWindowSystem()->tracking.window != handle)
        CalcChildScroll(handle, bar);
}
