// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>

#include "support/wait.h"

// The window layer's messages dispatched by a test that stands in for the
// program's loop, while it waits for what it needs: the message queue is
// emptied, then `done` asked, until it holds or `limit` passed (a
// fail-safe). Answers whether it held.
[[nodiscard]] bool PumpMessagesUntil(const std::function<bool()>& done,
                                     std::chrono::milliseconds limit = kWaitLimit);

// Every message waiting now dispatched.
void PumpWaitingMessages();
