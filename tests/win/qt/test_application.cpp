// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "win/qt/test_application.h"

#include <QApplication>
#include <QSettings>
#include <QTimer>

#include <cstdlib>
#include <deque>
#include <memory>

#include "support/scratch_folder.h"

namespace {

struct PendingAnswer {
    std::function<void(QWidget*)> answer;
    QWidget* answeredBefore;  // the modal dialog that was up when the answer was queued
};

std::deque<PendingAnswer>& Pending() {
    static std::deque<PendingAnswer> pending;
    return pending;
}

// Polls until a new modal dialog is up, then answers it.
void PollForModal() {
    if (Pending().empty()) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == Pending().front().answeredBefore || !modal->isVisible()) {
        QTimer::singleShot(5, PollForModal);
        return;
    }
    PendingAnswer next = std::move(Pending().front());
    Pending().pop_front();
    if (!Pending().empty()) {
        Pending().front().answeredBefore = modal;
        // The answer may open the next dialog and wait in it.
        QTimer::singleShot(5, PollForModal);
    }
    next.answer(modal);
}

}  // namespace

void EnsureTestApplication() {
    static int argc = 1;
    static char name[] = "kazmo_win_qt_test";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance()) return;
    // Deleted when the tests are over, not by a static destructor: that
    // would run after Qt's own statics are gone. The dialogs' settings and
    // the recently-used list live in a scratch folder of the run, never in
    // the person's own.
    class ApplicationEnvironment : public testing::Environment {
      public:
        ApplicationEnvironment(int& argc, char** argv)
            : desktop_(std::make_unique<ScratchFolder>()) {
            setenv("XDG_CONFIG_HOME", (*desktop_ / "config").c_str(), 1);
            setenv("XDG_DATA_HOME", (*desktop_ / "data").c_str(), 1);
            app_ = new QApplication(argc, argv);
            // Qt finds its own settings folder once per run: here, before a
            // test moves XDG_CONFIG_HOME elsewhere.
            QSettings pin(QSettings::UserScope, QStringLiteral("QtProject"));
        }
        void TearDown() override {
            delete app_;
            desktop_.reset();
        }

      private:
        std::unique_ptr<ScratchFolder> desktop_;
        QApplication* app_ = nullptr;
    };
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment(argc, argv));
}

void AnswerNextModal(std::function<void(QWidget* dialog)> answer) {
    const bool idle = Pending().empty();
    Pending().push_back({std::move(answer), QApplication::activeModalWidget()});
    if (idle) QTimer::singleShot(0, PollForModal);
}
