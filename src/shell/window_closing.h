// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Closing movie windows on the program's behalf; each window may ask about
// its changes first.

// Asks the MDI client's active child, if any, to close.
void CloseActiveWindow();

// Sends the frame Close All and waits for it.
void CloseAllWindows();
