// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quicktime/events/event_record.h"
#include "quicktime/memory/handles.h"
#include "quicktime/toolbox/controls.h"
#include "quicktime/toolbox/dialog_template.h"
#include "quicktime/toolbox/quickdraw.h"

// Modeless dialogs from the engine's dialog templates ('DLOG' resources of
// the current resource file chain), built on the window layer's dialogs
// and controls: push buttons and progress controls are the layer's
// controls, static text is a static control, user items are areas of the
// dialog's own port drawn by a procedure of the program. A dialog is its
// window's port: SetPort(dialog) draws into it.
using DialogPtr = GrafPtr;

// Draws user item `item` of `dialog` (the dialog is the current port).
using UserItemProcPtr = void (*)(DialogPtr dialog, std::int16_t item);
// Told of each item the person hit through the dialog's own event handling
// (a click on a button, Return for the default item, Escape for the cancel
// item), with the event that did it. Its result is not used.
using ModelessDialogCallbackProcPtr = std::int16_t (*)(EventRecord* event, DialogPtr dialog,
                                                       std::int16_t itemHit);

// `behind` -1: in front of all windows.
inline WindowPtr const kInFrontOfAllWindows = reinterpret_cast<WindowPtr>(-1);

// A hidden dialog from template `id`; null when the template is missing or
// damaged or the window cannot be made. `storage` is unused.
DialogPtr GetNewDialog(std::int16_t id, void* storage, WindowPtr behind);
// Destroys the dialog's window; its controls' handles become invalid.
void DisposeDialog(DialogPtr dialog);
bool IsDialog(DialogPtr dialog);
// The window layer's window of the dialog.
void* GetDialogNativeWindow(DialogPtr dialog);

// Item `item` (from 1): its kind, its handle (a ControlHandle for buttons,
// progress controls and static text; a user item's drawing procedure,
// null at first) and its box. Unknown items answer kind 0, null and an
// empty box.
void GetDialogItem(DialogPtr dialog, std::int16_t item, std::int16_t* kind, Handle* handle,
                   Rect* box);
// Sets the item's box (its control moves) and, for a user item, its drawing
// procedure (the handle, as GetDialogItem gives it); the kind stays.
void SetDialogItem(DialogPtr dialog, std::int16_t item, std::int16_t kind, Handle handle,
                   const Rect* box);
// The control of item `item`; -50 for an item without one.
[[nodiscard]] OSErr GetDialogItemAsControl(DialogPtr dialog, std::int16_t item,
                                           ControlHandle* control);
// The drawing procedure of a user item as GetDialogItem's handle, and back.
Handle UserItemHandle(UserItemProcPtr proc);

// The text of a static text item or a button (its handle from
// GetDialogItem).
void SetDialogItemText(Handle item, ConstStr255Param text);
void GetDialogItemText(Handle item, unsigned char* text);

// The item that Escape hits.
[[nodiscard]] OSErr SetDialogCancelItem(DialogPtr dialog, std::int16_t item);

void SetModelessDialogCallbackProc(DialogPtr dialog, ModelessDialogCallbackProcPtr callback);

// Shows the dialog's window in front.
void MacShowWindow(WindowPtr window);
// Draws every item now: the controls, then the user items.
void DrawDialog(DialogPtr dialog);
