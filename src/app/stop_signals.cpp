// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <initializer_list>

#include "base/stop_request.h"
#include "clip/work_folder.h"
#include "documents/recovery_copies.h"
#include "shell/window_closing.h"
#include "win/message_api.h"

namespace {

// How often the message loop looks at the request: well within the second
// a stop may take, and nothing to speak of while idle.
constexpr UINT kStopWatchMs = 100;

// [0] read by the user-interface thread, [1] written by the handler.
int wakePipe[2] = {-1, -1};

void OnStopSignal(int) {
    const int savedErrno = errno;
    RequestStop();
    if (wakePipe[1] >= 0) {
        const char byte = 1;
        (void)!::write(wakePipe[1], &byte, 1);
    }
    errno = savedErrno;
}

// A modal Qt dialog runs its own loop, where the program's message loop
// does not turn: the signal's byte wakes Qt, and the dialog is cancelled;
// one that opens later is cancelled at Qt's next look.
void CancelModalDialogs() {
    if (!StopRequested()) return;
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

// The message loop's turn: the loop ends, and with it any loop of the
// layer's own dialogs, which pass the quit on.
void LookForStop(HWND, UINT, UINT_PTR, DWORD) {
    if (StopRequested()) PostQuitMessage(1);
}

}  // namespace

void WatchForStopSignals() {
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) == 0 && QCoreApplication::instance() != nullptr) {
        auto* notifier =
            new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, [] {
            char bytes[64];
            while (::read(wakePipe[0], bytes, sizeof bytes) > 0) {
            }
            CancelModalDialogs();
        });
        auto* look = new QTimer(QCoreApplication::instance());
        QObject::connect(look, &QTimer::timeout, [] { CancelModalDialogs(); });
        look->start(int(kStopWatchMs));
    }
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
    // A write past the file-size limit (ulimit -f) fails with its error
    // instead of killing the program with the user's unsaved movies.
    ::signal(SIGXFSZ, SIG_IGN);
    (void)SetTimer(nullptr, 0, kStopWatchMs, LookForStop);
}

int FinishRun(int exitCode) {
    if (StopRequested()) {
        // What is written now is the program's way out, not to be stopped.
        WithdrawStopRequest();
        (void)WriteRecoveryCopies();
        // The movies are in their copies: the windows close without asking.
        ForgetUnsavedChanges();
        CloseAllWindows();
        exitCode = 1;
    }
    RemoveWorkFolder();
    return exitCode;
}
