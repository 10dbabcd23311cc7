// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "win/qt/event_wait.h"

#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <thread>

#include "win/qt/test_application.h"

namespace {

using namespace std::chrono_literals;

class EventWaitTest : public testing::Test {
  protected:
    void SetUp() override {
        EnsureTestApplication();
        // Leave nothing ready from earlier tests.
        wait_.Wait(0ms);
    }

    EventWait wait_;
};

// Timings here only tell "returned at once" from "slept until the end";
// the margins are wide on purpose.
TEST_F(EventWaitTest, SleepsUntilTheTimeoutWithNothingToDo) {
    QElapsedTimer clock;
    clock.start();
    wait_.Wait(100ms);
    EXPECT_GE(clock.elapsed(), 90);
}

TEST_F(EventWaitTest, WakeFromAnotherThreadEndsTheWait) {
    std::thread waker([] {
        std::this_thread::sleep_for(50ms);
        EventWait::Wake();
    });
    QElapsedTimer clock;
    clock.start();
    wait_.Wait(10s);
    // The join comes before the check, so the thread is finished whichever way the check goes.
    waker.join();
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(EventWaitTest, AWakeBeforeTheWaitIsNotLost) {
    EventWait::Wake();
    QElapsedTimer clock;
    clock.start();
    wait_.Wait(10s);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(EventWaitTest, RunsQtTimersWhileWaiting) {
    bool fired = false;
    QTimer::singleShot(20ms, [&] { fired = true; });
    QElapsedTimer clock;
    // A wait may end before the timer has fired, so it is repeated, for five seconds at most.
    clock.start();
    while (!fired && clock.elapsed() < 5000) wait_.Wait(10s);
    EXPECT_TRUE(fired);
}

TEST_F(EventWaitTest, DeletesObjectsThatAskedForIt) {
    auto* doomed = new QObject;
    bool destroyed = false;
    QObject::connect(doomed, &QObject::destroyed, [&] { destroyed = true; });
    doomed->deleteLater();
    // deleteLater only posts a request; even a zero-length wait has to carry it out.
    wait_.Wait(0ms);
    EXPECT_TRUE(destroyed);
}

}  // namespace
