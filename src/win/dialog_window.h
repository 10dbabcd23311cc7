// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "win/dialog_api.h"
#include "win/win_types.h"

// The small dialog class a program's own dialogs derive from: a dialog
// made from a template, whose messages go through a message map that a
// derived class extends, and whose controls exchange values with members of
// the object (data exchange).

class DialogWindow;

// Data exchange between a dialog's controls and the object's members.
class DataExchange {
  public:
    DataExchange(HWND dialog, bool saveAndValidate)
        : dialog_(dialog), saveAndValidate_(saveAndValidate) {}
    HWND dialog() const { return dialog_; }
    // true: from the controls into the members; false: towards the controls.
    bool saveAndValidate() const { return saveAndValidate_; }

  private:
    HWND dialog_;
    bool saveAndValidate_;
};

// Binds control `id`'s text to `value`.
void ExchangeText(DataExchange& exchange, int id, std::string& value);

// One entry of a message map: a message (and for WM_COMMAND the command
// id, 0 for any) and the member that handles it. The handler answers what
// the dialog procedure answers (TRUE: handled).
struct DialogMessageEntry {
    UINT message = 0;
    UINT commandId = 0;
    INT_PTR (DialogWindow::*handler)(WPARAM wParam, LPARAM lParam) = nullptr;
};

// A class's table and the table of its base, looked up from the most
// derived class down to the dialog base.
struct DialogMessageMap {
    const DialogMessageMap* base = nullptr;
    const DialogMessageEntry* entries = nullptr;
    int count = 0;
};

class DialogWindow {
  public:
    // The dialog of template `templateId`, owned by `parent` (nullptr: none).
    explicit DialogWindow(UINT templateId, HWND parent = nullptr);
    virtual ~DialogWindow();
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    // Creates the modeless dialog window from the template of the program's
    // module (or `instance`). While it is created, WM_INITDIALOG runs
    // OnInitDialog, which pushes the members into the controls. false when
    // the window could not be made, or already exists.
    [[nodiscard]] bool Create(HINSTANCE instance = nullptr);
    // Runs the dialog modally; answers EndDialog's result, or -1.
    INT_PTR DoModal(HINSTANCE instance = nullptr);
    // Destroys the window if it exists; the object stays.
    bool DestroyWindow();

    HWND GetSafeHwnd() const;  // nullptr when the window does not exist (or is gone)
    HWND GetDlgItem(int id) const;
    // Data exchange: from the controls into the members (true), or towards
    // the controls (false). Answers whether it was done.
    [[nodiscard]] bool UpdateData(bool saveAndValidate = true);
    void SetWindowText(const char* text);
    bool ShowWindow(int command);
    void EndDialog(INT_PTR result);

    UINT templateId() const { return templateId_; }

  protected:
    virtual void DoDataExchange(DataExchange& exchange);
    virtual const DialogMessageMap* GetMessageMap() const;
    // WM_INITDIALOG: pushes the data to the controls; TRUE lets the dialog
    // manager set the focus.
    virtual BOOL OnInitDialog();

    static const DialogMessageMap baseMessageMap;

  private:
    static INT_PTR DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    UINT templateId_;
    HWND parent_;
    HWND window_ = nullptr;
};
