// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/stop_request.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

}  // namespace

void RequestStop() { stopRequested = 1; }

bool StopRequested() { return stopRequested != 0; }

void WithdrawStopRequest() { stopRequested = 0; }
