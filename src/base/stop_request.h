// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A request that the process stop what it is doing, made by a signal
// handler (SIGINT, SIGTERM, SIGHUP) and noticed by long operations at their
// next progress report, which then end as a press on Stop ends them.

// Sets the request. Async-signal-safe: it only stores to a flag.
void RequestStop();
bool StopRequested();
// Clears the request once the stop is being carried out, so that what the
// program still does on its way out (a recovery copy) is not stopped too.
void WithdrawStopRequest();
