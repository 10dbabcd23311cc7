// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/event_wait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>

EventWait::EventWait() {
    // The deadline is a movie's next frame, so it must not drift.
    deadline_.setTimerType(Qt::PreciseTimer);
    deadline_.setSingleShot(true);
}

void EventWait::Wait(std::optional<std::chrono::milliseconds> timeout) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) return;
    if (inputHeld_) {
        // Readies the window-system source for this pass; without it the
        // held input would wait for the next event from the X server.
        inputHeld_ = false;
        dispatcher->wakeUp();
    }
    QCoreApplication::sendPostedEvents();
    if (timeout) {
        if (timeout->count() <= 0) {
            dispatcher->processEvents(QEventLoop::AllEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return;
        }
        deadline_.start(*timeout);
    }
    dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    deadline_.stop();
    // Our loop stands in for QEventLoop::exec, which would run these itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void EventWait::Wake() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (QAbstractEventDispatcher* dispatcher =
                QAbstractEventDispatcher::instance(app->thread()))
            dispatcher->wakeUp();
    }
}
