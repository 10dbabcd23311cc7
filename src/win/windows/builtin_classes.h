// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/win_types.h"

// The layer's own window classes, registered when a DesktopScope starts:
// the MDI client, the dialog class and the controls.
void RegisterBuiltInClasses();

// Their procedures, for the registrations.
LRESULT MdiClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ProgressBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
