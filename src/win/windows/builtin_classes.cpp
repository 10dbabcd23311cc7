// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/windows/builtin_classes.h"

#include "win/dialog_api.h"
#include "win/message_api.h"
#include "win/system_api.h"

// Registers the layer's own window classes, pairing each class name with its procedure, styles,
// extra bytes, background and cursor.
ATOM RegisterBuiltInClass(const char* name, WNDPROC proc, UINT style, int windowExtra,
                          HBRUSH background, LPCSTR cursor);

namespace {

// A class background may be a system colour index plus one in place of a real brush handle. The
// added one keeps colour index 0 from turning into a null handle, which means no background.
HBRUSH SystemBrush(int index) {
    return reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(index + 1));
}

}  // namespace

void RegisterBuiltInClasses() {
    RegisterBuiltInClass(kMdiClientClass, MdiClientProc, 0, 0, SystemBrush(COLOR_APPWORKSPACE),
                         IDC_ARROW);
    RegisterBuiltInClass(kDialogClass, DefDlgProcA, CS_DBLCLKS, DLGWINDOWEXTRA, nullptr, IDC_ARROW);
    RegisterBuiltInClass(kStaticClass, StaticControlProc, 0, 0, nullptr, IDC_ARROW);
    RegisterBuiltInClass(kButtonClass, ButtonControlProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0,
                         nullptr, IDC_ARROW);
    RegisterBuiltInClass(kProgressClass, ProgressBarProc, CS_HREDRAW | CS_VREDRAW, 0, nullptr,
                         IDC_ARROW);
}
