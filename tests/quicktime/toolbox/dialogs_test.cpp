// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/toolbox/dialogs.h"

#include "quicktime/events/event_polling.h"
#include "quicktime/resources/built_in_resources.h"
#include "quicktime/resources/resource_files.h"
#include "resources/progress_window_resources.h"
#include "toolbox/desktop_fixture.h"

// The engine's dialogs over the window layer's, with dialog template 1000
// of the program's resources.

namespace {

// Runs the progress window's dialog template through the engine's dialog calls and checks the
// results on the native windows underneath. Each test starts with the window layer up, the
// progress resources registered and the running program opened as a resource file, which is where
// the template and the string list are then looked up. Input is injected at screen positions and
// travels through the message queue to the dialog's callback or to the tracking call.
class Dialogs : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        RegisterProgressWindowResources();
        FileSpec self;
        ASSERT_TRUE(SetFileSpecPath(self, "/proc/self/exe"));
        resourceFile = FSpOpenResFile(&self, 1);
        ASSERT_GT(resourceFile, 0);
    }
    void TearDown() override {
        // Teardown runs in the reverse order of SetUp: the resource file closes while the window
        // layer still exists.
        CloseResFile(resourceFile);
        DesktopTest::TearDown();
    }
    std::int16_t resourceFile = 0;
};

// The box is in the dialog's local coordinates, but injected mouse input takes screen positions,
// so the midpoint is converted through the native window.
POINT CenterOnScreen(DialogPtr dialog, const Rect& box) {
    POINT p{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    ClientToScreen(static_cast<HWND>(GetDialogNativeWindow(dialog)), &p);
    return p;
}

TEST_F(Dialogs, Template1000HasTheProgressWindowsItems) {
    DialogPtr dialog = GetNewDialog(kProgressDialogId, nullptr, kInFrontOfAllWindows);
    ASSERT_NE(dialog, nullptr);
    struct Expected {
        std::int16_t item;
        std::int16_t kind;
        bool hasControl;
    };
    // A kind is a sum of an item type and a variant or flag, such as itemDisable for an item that
    // takes no hits. The static text is expected to answer as a control too, although its kind
    // carries no ctrlItem.
    const Expected items[] = {
        {kProgressStopItem, ctrlItem + btnCtrl, true},
        {kProgressBarItem, ctrlItem + resCtrl, true},
        {kProgressPictureItem, userItem, false},
        {kProgressOperationItem, statText, true},
        {kProgressTimeItem, userItem + itemDisable, false},
    };
    for (const Expected& e : items) {
        // Starts at -1 because userItem is 0: a zero start would hide a call that wrote nothing.
        std::int16_t kind = -1;
        Handle handle = nullptr;
        Rect box;
        GetDialogItem(dialog, e.item, &kind, &handle, &box);
        EXPECT_EQ(kind, e.kind) << "item " << e.item;
        EXPECT_FALSE(EmptyRect(&box)) << "item " << e.item;
        ControlHandle control = nullptr;
        EXPECT_EQ(GetDialogItemAsControl(dialog, e.item, &control) == noErr, e.hasControl)
            << "item " << e.item;
    }
    HWND window = static_cast<HWND>(GetDialogNativeWindow(dialog));
    char text[64] = {};
    GetWindowTextA(GetDlgItem(window, kProgressStopItem), text, sizeof text);
    EXPECT_STREQ(text, "Stop");
    EXPECT_FALSE(IsWindowVisible(window)) << "hidden until shown";
    MacShowWindow(dialog);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetTopWindow(nullptr), window) << "in front of all windows";
    DisposeDialog(dialog);
    // The native handle was fetched before the disposal, so it can still be asked about after the
    // dialog is gone.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsDialog(dialog));
    EXPECT_EQ(GetNewDialog(999, nullptr, kInFrontOfAllWindows), nullptr);
}

TEST_F(Dialogs, TheOperationNamesAreStringList1001) {
    unsigned char name[256];
    GetIndString(name, kOperationNamesListId, 12);
    // Toolbox strings carry their length in the first byte, so the text is the name[0] bytes from
    // name + 1 and no terminating zero is relied on.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Exporting movie");
    GetIndString(name, kOperationNamesListId, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Pasting");
    GetIndString(name, kOperationNamesListId, 13);
    // The buffer still holds "Pasting" from the call before, so an index without a name has to
    // write a zero length over the 7.
    EXPECT_EQ(name[0], 0);
}

TEST_F(Dialogs, ControlsTextAndUserItemsShowInTheWindow) {
    DialogPtr dialog = GetNewDialog(kProgressDialogId, nullptr, kInFrontOfAllWindows);
    ASSERT_NE(dialog, nullptr);
    HWND window = static_cast<HWND>(GetDialogNativeWindow(dialog));
    ControlHandle bar = nullptr;
    ASSERT_EQ(GetDialogItemAsControl(dialog, kProgressBarItem, &bar), noErr);
    SetControlMinimum(bar, 0);
    SetControlMaximum(bar, 5000);
    SetControlValue(bar, 1250);
    ControlLook look;
    // Reads the values back from the native child window, which shows that setting them on the
    // control handle reaches what is displayed.
    ASSERT_TRUE(GetControlLook(GetDlgItem(window, kProgressBarItem), &look));
    EXPECT_EQ(look.high, 5000);
    EXPECT_EQ(look.position, 1250);
    SetControlValue(bar, 9000);
    EXPECT_EQ(GetControlValue(bar), 5000) << "kept within the range";

    std::int16_t kind;
    Handle text = nullptr;
    Rect box;
    GetDialogItem(dialog, kProgressOperationItem, &kind, &text, &box);
    // The leading \x07 is the length byte for the seven letters. The escape ends there because P
    // is not a hex digit.
    SetDialogItemText(text, reinterpret_cast<const unsigned char*>("\x07Pasting"));
    unsigned char back[256];
    GetDialogItemText(text, back);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back + 1), back[0]), "Pasting");

    // Static, so that the lambda below needs no capture and can become a plain procedure pointer.
    // It is set to zero separately because a static keeps its value when the test is repeated in
    // one process.
    static int drawn = 0;
    drawn = 0;
    Handle none = nullptr;
    GetDialogItem(dialog, kProgressPictureItem, &kind, &none, &box);
    EXPECT_EQ(none, nullptr) << "a user item draws nothing until given a procedure";
    SetDialogItem(dialog, kProgressPictureItem, kind,
                  UserItemHandle([](DialogPtr d, std::int16_t item) {
                      std::int16_t k;
                      Handle h;
                      Rect b;
                      // The procedure is told only the dialog and the item number, so it looks up
                      // its own box before painting.
                      GetDialogItem(d, item, &k, &h, &b);
                      PaintRect(&b);
                      ++drawn;
                  }),
                  &box);
    MacShowWindow(dialog);
    DrawDialog(dialog);
    // Only a lower bound, since showing the window may draw the item as well as DrawDialog. The
    // exact count is checked further down, after a reset and a single invalidation.
    EXPECT_GE(drawn, 1);
    const QImage* surface = WindowSurface(window);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->pixel(box.left + 2, box.top + 2), qRgb(0, 0, 0));
    drawn = 0;
    InvalidateRect(window, nullptr, TRUE);
    PumpMessages();
    EXPECT_EQ(drawn, 1) << "painting the dialog draws its user items";
    DisposeDialog(dialog);
}

struct Hit {
    std::int16_t item = 0;
    std::uint16_t what = 0;
};
// The callback has no parameter for a test's own data, so it leaves its results in these globals.
// They outlive a test, which is why the count is cleared before the first click.
Hit lastHit;
int hits = 0;
std::int16_t RecordHit(EventRecord* event, DialogPtr, std::int16_t item) {
    lastHit = Hit{item, event->what};
    ++hits;
    return 1;
}

TEST_F(Dialogs, TheModelessCallbackHearsOfHitsThroughTheDialogsOwnHandling) {
    DialogPtr dialog = GetNewDialog(kProgressDialogId, nullptr, kInFrontOfAllWindows);
    ASSERT_NE(dialog, nullptr);
    HWND window = static_cast<HWND>(GetDialogNativeWindow(dialog));
    // Names Stop as the cancel item, which is what lets Escape reach it later in the test.
    ASSERT_EQ(SetDialogCancelItem(dialog, kProgressStopItem), noErr);
    SetModelessDialogCallbackProc(dialog, RecordHit);
    MacShowWindow(dialog);
    // Handles what showing the dialog queued before the count is cleared, so that only the click
    // below is counted.
    PumpMessages();
    hits = 0;
    ControlHandle stop = nullptr;
    ASSERT_EQ(GetDialogItemAsControl(dialog, kProgressStopItem, &stop), noErr);
    Rect box;
    GetControlBounds(stop, &box);
    InjectMouseClick(CenterOnScreen(dialog, box));
    PumpMessages();
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(lastHit.item, kProgressStopItem);

    // Escape, through the dialog manager's keys, hits the cancel item.
    SetFocus(window);
    InjectKeyStroke(VK_ESCAPE);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The dialog gets each message first. One it has handled must not be dispatched again, or
        // the key could act twice.
        if (!IsDialogMessageA(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(lastHit.item, kProgressStopItem);
    // The item is the same as for the click, so the event kind is what shows that this hit came
    // from the key.
    EXPECT_EQ(lastHit.what, keyDown);
    DisposeDialog(dialog);
}

TEST_F(Dialogs, TrackingAPressAnswersWhetherItEndedInsideTheButton) {
    DialogPtr dialog = GetNewDialog(kProgressDialogId, nullptr, kInFrontOfAllWindows);
    ASSERT_NE(dialog, nullptr);
    MacShowWindow(dialog);
    PumpMessages();
    // GlobalToLocal converts by the current port, so the dialog has to be that port before any
    // event position is turned into its coordinates.
    SetPort(dialog);
    ControlHandle stop = nullptr;
    ASSERT_EQ(GetDialogItemAsControl(dialog, kProgressStopItem, &stop), noErr);
    Rect box;
    GetControlBounds(stop, &box);
    const POINT center = CenterOnScreen(dialog, box);

    InjectMouseClick(center);
    EventRecord event;
    // The mask takes only the press off the queue. The release injected with it stays behind for
    // TrackControl, which needs it to finish.
    ASSERT_TRUE(GetNextEvent(mDownMask, &event));
    Point where = event.where;
    GlobalToLocal(&where);
    EXPECT_EQ(TrackControl(stop, where, nullptr), kControlButtonPart);
    EXPECT_EQ(GetControlHilite(stop), kControlNoPart) << "the highlight goes with the release";

    InjectMouseButton(MouseButton::kLeft, true, center);
    // The press is on the button, but the pointer moves 200 right and 100 down before the release,
    // so tracking has to answer that no part was hit.
    InjectMouseMove(POINT{center.x + 200, center.y + 100});
    InjectMouseButton(MouseButton::kLeft, false, POINT{center.x + 200, center.y + 100});
    ASSERT_TRUE(GetNextEvent(mDownMask, &event));
    where = event.where;
    GlobalToLocal(&where);
    EXPECT_EQ(TrackControl(stop, where, nullptr), kControlNoPart) << "released outside";

    HiliteControl(stop, kControlButtonPart);
    ControlLook look;
    GetControlLook(static_cast<HWND>(GetControlWindow(stop)), &look);
    EXPECT_TRUE(look.pressed);
    HiliteControl(stop, kControlNoPart);
    DisposeDialog(dialog);
    // The handle outlives its dialog here: tracking a control that is gone must answer no part
    // instead of waiting for a release.
    EXPECT_EQ(TrackControl(stop, where, nullptr), kControlNoPart) << "a disposed control";
}

}  // namespace
