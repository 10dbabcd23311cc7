// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/message_box_dialog.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

#include "win/qt/qt_text.h"
#include "win/win_styles.h"

namespace {

// Ties the id the caller gets back to the Qt button shown for it.
struct ButtonSpec {
    int answer;
    QMessageBox::StandardButton standard;
};

// The order counts: DefaultButtonOf gives an index into this list. The list is never empty, since
// an unknown type falls back to a single OK.
std::vector<ButtonSpec> ButtonsOf(UINT flags) {
    using B = QMessageBox;
    switch (flags & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{IDOK, B::Ok}, {IDCANCEL, B::Cancel}};
        case MB_ABORTRETRYIGNORE:
            return {{IDABORT, B::Abort}, {IDRETRY, B::Retry}, {IDIGNORE, B::Ignore}};
        case MB_YESNOCANCEL:
            return {{IDYES, B::Yes}, {IDNO, B::No}, {IDCANCEL, B::Cancel}};
        case MB_YESNO:
            return {{IDYES, B::Yes}, {IDNO, B::No}};
        case MB_RETRYCANCEL:
            return {{IDRETRY, B::Retry}, {IDCANCEL, B::Cancel}};
        default:
            return {{IDOK, B::Ok}};
    }
}

QMessageBox::Icon IconOf(UINT flags) {
    switch (flags & MB_ICONMASK) {
        case MB_ICONHAND:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case MB_ICONASTERISK:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// The index counts from 0. The bits are tested one by one, the third button's first, so flags with
// both bits set answer 2.
std::size_t DefaultButtonOf(UINT flags) {
    if (flags & MB_DEFBUTTON3) return 2;
    if (flags & MB_DEFBUTTON2) return 1;
    return 0;
}

}  // namespace

int RunMessageBox(QWidget* owner, const MessageBoxQuestion& question) {
    QMessageBox box(IconOf(question.flags), QtText(question.caption), QtText(question.text),
                    QMessageBox::NoButton, owner);
    box.setObjectName("messageBox");
    const std::vector<ButtonSpec> specs = ButtonsOf(question.flags);
    std::vector<std::pair<QAbstractButton*, int>> answers;
    QAbstractButton* escape = nullptr;
    // A default beyond the last button falls on the last one: MB_YESNO with MB_DEFBUTTON3 gives
    // min(2, 1) = 1, the No button.
    const std::size_t defaultIndex = std::min(DefaultButtonOf(question.flags), specs.size() - 1);
    for (std::size_t i = 0; i < specs.size(); ++i) {
        QPushButton* button = box.addButton(specs[i].standard);
        answers.emplace_back(button, specs[i].answer);
        if (i == defaultIndex) box.setDefaultButton(button);
        if (specs[i].answer == IDCANCEL) escape = button;
    }
    // A lone OK also serves as the Escape button, so dismissing that box answers IDOK.
    if (!escape && specs.size() == 1) escape = answers.front().first;
    // Without a button for Escape, QMessageBox would take No; the platform's
    // box ignores Escape and the close box then, so Escape gets a button
    // that never closes the box, and the box has no close button.
    QPushButton* ignoredEscape = nullptr;
    if (!escape) {
        ignoredEscape = new QPushButton(&box);
        ignoredEscape->hide();
        escape = ignoredEscape;
        box.setWindowFlag(Qt::WindowCloseButtonHint, false);
    }
    box.setEscapeButton(escape);
    // The window flags are set before exec(), as changing them on a shown widget hides it.
    if (question.flags & (MB_SETFOREGROUND | MB_TOPMOST)) {
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    // The hidden Escape button is not in `answers`, so a box that ends through it is shown again
    // until a real button is pressed.
    for (;;) {
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        for (const auto& [button, answer] : answers) {
            if (button == clicked) return answer;
        }
        // Closed by the window manager: only a box with a real Escape
        // button may end that way.
        if (!ignoredEscape) return IDCANCEL;
    }
}
