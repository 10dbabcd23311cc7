#pragma once

#include <QTimer>

#include <chrono>
#include <optional>

// How the program's message loop sleeps when its queue is empty: inside Qt's
// event loop, using no processor time, until the window system has input
// for it, a timeout passes, or another thread wakes it.
class EventWait {
  public:
    EventWait();

    // Runs the Qt events that are ready; when none were, blocks until one
    // arrives, `timeout` passes (none: no limit) or Wake is called. Also
    // deletes the Qt objects that asked for it.
    void Wait(std::optional<std::chrono::milliseconds> timeout);

    // Ends a Wait in progress, or the next one, at once. Safe from any thread.
    static void Wake();

  private:
    QTimer deadline_;
};
