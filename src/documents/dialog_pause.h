// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "win/win_types.h"

// The active movie window's controller is deactivated while a file dialog
// is up, so that it takes none of the person's keys meant for the dialog,
// and activated again when the dialog is gone, if its window is still the
// active one: the dialog's closing brings no activation of its own, and
// without this the movie would not answer its keys after a cancelled
// dialog.
class ControllerPausedForDialog {
  public:
    ControllerPausedForDialog();
    ~ControllerPausedForDialog();
    ControllerPausedForDialog(const ControllerPausedForDialog&) = delete;
    ControllerPausedForDialog& operator=(const ControllerPausedForDialog&) = delete;

  private:
    HWND window_ = nullptr;
};
