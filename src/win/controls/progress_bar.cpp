// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "win/gdi_api.h"
#include "win/message_api.h"
#include "win/message_crackers.h"
#include "win/window_api.h"
#include "win/windows/builtin_classes.h"
#include "win/windows/window_internal.h"

// The progress bar: a range, a position within it and a step, drawn as a
// bar (PBS_SMOOTH) or as blocks.

namespace {

// Keeps a progress bar's range, position and step in a ProgressState and draws the filled share.
// ProgressBarProc attaches the state at WM_NCCREATE and passes messages to DefWindowProcA while
// there is none. Setting the range or position, or adding a delta, clamps the position into the
// range, while PBM_STEPIT wraps it round. The position messages end in Move, which repaints on a
// change and answers with the old position.
struct ProgressState : ControlState {
    int low = 0;
    int high = 100;
    int position = 0;
    int step = 10;
};

ProgressState* StateOf(HWND bar) {
    Window* window = LookUpWindow(bar);
    return window ? dynamic_cast<ProgressState*>(window->control.get()) : nullptr;
}

// std::clamp needs its bounds in order, so a range set backwards, such as low 100 and high 0, is
// turned round first.
int Clamped(const ProgressState& state, int position) {
    return std::clamp(position, std::min(state.low, state.high), std::max(state.low, state.high));
}

// Past the end of the range a step starts over from the beginning, as far
// past it as the step went; a range of one value keeps that value.
int Wrapped(const ProgressState& state, int position) {
    int span = state.high - state.low;
    // Also keeps the remainders below from dividing by zero; a backwards range gives `low` too.
    if (span <= 0) return state.low;
    // In 0 to 100, a step of 10 from 95 reaches 105 and lands on 105 % 100 = 5.
    if (position > state.high) return state.low + (position - state.low) % span;
    // A negative step mirrors this: -5 becomes 100 - 5 = 95.
    if (position < state.low) return state.high - (state.low - position) % span;
    return position;
}

// Stores the position as given, so callers clamp or wrap it first.
LRESULT Move(HWND bar, ProgressState& state, int position) {
    int old = state.position;
    state.position = position;
    if (old != position) InvalidateRect(bar, nullptr, TRUE);
    return old;
}

void Paint(HWND bar) {
    Window* window = LookUpWindow(bar);
    ProgressState* state = StateOf(bar);
    if (!window || !state) return;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(bar, &paint);
    RECT client;
    GetClientRect(bar, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    int span = state->high - state->low;
    int width = client.right - client.left;
    // The product is taken in long long, since 300 pixels times 10,000,000 overflows an int. A
    // width of 200 at 25 in 0 to 100 fills 50 pixels; an empty or backwards range fills none.
    int filled = span > 0 ? static_cast<int>(static_cast<long long>(width) *
                                             (state->position - state->low) / span)
                          : 0;
    if (window->style & PBS_SMOOTH) {
        RECT bar{client.left, client.top, client.left + filled, client.bottom};
        FillRect(dc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
    } else {
        // A bar 18 pixels high gets blocks 12 wide, with gaps of 2.
        int block = std::max(2, (client.bottom - client.top) * 2 / 3);
        // Draws whole blocks only: with 50 pixels filled and blocks of 12, they start at 0, 14 and
        // 28; one at 42 would end at 54.
        for (int x = client.left; x + block <= client.left + filled; x += block + 2) {
            RECT piece{x, client.top + 1, x + block, client.bottom - 1};
            FillRect(dc, &piece, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
    }
    EndPaint(bar, &paint);
}

}  // namespace

LRESULT ProgressBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = LookUpWindow(bar);
    if (!window) return 0;
    if (message == WM_NCCREATE) {
        window->control = std::make_unique<ProgressState>();
        return DefWindowProcA(bar, message, wParam, lParam);
    }
    ProgressState* state = StateOf(bar);
    if (!state) return DefWindowProcA(bar, message, wParam, lParam);
    switch (message) {
        case PBM_SETRANGE: {
            // Built before the bounds change. Each bound keeps just its low 16 bits, `low` in the
            // lower word: 0 to 100 gives 0x00640000.
            LRESULT old = MAKELONG(static_cast<WORD>(state->low), static_cast<WORD>(state->high));
            const RangeParams range = CrackWordRange(lParam);
            state->low = range.low;
            state->high = range.high;
            // A position of 80 drops to 50 when the new range ends there.
            state->position = Clamped(*state, state->position);
            InvalidateRect(bar, nullptr, TRUE);
            return old;
        }
        case PBM_SETRANGE32: {
            LRESULT old = MAKELONG(static_cast<WORD>(state->low), static_cast<WORD>(state->high));
            state->low = IntFromWParam(wParam);
            state->high = IntFromLParam(lParam);
            state->position = Clamped(*state, state->position);
            InvalidateRect(bar, nullptr, TRUE);
            return old;
        }
        case PBM_GETRANGE:
            // The structure is optional; the return value carries one bound either way.
            if (auto* range = PointerFromLParam<PBRANGE>(lParam)) {
                range->iLow = state->low;
                range->iHigh = state->high;
            }
            return wParam ? state->low : state->high;
        case PBM_SETPOS:
            return Move(bar, *state, Clamped(*state, IntFromWParam(wParam)));
        case PBM_DELTAPOS:
            return Move(bar, *state, Clamped(*state, state->position + IntFromWParam(wParam)));
        case PBM_SETSTEP: {
            LRESULT old = state->step;
            state->step = IntFromWParam(wParam);
            return old;
        }
        case PBM_STEPIT:
            return Move(bar, *state, Wrapped(*state, state->position + state->step));
        case PBM_GETPOS:
            return state->position;
        case WM_ERASEBKGND:
            // Paint fills the whole client area, so there is nothing to erase first.
            return 1;
        case WM_PAINT:
            Paint(bar);
            return 0;
        default:
            return DefWindowProcA(bar, message, wParam, lParam);
    }
}
