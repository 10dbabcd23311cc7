// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

#include "win/win_types.h"

class ClientView;

// What a screen reader sees inside a top-level window's client area: the
// layer's child windows (the MDI client, MDI children, dialog controls) as
// Qt accessible objects below the client view, and under each window the
// parts its owner draws into it (win/accessibility_api.h). Read from the
// layer's state without sending messages; presses and new slider values go
// to the layer as clicks, the way the person's own do.

// Makes Qt ask us for the client views' accessible objects; once.
void InstallAccessibleTree();

// The client view that stands for a top-level window's client area.
void RegisterClientView(HWND root, ClientView* view);
void UnregisterClientView(HWND root);

// The display's news, passed on to the screen reader.
void AccessibleWindowChanged(HWND window, unsigned what);
void AccessiblePartsChanged(HWND window, const std::vector<unsigned>& changes,
                            std::size_t wereDescribed);
