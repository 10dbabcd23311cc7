#include "stop_signals.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int) { stopRequested = 1; }

}  // namespace

bool StopRequested() { return stopRequested != 0; }

void WatchForStopRequests() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, OnStopSignal);
    // Past a file-size limit a write then fails, and the conversion says
    // so, instead of the process being killed with its work files left.
    std::signal(SIGXFSZ, SIG_IGN);
}
