#pragma once

// Ctrl+C (SIGINT), SIGTERM and a closed terminal (SIGHUP) ask the process to
// stop: conversions check between frames and from the movie engine's
// progress, and clean up what they wrote before they end.
void WatchForStopRequests();
bool StopRequested();
