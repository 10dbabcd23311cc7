// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/progress_window.h"

#include <string>
#include <utility>

#include "export/time_remaining.h"
#include "quicktime/events/event_polling.h"
#include "quicktime/resources/resource_files.h"
#include "quicktime/toolbox/controls.h"
#include "quicktime/toolbox/fixed_math.h"
#include "quicktime/toolbox/pictures.h"
#include "quicktime/toolbox/ticks.h"
#include "resources/progress_window_resources.h"
#include "shell/shell_values.h"
#include "win/gdi_api.h"

// Shows a progress window driven by open, update and close messages, which movies and still images
// both feed through ProgressWindowProc. The file's variables hold the window, its bar, its start
// time, a stop flag and what was last drawn; open prepares them and updates compare against them.
// A stop arrives in two ways: an update polls the mouse and keyboard itself, and the dialog
// callback sets the flag for the next update to read. The picture procedure is read when a window
// opens, so a later change reaches only the next window.
UserItemProcPtr pictureItemProcRef = nullptr;

namespace {

// The bar counts in steps of 1/5000: a fraction of 0x8000, one half, gives 2500. It must stay
// within 32767, the largest whole number a 16.16 value holds.
constexpr std::int32_t kProgressRange = 5000;
// Operations 1 to 12 index the name list directly. ImageProgressProc passes 0, which falls outside
// and keeps the template's words.
constexpr std::int16_t kFirstNamedOperation = 1;
constexpr std::int16_t kLastNamedOperation = 12;
// A tick is about 1/60 second, so the flash lasts roughly 0.13 second.
constexpr std::uint32_t kStopFlashTicks = 8;

DialogPtr progressDialog = nullptr;
ControlHandle progressControl = nullptr;
std::uint32_t progressStartTicks = 0;
// Once set, updates keep answering userCanceledErr until a new window has opened.
std::uint8_t progressCancelRequested = 0;

// What the window shows now, so an update redraws only what changed.
struct Shown {
    // -1 is a value no fraction from 0 to 1 produces, so the first update draws the bar and the
    // picture even at 0.
    std::int32_t barValue = -1;
    std::int32_t erasedRows = -1;
    std::string timeText;
    // An empty timeText could pass for a line already drawn; this flag makes the first update draw
    // it regardless.
    bool timeDrawn = false;
};
Shown shown;

MovieRect ItemBox(DialogPtr dialog, std::int16_t item) {
    std::int16_t kind = 0;
    Handle handle = nullptr;
    MovieRect box;
    GetDialogItem(dialog, item, &kind, &handle, &box);
    return box;
}

// The fraction of a whole number of units, rounded as 16.16 products are.
std::int32_t FractionOf(Fixed fraction, std::int32_t units) {
    // With 60 units, a fraction of 0x4000 (a quarter) gives 15.
    return static_cast<std::int32_t>(Fix2Long(FixMul(fraction, Long2Fix(units))));
}

void OpenProgressWindow(std::int16_t operation) {
    // The state holds one window: an open left behind by an operation that
    // never closed gives way to the new one.
    if (progressDialog != nullptr) DisposeDialog(progressDialog);
    // The old control went with its dialog, so the pointer is dropped before the early return
    // below can leave it behind.
    progressControl = nullptr;
    progressDialog = GetNewDialog(kProgressDialogId, nullptr, kInFrontOfAllWindows);
    if (progressDialog == nullptr) return;
    // ProgressWindowProc selects the port only for a window that already existed, so the new one
    // is selected here; the caller's port is put back there.
    SetGWorld(progressDialog, GetMainDevice());
    // Escape through the window's own handling hits Stop.
    (void)SetDialogCancelItem(progressDialog, kProgressStopItem);

    if (GetDialogItemAsControl(progressDialog, kProgressBarItem, &progressControl) == noErr) {
        SetControlMinimum(progressControl, 0);
        SetControlMaximum(progressControl, kProgressRange);
    } else {
        // The window works without its bar: RedrawProgress skips a null control.
        progressControl = nullptr;
    }
    if (operation >= kFirstNamedOperation && operation <= kLastNamedOperation) {
        // Room for the count byte and 255 characters, the longest counted string.
        unsigned char name[256];
        GetIndString(name, kOperationNamesListId, operation);
        std::int16_t kind = 0;
        Handle text = nullptr;
        MovieRect box;
        GetDialogItem(progressDialog, kProgressOperationItem, &kind, &text, &box);
        // Without the list's entry the template's words stay.
        if (name[0] != 0) SetDialogItemText(text, name);
    }
    std::int16_t kind = 0;
    Handle handle = nullptr;
    MovieRect pictureBox;
    // SetDialogItem replaces kind, handle and box together, so the present kind and box are read
    // first and handed back unchanged.
    GetDialogItem(progressDialog, kProgressPictureItem, &kind, &handle, &pictureBox);
    SetDialogItem(progressDialog, kProgressPictureItem, kind, UserItemHandle(pictureItemProcRef),
                  &pictureBox);

    MacShowWindow(progressDialog);
    DrawProgressPicture(progressDialog, kProgressPictureItem);
    DrawDialog(progressDialog);
    progressStartTicks = TickCount();
    // Updates have drawn nothing in this window yet; the record of the previous one would make
    // them skip parts.
    shown = Shown{};
    SetModelessDialogCallbackProc(progressDialog, ProgressDialogCallback);
    // A stop meant for an earlier operation must not end this one.
    progressCancelRequested = 0;
}

// No message loop runs while the operation works: a control whose look
// changed is painted at once.
void ShowControlNow(ControlHandle control) {
    UpdateWindow(static_cast<HWND>(GetControlWindow(control)));
}

// A press that ends on Stop.
bool StopPressed(ControlHandle stop) {
    EventRecord event;
    if (!GetNextEvent(mDownMask, &event)) return false;
    Point where = event.where;
    // The event gives screen coordinates, while TrackControl expects those of the window, which is
    // the current port during an update.
    GlobalToLocal(&where);
    // Tracking lasts until the button is released, and the operation waits meanwhile. A press
    // dragged off Stop before release gives kControlNoPart and stops nothing.
    return TrackControl(stop, where, nullptr) != kControlNoPart;
}

// Escape or Ctrl+period: Stop flashes.
bool StopKeyed(ControlHandle stop) {
    EventRecord event;
    if (!GetNextEvent(keyDownMask, &event)) return false;
    const bool commandPeriod = IsCmdChar(&event, '.');
    // The character is only the low part of the message; the key code above it would spoil the
    // comparison.
    const bool escape = (event.message & charCodeMask) == kEscapeCharCode;
    if (!commandPeriod && !escape) return false;
    HiliteControl(stop, kControlButtonPart);
    ShowControlNow(stop);
    Delay(kStopFlashTicks, nullptr);
    HiliteControl(stop, kControlNoPart);
    ShowControlNow(stop);
    return true;
}

// The control, the erased part of the picture and the time line, each
// only when it changed: updates come up to a few hundred times an
// operation.
void RedrawProgress(Fixed fraction) {
    const std::int32_t barValue = FractionOf(fraction, kProgressRange);
    if (progressControl != nullptr && barValue != shown.barValue) {
        SetControlValue(progressControl, barValue);
        ShowControlNow(progressControl);
        shown.barValue = barValue;
    }
    const MovieRect picture = ItemBox(progressDialog, kProgressPictureItem);
    const std::int32_t erased = FractionOf(fraction, picture.bottom - picture.top);
    if (erased != shown.erasedRows) {
        // The picture vanishes from the bottom up: in a box from 10 to 70 at one half, 30 rows are
        // gone and 40 to 70 is erased.
        const MovieRect gone{static_cast<std::int16_t>(picture.bottom - erased), picture.left,
                             picture.bottom, picture.right};
        EraseRect(&gone);
        shown.erasedRows = erased;
    }
    const std::uint32_t elapsed = TickCount() - progressStartTicks;
    std::string timeText = TimeRemainingText(fraction, elapsed);
    // The text is compared rather than the elapsed ticks, which change far more often than the
    // words do.
    if (!shown.timeDrawn || timeText != shown.timeText) {
        DrawTimeRemaining(ItemBox(progressDialog, kProgressTimeItem), fraction, elapsed);
        shown.timeText = std::move(timeText);
        shown.timeDrawn = true;
    }
}

OSErr UpdateProgressWindow(Fixed fraction) {
    // A Stop hit noted by the callback ends the operation here, before any polling or drawing.
    if (progressCancelRequested != 0) return userCanceledErr;
    if (progressDialog == nullptr) return noErr;
    OSErr result = noErr;
    ControlHandle stop = nullptr;
    if (GetDialogItemAsControl(progressDialog, kProgressStopItem, &stop) == noErr) {
        if (StopPressed(stop)) result = userCanceledErr;
        if (StopKeyed(stop)) result = userCanceledErr;
    }
    // A fraction outside 0 to 1 draws nothing, but the checks for Stop above have still run.
    if (fraction >= 0 && fraction <= fixed1) RedrawProgress(fraction);
    return result;
}

void CloseProgressWindow() {
    if (progressDialog != nullptr) DisposeDialog(progressDialog);
    progressDialog = nullptr;
    progressControl = nullptr;
    progressStartTicks = 0;
}

}  // namespace

OSErr ProgressWindowProc(Movie /*movie*/, std::int16_t message, std::int16_t operation,
                         Fixed fraction, long /*refCon*/) {
    // The operation may be drawing in a port of its own, so port and device are restored after
    // whichever message was handled.
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    GetGWorld(&savedPort, &savedDevice);
    if (progressDialog != nullptr) SetGWorld(progressDialog, GetMainDevice());
    OSErr result = noErr;
    switch (message) {
        case movieProgressOpen:
            OpenProgressWindow(operation);
            break;
        case movieProgressUpdatePercent:
            result = UpdateProgressWindow(fraction);
            break;
        case movieProgressClose:
            CloseProgressWindow();
            break;
        default:
            break;
    }
    SetGWorld(savedPort, savedDevice);
    return result;
}

OSErr ImageProgressProc(std::int16_t message, Fixed fraction, long refCon) {
    return ProgressWindowProc(nullptr, message, 0, fraction, refCon);
}

void DrawProgressPicture(DialogPtr dialog, std::int16_t item) {
    if (item != kProgressPictureItem) return;
    SetPort(dialog);
    const std::int16_t savedResFile = CurResFile();
    // Resources are looked up from the current file, so the program's own is made current for
    // GetPicture and the former one put back afterwards.
    UseResFile(appResFile);
    if (PicHandle picture = GetPicture(kProgressPictureId)) {
        MovieRect box = ItemBox(dialog, kProgressPictureItem);
        DrawPicture(picture, &box);
        // The negative inset grows the box by a pixel on each side. The frame thus lies outside
        // the area RedrawProgress erases and stays while the picture goes.
        InsetRect(&box, -1, -1);
        FrameRect(&box);
        ReleaseResource(picture);
    }
    UseResFile(savedResFile);
}

std::int16_t ProgressDialogCallback(EventRecord* /*event*/, DialogPtr /*dialog*/,
                                    std::int16_t itemHit) {
    // The hit is only noted here; UpdateProgressWindow turns it into the answer that stops the
    // operation.
    if (itemHit == kProgressStopItem) progressCancelRequested = 1;
    return 1;
}

DialogPtr ProgressDialog() { return progressDialog; }
