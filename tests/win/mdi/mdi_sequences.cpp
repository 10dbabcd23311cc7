// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/mdi/mdi_sequences.h"

std::vector<ExpectedMessage> MdiActivation(HWND from, HWND to) {
    auto previous = reinterpret_cast<WPARAM>(from);
    auto next = reinterpret_cast<LPARAM>(to);
    std::vector<ExpectedMessage> sequence;
    // Without a previous child its two messages drop out, and the new child's WM_MDIACTIVATE
    // carries 0 as wParam.
    if (from) {
        sequence.push_back({from, WM_NCACTIVATE, kWParam | kDefProc, FALSE});
        sequence.push_back({from, WM_MDIACTIVATE, kWParam | kLParam | kDefProc, previous, next});
    }
    if (to) {
        sequence.push_back({to, WM_WINDOWPOSCHANGING, kWParamBits | kDefProc, SWP_NOACTIVATE});
        sequence.push_back({to, WM_WINDOWPOSCHANGED, kOptional | kDefProc});
        sequence.push_back({to, WM_NCACTIVATE, kWParam | kDefProc, TRUE});
        // Optional, so a sequence in which the previous child did not lose the focus matches too.
        if (from) sequence.push_back({from, WM_KILLFOCUS, kOptional | kDefProc});
        sequence.push_back({to, WM_SETFOCUS, kDefProc});
        sequence.push_back({to, WM_MDIACTIVATE, kWParam | kLParam | kDefProc, previous, next});
    }
    // Empty when both are nullptr.
    return sequence;
}

std::vector<ExpectedMessage> Then(std::vector<ExpectedMessage> first,
                                  const std::vector<ExpectedMessage>& rest) {
    // `first` was taken by value, so the caller's list stays as it was, and even Then(a, a) is
    // well defined.
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}
