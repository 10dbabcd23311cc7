// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/toolbox/dialogs.h"

#include <map>
#include <memory>

#include "quicktime/base/four_char_code.h"
#include "quicktime/events/event_polling.h"
#include "quicktime/events/native_events.h"
#include "quicktime/resources/resource_files.h"
#include "quicktime/toolbox/ticks.h"
#include "win/dialog_api.h"
#include "win/gdi_api.h"
#include "win/message_api.h"
#include "win/resource_registry.h"
#include "win/system_api.h"
#include "win/window_api.h"

namespace {

// Builds dialogs from stored templates as native dialog windows and keeps, per dialog port, the
// state the dialog calls work on. GetNewDialog reads the template, has the window layer create the
// window, then makes a control record for each item that has a window; user items have a drawing
// procedure instead. Native messages arrive in EngineDialogProc, which finds the state by port,
// reports hits to the dialog's callback and draws user items after a paint. A callback or drawing
// procedure may dispose of the dialog, so no state is used after one runs without a fresh lookup.
struct DialogItem {
    DialogItemDescription description;
    HWND window = nullptr;  // the control of a button, progress control or text
    ControlHandle control = nullptr;
    UserItemProcPtr draw = nullptr;
};

struct DialogState {
    HWND window = nullptr;
    std::vector<DialogItem> items;
    std::int16_t defaultItem = 0;
    std::int16_t cancelItem = 0;
    ModelessDialogCallbackProcPtr callback = nullptr;
};

std::map<DialogPtr, std::unique_ptr<DialogState>>& Dialogs() {
    static std::map<DialogPtr, std::unique_ptr<DialogState>> dialogs;
    return dialogs;
}

// Null, unknown and disposed ports give null without being dereferenced, and so does a dialog
// whose window is gone. GetNewDialog adds the state last, so messages sent while the window is
// being created find nothing here either.
DialogState* StateOf(DialogPtr dialog) {
    auto found = Dialogs().find(dialog);
    return found != Dialogs().end() && IsWindow(found->second->window) ? found->second.get()
                                                                       : nullptr;
}

DialogState* StateOfWindow(HWND window) { return StateOf(GetNativeWindowPort(window)); }

// Item numbers count from 1, so item 1 is items[0]; 0, negative numbers and numbers past the end
// give null. A null state is accepted, which lets callers pass StateOf's answer straight in.
DialogItem* ItemOf(DialogState* state, std::int16_t item) {
    if (state == nullptr || item < 1 || item > static_cast<int>(state->items.size()))
        return nullptr;
    return &state->items[static_cast<std::size_t>(item - 1)];
}

int KindWithoutFlags(const DialogItemDescription& item) { return item.kind & ~itemDisable; }

// The module under which the engine's dialogs are made: the window layer's
// dialog manager builds a dialog from a registered template, and ours are
// made from the engine's resource files instead.
char moduleMarker;
HINSTANCE EngineDialogModule() { return reinterpret_cast<HINSTANCE>(&moduleMarker); }
ResourceModule& EngineDialogResources() {
    static ResourceModule module;
    return module;
}

void DrawUserItems(DialogPtr dialog, DialogState& state) {
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(dialog);
    for (std::size_t i = 0; i < state.items.size(); ++i) {
        if (state.items[i].draw == nullptr) continue;
        state.items[i].draw(dialog, static_cast<std::int16_t>(i + 1));
        if (StateOf(dialog) != &state) break;  // the procedure disposed of the dialog
    }
    SetPort(saved);
}

// An item below 1 stands for none and is not reported. The callback comes last, because it may
// dispose of the dialog and free `state`.
void ReportHit(HWND window, std::int16_t item, bool byKey) {
    DialogPtr dialog = GetNativeWindowPort(window);
    DialogState* state = StateOf(dialog);
    if (state == nullptr || item < 1 || state->callback == nullptr) return;
    EventRecord event;
    const DWORD pos = GetMessagePos();
    event.what = byKey ? keyDown : mouseUp;
    event.when = TickCount();
    event.where =
        Point{static_cast<std::int16_t>(HIWORD(pos)), static_cast<std::int16_t>(LOWORD(pos))};
    event.modifiers = CurrentEventModifiers();
    state->callback(&event, dialog, item);
}

INT_PTR EngineDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return FALSE;
        case WM_COMMAND: {
            DialogState* state = StateOfWindow(window);
            if (state == nullptr) return FALSE;
            const int id = LOWORD(wParam);
            // Escape comes from the dialog manager as IDCANCEL, whatever item
            // has that number; Return as a click on the default button.
            const bool escape = GetKeyState(VK_ESCAPE) < 0;
            const bool byKey = escape || GetKeyState(VK_RETURN) < 0;
            const DialogItem* sender = ItemOf(state, static_cast<std::int16_t>(id));
            const bool fromButton = sender != nullptr && sender->window != nullptr &&
                                    sender->window == reinterpret_cast<HWND>(lParam) &&
                                    KindWithoutFlags(sender->description) == ctrlItem + btnCtrl;
            // IDOK is 1 and IDCANCEL is 2, the same numbers as items 1 and 2, so the id alone does
            // not tell them apart. A click on button 2 arrives with that button's window in lParam
            // and is reported as item 2; with Escape down, or when no button sent it, id 2 is
            // reported as the cancel item.
            if (id == IDCANCEL && (escape || !fromButton)) {
                ReportHit(window, state->cancelItem, true);
            } else if (fromButton) {
                ReportHit(window, static_cast<std::int16_t>(id), byKey);
            } else if (id == IDOK) {
                ReportHit(window, state->defaultItem, true);
            }
            return TRUE;
        }
        case WM_PAINT: {
            // The empty pair clears the update region; without it the window would keep getting
            // WM_PAINT. User items are drawn after it, so their drawing is not clipped to the part
            // that was invalid.
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            DialogPtr dialog = GetNativeWindowPort(window);
            if (DialogState* state = StateOf(dialog)) DrawUserItems(dialog, *state);
            return TRUE;
        }
        case WM_DESTROY: {
            // Destroyed from outside (the layer going down): the handles die too.
            DialogPtr dialog = GetNativeWindowPort(window);
            // DisposeDialog removes the entry before it destroys the window, so on that path
            // nothing is found and nothing is freed twice.
            auto found = Dialogs().find(dialog);
            if (found == Dialogs().end()) return FALSE;
            for (DialogItem& item : found->second->items) DisposeControlRecord(item.control);
            Dialogs().erase(found);
            DestroyPortAssociation(dialog);
            return FALSE;
        }
        default:
            return FALSE;
    }
}

// Items get no position here, since template coordinates are dialog units that scale with the
// font; GetNewDialog places them in pixels. WS_VISIBLE is left out for the dialog itself, so it
// stays hidden until it is shown.
DialogTemplate WindowTemplateFor(const DialogDescription& description) {
    DialogTemplate made;
    made.style = WS_POPUP | WS_CAPTION | DS_SETFONT | DS_ABSALIGN;
    made.caption = description.title;
    made.fontName = "MS Sans Serif";
    made.pointSize = 8;
    WORD id = 1;
    for (const DialogItemDescription& item : description.items) {
        DialogItemTemplate control;
        // The id advances for user items too, so it equals the item number. A button, a user item
        // and a text take ids 1, 2 and 3, and only 1 and 3 become windows.
        control.id = id++;
        control.text = item.text;
        control.style = WS_CHILD | WS_VISIBLE;
        switch (item.kind & ~itemDisable) {
            case ctrlItem + btnCtrl:
                control.className = kButtonClass;
                control.style |= BS_PUSHBUTTON | WS_TABSTOP;
                break;
            case ctrlItem + resCtrl:
                control.className = kProgressClass;
                break;
            case statText:
                control.className = kStaticClass;
                control.style |= SS_LEFT;
                break;
            default:
                continue;  // user items have no window
        }
        made.items.push_back(std::move(control));
    }
    return made;
}

void PlaceWindow(HWND window, const Rect& box) {
    SetWindowPos(window, nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

DialogPtr GetNewDialog(std::int16_t id, void* /*storage*/, WindowPtr behind) {
    Handle bytes = GetResource(FOUR_CC("DLOG"), id);
    if (!IsHandleValid(bytes)) return nullptr;
    const std::vector<std::uint8_t> stored(
        reinterpret_cast<const std::uint8_t*>(*bytes),
        reinterpret_cast<const std::uint8_t*>(*bytes) + GetHandleSize(bytes));
    const std::optional<DialogDescription> description = ReadDialogTemplate(stored);
    if (!description) return nullptr;

    // The "#number" form names a resource by its integer id. The mask gives the signed id its
    // unsigned 16-bit value: 128 becomes "#128" and -1 becomes "#65535".
    const std::string name = "#" + std::to_string(static_cast<unsigned>(id) & 0xFFFF);
    ResourceModule& module = EngineDialogResources();
    module.dialogs[ResourceName::FromArgument(name.c_str())] = WindowTemplateFor(*description);
    RegisterResourceModule(EngineDialogModule(), &module);
    HWND window =
        CreateDialogParamA(EngineDialogModule(), name.c_str(), nullptr, EngineDialogProc, 0);
    if (window == nullptr) return nullptr;
    DialogPtr dialog = CreatePortAssociation(window, nullptr, 0);
    if (dialog == nullptr) {
        DestroyWindow(window);
        return nullptr;
    }

    // The content area and the items at the template's exact pixels.
    const Rect& bounds = description->bounds;
    // AdjustWindowRectEx grows the rectangle outward, so left and top turn negative. With 3 pixel
    // side borders, a content left of 100 puts the window's left at 97 and makes it 6 wider, which
    // leaves the content where the template wants it.
    RECT outer{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)));
    SetWindowPos(window, behind == kInFrontOfAllWindows ? HWND_TOP : nullptr,
                 bounds.left + outer.left, bounds.top + outer.top, outer.right - outer.left,
                 outer.bottom - outer.top,
                 SWP_NOACTIVATE | (behind == kInFrontOfAllWindows ? 0 : SWP_NOZORDER));

    auto state = std::make_unique<DialogState>();
    state->window = window;
    for (std::size_t i = 0; i < description->items.size(); ++i) {
        DialogItem item;
        item.description = description->items[i];
        item.window = GetDlgItem(window, static_cast<int>(i + 1));
        if (item.window != nullptr) {
            PlaceWindow(item.window, item.description.box);
            item.control = NewControlForWindow(
                item.window, KindWithoutFlags(item.description) == ctrlItem + resCtrl);
        }
        state->items.push_back(item);
    }
    Dialogs()[dialog] = std::move(state);
    return dialog;
}

// The state leaves the map before anything is destroyed, so a message sent by DestroyWindow finds
// no dialog. A local keeps it alive because its window handle is needed to the end. A second call
// finds no entry and does nothing.
void DisposeDialog(DialogPtr dialog) {
    auto found = Dialogs().find(dialog);
    if (found == Dialogs().end()) return;
    std::unique_ptr<DialogState> state = std::move(found->second);
    Dialogs().erase(found);
    for (DialogItem& item : state->items) DisposeControlRecord(item.control);
    DestroyPortAssociation(dialog);
    if (IsWindow(state->window)) DestroyWindow(state->window);
}

bool IsDialog(DialogPtr dialog) { return StateOf(dialog) != nullptr; }

void* GetDialogNativeWindow(DialogPtr dialog) {
    DialogState* state = StateOf(dialog);
    return state != nullptr ? state->window : nullptr;
}

// A control item answers its control record as the handle, a user item its drawing procedure, the
// same value SetDialogItem takes. For a missing item the outputs are still written: 0, a null
// handle and an all-zero box.
void GetDialogItem(DialogPtr dialog, std::int16_t item, std::int16_t* kind, Handle* handle,
                   Rect* box) {
    DialogItem* found = ItemOf(StateOf(dialog), item);
    if (kind != nullptr) *kind = found != nullptr ? found->description.kind : 0;
    if (box != nullptr) *box = found != nullptr ? found->description.box : Rect{};
    if (handle == nullptr) return;
    if (found == nullptr) {
        *handle = nullptr;
    } else if (found->control != nullptr) {
        *handle = reinterpret_cast<Handle>(found->control);
    } else {
        *handle = UserItemHandle(found->draw);
    }
}

// An empty or null box leaves the item where it is. The handle is taken as a drawing procedure
// only for an item without a control, so handing back a control's handle from GetDialogItem
// changes nothing.
void SetDialogItem(DialogPtr dialog, std::int16_t item, std::int16_t /*kind*/, Handle handle,
                   const Rect* box) {
    DialogItem* found = ItemOf(StateOf(dialog), item);
    if (found == nullptr) return;
    if (box != nullptr && !EmptyRect(box)) {
        found->description.box = *box;
        if (found->window != nullptr) PlaceWindow(found->window, *box);
    }
    if (found->control == nullptr) found->draw = reinterpret_cast<UserItemProcPtr>(handle);
}

OSErr GetDialogItemAsControl(DialogPtr dialog, std::int16_t item, ControlHandle* control) {
    if (control == nullptr) return paramErr;
    DialogItem* found = ItemOf(StateOf(dialog), item);
    *control = found != nullptr ? found->control : nullptr;
    return *control != nullptr ? noErr : paramErr;
}

Handle UserItemHandle(UserItemProcPtr proc) { return reinterpret_cast<Handle>(proc); }

// Byte 0 of `text` is the length and the characters follow, so OK is 2, 'O', 'K'. The copy adds
// the ending zero that SetWindowTextA needs. A user item's handle is not a live control and is
// ignored.
void SetDialogItemText(Handle item, ConstStr255Param text) {
    auto control = reinterpret_cast<ControlHandle>(item);
    HWND window = static_cast<HWND>(GetControlWindow(control));
    if (window == nullptr || text == nullptr) return;
    const std::string words(reinterpret_cast<const char*>(text + 1), text[0]);
    SetWindowTextA(window, words.c_str());
}

// `text` must have room for 256 bytes: the length and up to 255 characters, the most
// GetWindowTextA puts in `words` beside its ending zero. A handle that is not a live control gives
// the empty text.
void GetDialogItemText(Handle item, unsigned char* text) {
    if (text == nullptr) return;
    text[0] = 0;
    HWND window = static_cast<HWND>(GetControlWindow(reinterpret_cast<ControlHandle>(item)));
    if (window == nullptr) return;
    char words[256] = {};
    const int length = GetWindowTextA(window, words, sizeof words);
    text[0] = static_cast<unsigned char>(std::clamp(length, 0, 255));
    std::copy(words, words + text[0], text + 1);
}

OSErr SetDialogCancelItem(DialogPtr dialog, std::int16_t item) {
    DialogState* state = StateOf(dialog);
    if (state == nullptr) return paramErr;
    state->cancelItem = item;
    return noErr;
}

void SetModelessDialogCallbackProc(DialogPtr dialog, ModelessDialogCallbackProcPtr callback) {
    if (DialogState* state = StateOf(dialog)) state->callback = callback;
}

void MacShowWindow(WindowPtr window) {
    HWND native = static_cast<HWND>(GetPortNativeWindow(window));
    if (native == nullptr) return;
    ShowWindow(native, SW_SHOWNOACTIVATE);
    SetWindowPos(native, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void DrawDialog(DialogPtr dialog) {
    DialogState* state = StateOf(dialog);
    if (state == nullptr) return;
    RedrawWindow(state->window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // RDW_UPDATENOW paints before RedrawWindow returns, and a drawing procedure run by that paint
    // may dispose of the dialog, so `state` is checked again before use.
    if (StateOf(dialog) == state) DrawUserItems(dialog, *state);
}
