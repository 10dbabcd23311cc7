#include <gtest/gtest.h>

#include "win/qt/test_application.h"

#include <QApplication>
#include <QTimer>

#include <deque>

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
    // would run after Qt's own statics are gone.
    class ApplicationEnvironment : public testing::Environment {
      public:
        ApplicationEnvironment(int& argc, char** argv) : app_(new QApplication(argc, argv)) {}
        void TearDown() override { delete app_; }

      private:
        QApplication* app_;
    };
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment(argc, argv));
}

void AnswerNextModal(std::function<void(QWidget* dialog)> answer) {
    const bool idle = Pending().empty();
    Pending().push_back({std::move(answer), QApplication::activeModalWidget()});
    if (idle) QTimer::singleShot(0, PollForModal);
}
