// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/null_display.h"

void NullDisplay::WindowChanged(HWND, unsigned) { ++changes_; }

void NullDisplay::SurfaceDrawn(HWND, const RECT&) { ++draws_; }

bool NullDisplay::WaitForInput(int) {
    if (woken_) {
        woken_ = false;
        return true;
    }
    return idle_ ? idle_() : false;
}
