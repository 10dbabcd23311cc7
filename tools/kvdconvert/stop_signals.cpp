// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "stop_signals.h"

#include <signal.h>

#include <initializer_list>

namespace {

void OnStopSignal(int) { RequestStop(); }

}  // namespace

void WatchForStopRequests() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
    // Past a file-size limit a write then fails, and the conversion says
    // so, instead of the process being killed with its work files left.
    ::signal(SIGXFSZ, SIG_IGN);
    // A reader of the output that went (a batch run killed, "| head") fails
    // the writes, instead of killing the process with its work files left.
    ::signal(SIGPIPE, SIG_IGN);
}
