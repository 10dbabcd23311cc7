// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/dialog_window.h"

#include <map>

#include "win/message_crackers.h"
#include "win/system_api.h"
#include "win/window_api.h"

// The dialog class: the object behind a dialog window is found through the
// window's DWLP_USER slot, set before the first message that needs it.

namespace {

// The object being created, for the messages that come before
// WM_INITDIALOG has stored it in the window.
DialogWindow* creating = nullptr;

}  // namespace

// The end of each chain that leads here: no entries and no base, which stops the walk in
// HandleMessage.
const DialogMessageMap DialogWindow::baseMessageMap = {nullptr, nullptr, 0};

// Saving copies from the control to `value`, otherwise the other way. A missing control leaves
// `value` as it was.
void ExchangeText(DataExchange& exchange, int id, std::string& value) {
    HWND control = ::GetDlgItem(exchange.dialog(), id);
    if (!control) return;
    if (exchange.saveAndValidate()) {
        int length = GetWindowTextLengthA(control);
        // Room for the terminator that GetWindowTextA writes, cut off again by the resize: "abc"
        // needs 4 bytes and ends with 3.
        std::string text(static_cast<size_t>(length) + 1, '\0');
        int copied = GetWindowTextA(control, text.data(), length + 1);
        text.resize(static_cast<size_t>(copied));
        value = text;
    } else {
        SetWindowTextA(control, value.c_str());
    }
}

DialogWindow::DialogWindow(UINT templateId, HWND parent)
    : templateId_(templateId), parent_(parent) {}

DialogWindow::~DialogWindow() {
    if (HWND window = GetSafeHwnd()) {
        // Unlinked first, so that the messages of the destruction do not reach an object that is
        // already being destroyed.
        SetWindowLongPtrA(window, DWLP_USER, 0);
        ::DestroyWindow(window);
    }
}

bool DialogWindow::Create(HINSTANCE instance) {
    if (GetSafeHwnd()) return false;
    creating = this;
    HWND window = CreateDialogParamA(instance ? instance : GetModuleHandleA(nullptr),
                                     MAKEINTRESOURCEA(static_cast<WORD>(templateId_)), parent_,
                                     DialogProcedure, reinterpret_cast<LPARAM>(this));
    // DialogProcedure normally takes the pointer itself; this clears it when no message came, for
    // instance because the template was not found.
    creating = nullptr;
    window_ = window;
    return window != nullptr;
}

INT_PTR DialogWindow::DoModal(HINSTANCE instance) {
    if (GetSafeHwnd()) return -1;
    creating = this;
    INT_PTR result = DialogBoxParamA(instance ? instance : GetModuleHandleA(nullptr),
                                     MAKEINTRESOURCEA(static_cast<WORD>(templateId_)), parent_,
                                     DialogProcedure, reinterpret_cast<LPARAM>(this));
    creating = nullptr;
    window_ = nullptr;
    return result;
}

bool DialogWindow::DestroyWindow() {
    HWND window = GetSafeHwnd();
    // Cleared by hand, because with the slot emptied below WM_NCDESTROY no longer finds the object
    // to do it.
    window_ = nullptr;
    if (!window) return false;
    SetWindowLongPtrA(window, DWLP_USER, 0);
    return ::DestroyWindow(window) != FALSE;
}

// A handle whose window is gone counts as no window, so a stale window_ is not passed on.
HWND DialogWindow::GetSafeHwnd() const { return IsWindow(window_) ? window_ : nullptr; }

HWND DialogWindow::GetDlgItem(int id) const { return ::GetDlgItem(GetSafeHwnd(), id); }

bool DialogWindow::UpdateData(bool saveAndValidate) {
    HWND window = GetSafeHwnd();
    if (!window) return false;
    DataExchange exchange(window, saveAndValidate);
    DoDataExchange(exchange);
    return true;
}

void DialogWindow::SetWindowText(const char* text) {
    if (HWND window = GetSafeHwnd()) SetWindowTextA(window, text);
}

bool DialogWindow::ShowWindow(int command) {
    HWND window = GetSafeHwnd();
    return window && ::ShowWindow(window, command) != FALSE;
}

void DialogWindow::EndDialog(INT_PTR result) {
    if (HWND window = GetSafeHwnd()) ::EndDialog(window, result);
}

void DialogWindow::DoDataExchange(DataExchange&) {}

const DialogMessageMap* DialogWindow::GetMessageMap() const { return &baseMessageMap; }

BOOL DialogWindow::OnInitDialog() {
    // Filling the controls validates nothing; the window is there.
    (void)UpdateData(false);
    return TRUE;
}

INT_PTR DialogWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    for (const DialogMessageMap* map = GetMessageMap(); map; map = map->base) {
        for (int i = 0; i < map->count; ++i) {
            const DialogMessageEntry& entry = map->entries[i];
            if (entry.message != message) continue;
            if (message == WM_COMMAND && entry.commandId && entry.commandId != CommandIdOf(wParam))
                continue;
            return (this->*entry.handler)(wParam, lParam);
        }
    }
    if (message == WM_INITDIALOG) return OnInitDialog();
    return FALSE;
}

INT_PTR DialogWindow::DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* object = reinterpret_cast<DialogWindow*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (!object && creating) {
        // Taken once: a modal dialog's loop runs long after its first message,
        // and a message to another dialog whose object has let go of it (its
        // DWLP_USER cleared before it is destroyed) must not bind this object
        // to that window.
        object = creating;
        creating = nullptr;
        object->window_ = dialog;
        SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(object));
    }
    if (!object) return FALSE;
    // The window's last message: the object may outlive it, so it forgets the handle here.
    if (message == WM_NCDESTROY) {
        object->window_ = nullptr;
        return FALSE;
    }
    return object->HandleMessage(message, wParam, lParam);
}
