// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "win/message_log.h"

// Expected messages that several MDI sequences share, as the system's own
// record of them has it.

// A child taking the MDI activation over from another (either may be
// nullptr) in an active frame: the previous child told first, the new one
// raised (nothing more changes, so its WM_WINDOWPOSCHANGED may be missing),
// told, given the focus (the MDI client passes it on), and told which child
// it replaces. All of it comes from a default procedure: the new child's
// answer to WM_CHILDACTIVATE, or the client's to WM_MDIDESTROY.
std::vector<ExpectedMessage> MdiActivation(HWND from, HWND to);

// `first`, then `rest`.
std::vector<ExpectedMessage> Then(std::vector<ExpectedMessage> first,
                                  const std::vector<ExpectedMessage>& rest);
