// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFontMetrics>

#include "win/dialog_window.h"
#include "win/dialogs/dialog_units.h"

#include "win/win_fixture.h"

// Dialogs from the program's templates: modal ones and their keys, modeless
// ones, and the dialog class with its data exchange.

namespace {

using Dialogs = WinTest;

// Runs dialogs built from the program's templates, first through the plain dialog calls with a
// procedure, then through dialog objects. A modal call returns only when its dialog has ended, so
// the tests that need input install an idle handler beforehand, which injects the key or click
// from inside the modal loop. The procedure here logs each message and ends the dialog with 1 for
// OK and 2 for Cancel, so the result tells which way it was closed. The object tests instead
// follow text between a member and its control, and the life of the window behind the object.
INT_PTR AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    MessageLog::Instance().Record(dialog, message, wParam, 0);
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, LOWORD(wParam) == IDOK ? 1 : 2);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

TEST_F(Dialogs, AModalDialogEndedByEnterAnswersTheDefaultButton) {
    HWND frame = CreateFrame();
    bool ownerWasDisabled = false;
    display.SetIdleHandler([&]() {
        // Sampled here because the owner is disabled only while the dialog is up; by the time the
        // call returns it is enabled again.
        ownerWasDisabled = !IsWindowEnabled(frame);
        InjectKeyStroke(VK_RETURN);
        return true;
    });
    log().Start();
    INT_PTR result =
        DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(103), frame, AboutProc, 0);
    log().Stop();
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(ownerWasDisabled);
    EXPECT_TRUE(IsWindowEnabled(frame));
    bool sawInit = false, sawOk = false;
    for (const LoggedMessage& entry : log().entries()) {
        if (entry.message == WM_INITDIALOG) sawInit = true;
        // Enter reaches the procedure as a click on the default button, not as a key.
        if (entry.message == WM_COMMAND && entry.wParam == MAKEWPARAM(IDOK, BN_CLICKED))
            sawOk = true;
    }
    EXPECT_TRUE(sawInit);
    EXPECT_TRUE(sawOk);
}

TEST_F(Dialogs, EscapeAndTheCloseBoxAnswerCancel) {
    HWND frame = CreateFrame();
    display.SetIdleHandler([]() {
        InjectKeyStroke(VK_ESCAPE);
        return true;
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(103), frame, AboutProc, 0), 2);

    display.SetIdleHandler([]() {
        HWND dialog = GetActiveWindow();
        RECT rect;
        GetWindowRect(dialog, &rect);
        // 13 pixels in from the right edge and 12 down from the top, a point on the close box.
        InjectMouseClick(POINT{rect.right - 3 - 2 - 8, rect.top + 3 + 9});
        return true;
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(103), frame, AboutProc, 0), 2);
}

TEST_F(Dialogs, AModalDialogThatNoInputCanEndAnswersMinusOne) {
    HWND frame = CreateFrame();
    // No idle handler is installed here, so nothing could ever end the dialog; the call gives up
    // with -1 instead of hanging, and must still enable the owner again.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(103), frame, AboutProc, 0), -1);
    EXPECT_TRUE(IsWindowEnabled(frame));
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(999), frame, AboutProc, 0), -1);
}

TEST_F(Dialogs, TheAboutBoxHoldsItsControlsAndIcon) {
    display.SetIdleHandler([]() {
        InjectKeyStroke(VK_RETURN);
        return true;
    });
    HWND frame = CreateFrame();
    // Static because the lambda has to convert to a plain dialog procedure, which rules out
    // captures.
    static std::string caption;
    static bool hasIcon = false;
    static int iconWidth = 0;
    auto proc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            char text[64];
            GetWindowTextA(window, text, sizeof text);
            caption = text;
            for (HWND child = GetWindow(window, GW_CHILD); child;
                 child = GetWindow(child, GW_HWNDNEXT)) {
                if (SendMessageA(child, STM_GETICON, 0, 0)) {
                    hasIcon = true;
                    RECT rect;
                    GetClientRect(child, &rect);
                    // A client rectangle starts at 0, so its right edge is the width.
                    iconWidth = rect.right;
                }
            }
        }
        // Passing everything on keeps the logging and the ending by Enter, hence the result of 1.
        return AboutProc(window, message, wParam, lParam);
    };
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(103), frame, proc, 0), 1);
    EXPECT_EQ(caption, "About Kazmo Clip Converter");
    EXPECT_TRUE(hasIcon);
    EXPECT_EQ(iconWidth, 32);
}

// Every text of the About box fits on one line of its box in the dialog's
// font, so no part of it is cut off.
TEST_F(Dialogs, TheAboutBoxTextsFitTheirBoxes) {
    display.SetIdleHandler([]() {
        InjectKeyStroke(VK_RETURN);
        return true;
    });
    HWND frame = CreateFrame();
    static std::vector<std::string> tooWide;
    static int texts = 0;
    auto proc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            for (HWND child = GetWindow(window, GW_CHILD); child;
                 child = GetWindow(child, GW_HWNDNEXT)) {
                ControlLook look;
                // Only static texts are measured; buttons, icons and children without a look are
                // passed over.
                if (!GetControlLook(child, &look) || look.kind != ControlKind::kStaticText)
                    continue;
                ++texts;
                RECT box{};
                GetClientRect(child, &box);
                const int width = QFontMetrics(look.font).horizontalAdvance(
                    QString::fromLatin1(look.text.c_str()));
                if (width > box.right)
                    tooWide.push_back(look.text + " (" + std::to_string(width) + " > " +
                                      std::to_string(box.right) + ")");
            }
        }
        return AboutProc(window, message, wParam, lParam);
    };
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(103), frame, proc, 0), 1);
    // Guards the check below, which would also hold if no text had been measured at all.
    EXPECT_EQ(texts, 4);
    // The message is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(tooWide.empty()) << tooWide.front();
}

// The import progress dialog's shape: a dialog object over template 101
// whose control 1000 shows a text member, with a bar laid over control
// 1001.
class ProgressDialog : public DialogWindow {
  public:
    ProgressDialog() : DialogWindow(101) {}
    std::string percentText;
    HWND bar = nullptr;

  protected:
    // Runs in both directions: UpdateData(false) carries the member to the control,
    // UpdateData(true) carries the control's text back.
    void DoDataExchange(DataExchange& exchange) override {
        DialogWindow::DoDataExchange(exchange);
        ExchangeText(exchange, 1000, percentText);
    }
    const DialogMessageMap* GetMessageMap() const override { return &messageMap; }

  private:
    static const DialogMessageMap messageMap;
};
// No entries of its own, only the link to the base class's map.
const DialogMessageMap ProgressDialog::messageMap = {&DialogWindow::baseMessageMap, nullptr, 0};

TEST_F(Dialogs, TheProgressDialogTakesItsTextAndPlacesItsBarOverTheFrame) {
    ProgressDialog dialog;
    // Set before Create, which does the first exchange itself: the text is in the control without
    // a call to UpdateData.
    dialog.percentText = "Please wait.";
    ASSERT_TRUE(dialog.Create());
    HWND window = dialog.GetSafeHwnd();
    EXPECT_FALSE(IsWindowVisible(window));  // the template is not visible
    dialog.ShowWindow(SW_SHOW);

    char text[32];
    GetDlgItemTextA(window, 1000, text, sizeof text);
    EXPECT_STREQ(text, "Please wait.");
    GetWindowTextA(window, text, sizeof text);
    EXPECT_STREQ(text, "Importing...");
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 0);  // no owner: the screen's top left
    EXPECT_EQ(outer.top, 0);

    // The program's arithmetic: 1001's window rectangle in its own client
    // coordinates, moved by 10 and 20.
    HWND frame = dialog.GetDlgItem(1001);
    RECT rect;
    GetWindowRect(frame, &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ScreenToClient(frame, &corners[0]);
    ScreenToClient(frame, &corners[1]);
    // The corner lies outside the client area, whose origin is 0, 0, because the control has a
    // border one pixel wide.
    EXPECT_EQ(corners[0].x, -1);
    EXPECT_EQ(corners[0].y, -1);
    // The top left corner becomes -1 + 10 = 9 and -1 + 20 = 19. Both corners move by the same
    // amount, so the size stays that of the control's window rectangle.
    RECT place{corners[0].x + 10, corners[0].y + 20, corners[1].x + 10, corners[1].y + 20};
    HWND bar = CreateWindowExA(0, PROGRESS_CLASSA, nullptr, 0x50000001, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, window, nullptr,
                               nullptr, nullptr);
    ASSERT_TRUE(IsWindow(bar));
    RECT barRect;
    GetWindowRect(bar, &barRect);
    POINT barCorner{barRect.left, barRect.top};
    ScreenToClient(window, &barCorner);
    EXPECT_EQ(barCorner.x, 9);
    EXPECT_EQ(barCorner.y, 19);
    EXPECT_EQ(barRect.right - barRect.left, rect.right - rect.left);

    dialog.percentText = "33%";
    // Changing the member alone leaves the control as it was; this call shows the new text.
    ASSERT_TRUE(dialog.UpdateData(false));
    GetDlgItemTextA(window, 1000, text, sizeof text);
    EXPECT_STREQ(text, "33%");
    dialog.SetWindowText("Loading...");
    GetWindowTextA(window, text, sizeof text);
    EXPECT_STREQ(text, "Loading...");

    EXPECT_TRUE(dialog.DestroyWindow());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindow(bar));  // the bar goes with its dialog
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
    // The object serves again.
    ASSERT_TRUE(dialog.Create());
    GetDlgItemTextA(dialog.GetSafeHwnd(), 1000, text, sizeof text);
    // The text comes from the member, which outlives the destroyed window.
    EXPECT_STREQ(text, "33%");
}

TEST_F(Dialogs, TheProgressDialogIsSizedFromItsTemplateInDialogUnits) {
    ProgressDialog dialog;
    ASSERT_TRUE(dialog.Create());
    // The expected sizes are computed from the measured font, so the test holds for whatever base
    // units it gives. With a base of 6 by 13, for example, 273 units across are 273 * 6 / 4 =
    // 409.5, rounded to 410 pixels, and 33 down are 33 * 13 / 8 = 53.6, rounded to 54.
    DialogBaseUnits base = MeasureDialogBaseUnits("MS Sans Serif", 8);
    RECT client;
    GetClientRect(dialog.GetSafeHwnd(), &client);
    EXPECT_EQ(client.right, DialogUnitsToPixelsX(273, base));
    EXPECT_EQ(client.bottom, DialogUnitsToPixelsY(33, base));
    RECT frame;
    // Control 1001 is measured by its window rectangle, border included, unlike the dialog above,
    // whose template size is its client area.
    GetWindowRect(dialog.GetDlgItem(1001), &frame);
    EXPECT_EQ(frame.right - frame.left, DialogUnitsToPixelsX(252, base));
    EXPECT_EQ(frame.bottom - frame.top, DialogUnitsToPixelsY(10, base));
}

// A modal dialog object that, while it starts, closes a modeless one made
// before it, then ends with a code of its own.
class ClosingAboutBox : public DialogWindow {
  public:
    explicit ClosingAboutBox(ProgressDialog& other) : DialogWindow(103), other_(other) {}

  protected:
    BOOL OnInitDialog() override {
        // Destroys the other window while this dialog is still starting, the moment at which a
        // mix-up between the two objects' windows would show. The other object is held by
        // reference and must outlive this one.
        other_.DestroyWindow();
        // Ending during initialisation means DoModal returns 7 without any input, so the test
        // needs no idle handler.
        EndDialog(7);
        return TRUE;
    }

  private:
    ProgressDialog& other_;
};

TEST_F(Dialogs, AModalDialogObjectStaysBoundWhileAnotherDialogGoes) {
    ProgressDialog progress;
    ASSERT_TRUE(progress.Create());
    HWND progressWindow = progress.GetSafeHwnd();
    ClosingAboutBox about(progress);
    EXPECT_EQ(about.DoModal(), 7);
    EXPECT_FALSE(IsWindow(progressWindow));
    // The object lets go of its handle once the modal run is over.
    EXPECT_EQ(about.GetSafeHwnd(), nullptr);
}

TEST_F(Dialogs, DataExchangeReadsTheControlsBack) {
    ProgressDialog dialog;
    ASSERT_TRUE(dialog.Create());
    // Written straight to the control, behind the object's back; the member follows only with
    // UpdateData(true).
    SetDlgItemTextA(dialog.GetSafeHwnd(), 1000, "typed");
    EXPECT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.percentText, "typed");
    ProgressDialog never;
    EXPECT_FALSE(never.UpdateData(false));  // no window yet
}

}  // namespace
