// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "win/qt/message_box_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "win/qt/test_application.h"
#include "win/win_styles.h"

namespace {

// Runs real modal message boxes through RunMessageBox and checks both how the box looks and which
// Win32 answer comes back. Because that call does not return until the box is answered, a test
// first hands AnswerNextModal a callback, which inspects the open dialog and then clicks a button
// or presses Escape. The answer is then compared with the expected ID value. The tests share a
// fixture that makes sure a Qt application exists before a widget is created.
class MessageBoxTest : public testing::Test {
  protected:
    void SetUp() override { EnsureTestApplication(); }
};

QAbstractButton* ButtonWithRole(QMessageBox* box, QMessageBox::StandardButton which) {
    return box->button(which);
}

// Delivers the key synchronously, so the box has handled it by the time this returns. sendEvent
// does not take ownership, which is why the event can live on the stack.
void PressEscape(QWidget* box) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
}

struct ButtonCase {
    const char* name;
    UINT flags;
    QMessageBox::StandardButton pressed;
    int answer;
};

// Joins the fixture's SetUp with GetParam, so the table rows run with the Qt application in place.
class MessageBoxButtonTest : public MessageBoxTest,
                             public testing::WithParamInterface<ButtonCase> {};

TEST_P(MessageBoxButtonTest, AnswersTheButtonPressed) {
    const ButtonCase& row = GetParam();
    // Must come before RunMessageBox, which blocks. Capturing row by reference is sound because
    // the callback runs while this test body is still waiting in that call.
    AnswerNextModal([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(ButtonWithRole(box, row.pressed), nullptr);
        ButtonWithRole(box, row.pressed)->click();
    });
    EXPECT_EQ(RunMessageBox(nullptr, {nullptr, "text", "caption", row.flags}), row.answer);
}

// Some buttons recur under different flags, as Cancel does for MB_YESNOCANCEL and MB_OKCANCEL, to
// show that the answer follows the button and not its position in the set.
INSTANTIATE_TEST_SUITE_P(
    Buttons, MessageBoxButtonTest,
    testing::Values(ButtonCase{"Ok", MB_OK, QMessageBox::Ok, IDOK},
                    ButtonCase{"YesOfThree", MB_YESNOCANCEL, QMessageBox::Yes, IDYES},
                    ButtonCase{"NoOfThree", MB_YESNOCANCEL, QMessageBox::No, IDNO},
                    ButtonCase{"CancelOfThree", MB_YESNOCANCEL, QMessageBox::Cancel, IDCANCEL},
                    ButtonCase{"CancelOfTwo", MB_OKCANCEL, QMessageBox::Cancel, IDCANCEL},
                    ButtonCase{"NoOfTwo", MB_YESNO, QMessageBox::No, IDNO},
                    ButtonCase{"RetryOfTwo", MB_RETRYCANCEL, QMessageBox::Retry, IDRETRY},
                    ButtonCase{"Ignore", MB_ABORTRETRYIGNORE, QMessageBox::Ignore, IDIGNORE}),
    [](const testing::TestParamInfo<ButtonCase>& info) { return info.param.name; });

TEST_F(MessageBoxTest, ShowsTextCaptionAndExclamationIcon) {
    AnswerNextModal([](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Do you want to save changes?");
        EXPECT_EQ(box->windowTitle(), "Kazmo Clip Converter");
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        // With no MB_DEFBUTTON flag the first button, Yes, is the default. The cast brings the
        // QPushButton pointer to the type that button() returns.
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()),
                  box->button(QMessageBox::Yes));
        EXPECT_EQ(box->buttons().size(), 3);
        // Goes with MB_SETFOREGROUND in the flags below; the next test leaves that flag out and
        // expects the hint to be absent.
        EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(
        RunMessageBox(nullptr, {nullptr, "Do you want to save changes?", "Kazmo Clip Converter",
                                MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_SETFOREGROUND}),
        IDNO);
}

// MB_DEFBUTTON3 counts in Win32 order, Yes, No, Cancel, so the third button is Cancel and clicking
// the default must give IDCANCEL.
TEST_F(MessageBoxTest, DefaultButtonFollowsTheFlags) {
    AnswerNextModal([](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()),
                  box->button(QMessageBox::Cancel));
        EXPECT_FALSE(box->windowFlags() & Qt::WindowStaysOnTopHint);
        box->defaultButton()->click();
    });
    EXPECT_EQ(RunMessageBox(nullptr, {nullptr, "t", "c", MB_YESNOCANCEL | MB_DEFBUTTON3}),
              IDCANCEL);
}

TEST_F(MessageBoxTest, EscapeAnswersCancelWhereThereIsOne) {
    AnswerNextModal([](QWidget* box) { PressEscape(box); });
    EXPECT_EQ(RunMessageBox(nullptr, {nullptr, "t", "c", MB_YESNOCANCEL}), IDCANCEL);
}

// With OK as the only button there is no Cancel to report, so Escape has to answer IDOK.
TEST_F(MessageBoxTest, EscapeAnswersOkForTheSingleOkButton) {
    AnswerNextModal([](QWidget* box) { PressEscape(box); });
    EXPECT_EQ(RunMessageBox(nullptr, {nullptr, "t", "c", MB_OK}), IDOK);
}

TEST_F(MessageBoxTest, EscapeDoesNotDismissYesNo) {
    AnswerNextModal([](QWidget* dialog) {
        PressEscape(dialog);
        // The box must still be up to take the real answer.
        QTimer::singleShot(20, dialog, [dialog] {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_TRUE(box && box->isVisible());
            box->button(QMessageBox::No)->click();
        });
    });
    EXPECT_EQ(RunMessageBox(nullptr, {nullptr, "t", "c", MB_YESNO}), IDNO);
}

}  // namespace
