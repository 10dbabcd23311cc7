// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <QWidget>

#include <functional>

// The one QApplication of a test executable of the real screen, made on
// first use, with XDG_CONFIG_HOME and XDG_DATA_HOME in a scratch folder of
// the run (the dialogs' settings, the recently-used list).
void EnsureTestApplication();

// Runs `answer` on the next modal dialog once it is up: the way a test plays
// the person in front of a dialog that blocks in its own loop. Several
// answers queue up for dialogs that open one after the other (a dialog and
// the question it asks).
void AnswerNextModal(std::function<void(QWidget* dialog)> answer);

// Finds the child of `parent` of this type and object name; fails the test
// when there is none.
template <typename T>
T* ChildNamed(QWidget* parent, const char* name) {
    T* child = parent->findChild<T*>(name);
    if (!child) {
        ADD_FAILURE() << "no child named " << name << " in " << parent->objectName().toStdString();
    }
    return child;
}
