// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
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

    // A pass that left input out (ProcessEventsFlag ExcludeUserInputEvents)
    // has run: the input it read from the window system is held apart, where
    // Qt's glib event source looks again only once the window system sends
    // more. The next Wait takes it, so a press during a long operation
    // reaches the program's poll.
    void InputHeldBack() { inputHeld_ = true; }

  private:
    QTimer deadline_;
    bool inputHeld_ = false;
};
