// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstring>

#include "win/desktop.h"
#include "win/dialog_api.h"
#include "win/dialogs/dialog_units.h"
#include "win/gdi_api.h"
#include "win/message_api.h"
#include "win/message_crackers.h"
#include "win/resource_registry.h"
#include "win/system_api.h"
#include "win/window_api.h"
#include "win/windows/window_internal.h"

// Dialogs: made from templates, the dialog manager's default processing and
// keys, and the modal loop.

namespace {

// The state hangs off the window and goes with it, so a pointer from here is good until a message
// is sent. Sending one can run program code that destroys the dialog, which is why callers look
// the state up again, or test IsWindow, after such calls. The answer is null for a handle that
// names no window and for a window without dialog state.
DialogState* StateOf(HWND dialog) {
    Window* window = LookUpWindow(dialog);
    return window ? window->dialog.get() : nullptr;
}

// The focus that WM_INITDIALOG's TRUE asked for while the dialog was
// hidden, given now; false when none was pending.
bool ApplyPendingFocus(HWND dialog) {
    DialogState* state = StateOf(dialog);
    if (!state || !IsWindow(state->focusOnShow)) return false;
    HWND focus = state->focusOnShow;
    // Cleared before SetFocus, whose messages can come back here or destroy the dialog. The focus
    // is thus given once, whether WM_ACTIVATE, ShowModal or CreateFromTemplate gets here first.
    state->focusOnShow = nullptr;
    SetFocus(focus);
    return true;
}

// Asks the control itself instead of comparing class names, so a program's own button class counts
// too if it answers WM_GETDLGCODE with one of the two flags.
bool IsPushButton(HWND control) {
    LRESULT code = SendMessageA(control, WM_GETDLGCODE, 0, 0);
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// Walks the direct children in list order, which CreateFromTemplate makes the template's order.
// Hidden and disabled controls are passed over.
HWND FirstTabStop(HWND dialog) {
    Window* window = LookUpWindow(dialog);
    if (!window) return nullptr;
    for (HWND child : window->children)
        if (Window* control = LookUpWindow(child); control && (control->style & WS_TABSTOP) &&
                                                   (control->style & WS_VISIBLE) &&
                                                   !(control->style & WS_DISABLED))
            return child;
    return nullptr;
}

// Searches circularly from the control after `from`. With children A, B, C and `from` C, start is
// 2 and the first candidate is (2 + 1) % 3 = 0, A. Backwards the list is C, B, A, so going back
// from A also wraps round, to C.
HWND NextTabStop(HWND dialog, HWND from, bool backwards) {
    Window* window = LookUpWindow(dialog);
    if (!window || window->children.empty()) return nullptr;
    std::vector<HWND> order = window->children;
    if (backwards) std::reverse(order.begin(), order.end());
    auto at = std::find(order.begin(), order.end(), from);
    // When `from` is not a direct child (no focus, or focus on the dialog), starting at the last
    // index makes the first step land on index 0: the first child, or the last one when going
    // backwards.
    size_t start = at == order.end() ? order.size() - 1 : static_cast<size_t>(at - order.begin());
    // The count runs up to the full size, so `from` itself is tried last and a lone tab stop keeps
    // the focus.
    for (size_t step = 1; step <= order.size(); ++step) {
        HWND candidate = order[(start + step) % order.size()];
        Window* control = LookUpWindow(candidate);
        if (control && (control->style & WS_TABSTOP) && (control->style & WS_VISIBLE) &&
            !(control->style & WS_DISABLED))
            return candidate;
    }
    return nullptr;
}

// Builds the dialog hidden, then its controls, then sends WM_INITDIALOG, and shows a modeless
// dialog at the end. Program code can run at several of these steps and destroy the window; the
// answer is then nullptr.
HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate& description, HWND owner,
                        DLGPROC proc, LPARAM param, bool modal) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return nullptr;
    if (!instance) instance = GetModuleHandleA(nullptr);  // the program's resources
    // Without DS_SETFONT the template's font fields are ignored and 8 point MS Sans Serif sets the
    // scale for the dialog and its controls.
    std::string face = (description.style & DS_SETFONT) ? description.fontName : "MS Sans Serif";
    int points = (description.style & DS_SETFONT) ? description.pointSize : 8;
    DialogBaseUnits base = MeasureDialogBaseUnits(face, points);
    // WS_VISIBLE is held back so that the window does not appear before its controls exist and
    // WM_INITDIALOG has run.
    DWORD style = description.style & ~WS_VISIBLE;
    // The template gives the client size. With base units of 6 by 13, 200 by 100 dialog units
    // become 200 * 6 / 4 = 300 by 100 * 13 / 8 = 162.5, rounded to 163 pixels.
    RECT rect{0, 0, DialogUnitsToPixelsX(description.cx, base),
              DialogUnitsToPixelsY(description.cy, base)};
    AdjustWindowRectEx(&rect, style, FALSE, description.exStyle);
    int width = RectWidth(rect);
    int height = RectHeight(rect);
    // AdjustWindowRectEx has moved left and top outwards by the frame, usually below zero. Adding
    // them puts the client area, not the frame, at the template's position.
    POINT place{rect.left + DialogUnitsToPixelsX(description.x, base),
                rect.top + DialogUnitsToPixelsY(description.y, base)};
    // Template positions count from the owner's client area, unless DS_ABSALIGN makes them screen
    // positions. A child stays in its parent's coordinates.
    if (!(style & (WS_CHILD | DS_ABSALIGN)) && owner) ClientToScreen(owner, &place);
    if (!(style & WS_CHILD)) {
        const RECT& desktop = system->desktopRect;
        // Centring replaces the template's position. Over an owner from 100 to 500, a dialog 200
        // wide gets left = 100 + (400 - 200) / 2 = 200.
        if (style & DS_CENTER) {
            RECT around = desktop;
            if (owner) GetWindowRect(owner, &around);
            place.x = around.left + (RectWidth(around) - width) / 2;
            place.y = around.top + (RectHeight(around) - height) / 2;
        }
        // A dialog is kept on the screen.
        place.x = std::min<int>(place.x, desktop.right - width);
        place.y = std::min<int>(place.y, desktop.bottom - height);
        // The left and top limits come last so that they win for a dialog larger than the desktop.
        // With a width of 900 on a desktop from 0 to 800, the line for the right edge gives -100
        // and this one brings it back to 0, keeping the caption's start in reach.
        place.x = std::max<int>(place.x, desktop.left);
        place.y = std::max<int>(place.y, desktop.top);
    }
    HWND dialog =
        CreateWindowExA(description.exStyle, kDialogClass, description.caption.c_str(), style,
                        place.x, place.y, width, height, owner, nullptr, instance, nullptr);
    DialogState* state = StateOf(dialog);
    if (!state) return nullptr;
    // Set after CreateWindowExA has returned, so the program's procedure does not see the messages
    // of the window's own creation. DefDlgProcA handles those by itself while proc is null.
    state->proc = proc;
    state->initParam = param;
    state->modal = modal;
    state->font = DialogFont();

    for (const DialogItemTemplate& item : description.items) {
        // The dialog manager's controls keep their creation to themselves.
        HWND control = CreateWindowExA(
            item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(),
            item.style | WS_CHILD, DialogUnitsToPixelsX(item.x, base),
            DialogUnitsToPixelsY(item.y, base), DialogUnitsToPixelsX(item.cx, base),
            DialogUnitsToPixelsY(item.cy, base), dialog,
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance, nullptr);
        // A control that cannot be made is left out and the rest of the dialog is still built.
        if (!control) continue;
        // The template's order is the tab order: each control goes below the
        // ones before it.
        if (Window* made = LookUpWindow(control)) {
            auto& siblings = SiblingsOf(*made);
            std::erase(siblings, control);
            siblings.push_back(control);
        }
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), 0);
        // Creating a control or setting its font can run code that destroys the dialog, and
        // `state` would then point at freed memory.
        if (!IsWindow(dialog)) return nullptr;
    }
    if (description.style & DS_SETFONT)
        SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), 0);
    // TRUE from WM_INITDIALOG gives the focus to the first tab stop: at once
    // when the dialog is on the screen, else when it is shown and activated
    // (DefDlgProcA's WM_ACTIVATE). FALSE leaves it where the procedure put it.
    HWND focus = FirstTabStop(dialog);
    // Both handles are tested after the send, because the procedure may destroy the dialog or the
    // control while it initialises.
    if (SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), param) &&
        IsWindow(dialog) && focus && IsWindow(focus)) {
        if (IsWindowVisible(dialog))
            SetFocus(focus);
        else if (DialogState* initialised = StateOf(dialog))
            initialised->focusOnShow = focus;
    }
    if (!IsWindow(dialog)) return nullptr;
    // A modal dialog stays hidden here; DialogBoxParamA shows it through ShowModal, and not at all
    // if WM_INITDIALOG has already ended it.
    if ((description.style & WS_VISIBLE) && !modal) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        if (IsWindow(dialog) && GetActiveWindow() == dialog) ApplyPendingFocus(dialog);
    }
    return IsWindow(dialog) ? dialog : nullptr;
}

// A modal dialog is activated as it is told it shows, and appears after:
// its focus is in place by the time it is on the screen.
void ShowModal(HWND dialog) {
    SendMessageA(dialog, WM_SHOWWINDOW, TRUE, 0);
    if (!IsWindow(dialog)) return;
    // Activation can reach DefDlgProcA's WM_ACTIVATE, which takes the pending focus itself; the
    // call below then finds nothing left to do.
    ActivateTopLevel(dialog, false);
    // Already active (its procedure set the focus in WM_INITDIALOG).
    ApplyPendingFocus(dialog);
    if (!IsWindow(dialog)) return;
    SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

}  // namespace

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM param) {
    const DialogTemplate* description = FindDialogTemplate(instance, templateName);
    if (!description) return nullptr;
    return CreateFromTemplate(instance, *description, owner, proc, param, false);
}

// Runs in a fixed order: disable the owner, create, show, loop until the state says ended, read
// the result, enable the owner, destroy. The result stays -1 if the dialog is destroyed or a
// WM_QUIT arrives before EndDialog is called.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM param) {
    WindowSystem* system = CurrentWindowSystem();
    const DialogTemplate* description = FindDialogTemplate(instance, templateName);
    if (!system || !description) return -1;
    HWND ownerTop = nullptr;
    // The owner may be a control or another child; the whole top-level window around it is what
    // must stop taking input.
    if (Window* ownerWindow = LookUpWindow(owner)) ownerTop = TopLevelOf(ownerWindow)->handle;
    // Remembers whether this call did the disabling. An owner that was disabled beforehand, say by
    // an outer modal dialog, is left disabled afterwards.
    bool disabledOwner = ownerTop && IsWindowEnabled(ownerTop);
    if (disabledOwner) EnableWindow(ownerTop, FALSE);
    HWND dialog = CreateFromTemplate(instance, *description, ownerTop, proc, param, true);
    INT_PTR result = -1;
    if (dialog) {
        DialogState* state = StateOf(dialog);
        // Hands the owner to EndDialog, which enables it before hiding the dialog. If
        // WM_INITDIALOG has already ended the dialog, the check after the loop does it instead.
        if (state && !state->ended && disabledOwner) state->disabledOwner = ownerTop;
        if (state && !state->ended) {
            ShowModal(dialog);
            UpdateWindow(dialog);
        }
        for (;;) {
            // Looked up afresh on each turn, since the message just dispatched may have destroyed
            // the dialog or ended it.
            state = StateOf(dialog);
            if (!state || state->ended) break;
            MSG message;
            if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_QUIT) {
                    // The quit is posted again so that the program's outer loop sees it too;
                    // taking it here would otherwise swallow it.
                    PostQuitMessage(static_cast<int>(message.wParam));
                    break;
                }
                // Messages for windows outside the dialog are refused by IsDialogMessageA and
                // dispatched here, so those windows keep painting and their timers keep running.
                if (!IsDialogMessageA(dialog, &message)) {
                    TranslateMessage(&message);
                    DispatchMessageA(&message);
                }
                continue;
            }
            // The loop gives up when three things hold together: the display reports no input, the
            // queue is empty, and no timer is set (a negative wait).
            if (!system->display.WaitForInput(MillisecondsToNextTimer()) && QueueIsEmpty() &&
                MillisecondsToNextTimer() < 0)
                break;  // nothing can come to end it
        }
        state = StateOf(dialog);
        if (state && state->ended) result = state->result;
    }
    // A dialog that ended without EndDialog (or in WM_INITDIALOG) still
    // gives its owner back.
    if (disabledOwner && IsWindow(ownerTop) && !IsWindowEnabled(ownerTop)) {
        EnableWindow(ownerTop, TRUE);
        if (dialog && GetActiveWindow() == dialog) SetActiveWindow(ownerTop);
    }
    // Destroyed after the result has been copied, because the state that holds it goes with the
    // window.
    if (dialog) DestroyWindow(dialog);
    return result;
}

// The owner is enabled before the dialog is hidden, so that hiding the
// dialog passes the activation, and with it the focus, back to the owner.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* state = StateOf(dialog);
    if (!state) return FALSE;
    // The window is not destroyed here. A modal loop notices the flag once the current message
    // returns, so a procedure can call this while handling a message. For a modeless dialog the
    // flag and result are recorded and the window stays as it is.
    state->ended = true;
    state->result = result;
    if (!state->modal) return TRUE;
    HWND owner = state->disabledOwner;
    // Taken out of the state first, so that a second EndDialog does not enable the owner again.
    state->disabledOwner = nullptr;
    if (owner && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (!IsWindow(dialog)) return TRUE;
    SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

// Creates the dialog state at WM_NCCREATE, offers each message to the program's procedure once one
// is set, and falls through to the defaults below when that answers 0.
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = LookUpWindow(dialog);
    if (!window) return 0;
    if (message == WM_NCCREATE && !window->dialog) window->dialog = std::make_unique<DialogState>();
    DialogState* state = window->dialog.get();
    if (state && state->proc) {
        // Reset for each message, so an answer left from an earlier one is not returned for this
        // one.
        state->messageResult = 0;
        INT_PTR handled = state->proc(dialog, message, wParam, lParam);
        state = StateOf(dialog);
        if (!state) return handled;
        if (handled) {
            switch (message) {
                // For these messages the procedure's return value is itself the answer, such as a
                // brush or the focus choice. For others it means "handled", and the answer is the
                // messageResult the procedure stored.
                case WM_INITDIALOG:
                case WM_CTLCOLORSTATIC:
                case WM_CTLCOLORDLG:
                case WM_GETDLGCODE:
                    return handled;
                default:
                    return state->messageResult;
            }
        }
    }
    switch (message) {
        case WM_INITDIALOG:
            // A procedure's FALSE stands: it has placed the focus itself.
            return state && state->proc ? FALSE : TRUE;
        case WM_CLOSE: {
            HWND cancel = GetDlgItem(dialog, IDCANCEL);
            // A disabled Cancel button blocks the close box as well. With no such button the
            // command is still posted, with a null control. Posting lets WM_CLOSE finish before
            // the procedure reacts.
            if (!cancel || IsWindowEnabled(cancel))
                PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                             reinterpret_cast<LPARAM>(cancel));
            return 0;
        }
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(dialog, &client);
            FillRect(HandleFromWParam<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
            return 1;
        }
        case WM_ACTIVATE:
            if (IsActivating(wParam) && ApplyPendingFocus(dialog)) {
            } else if (IsActivating(wParam)) {
                HWND focus = GetFocus();
                // A focus already inside the dialog is kept, so coming back to the dialog does not
                // jump to its first control.
                if (focus != dialog && !IsChild(dialog, focus))
                    if (HWND first = FirstTabStop(dialog)) SetFocus(first);
            }
            return 0;
        case DM_GETDEFID:
            for (HWND child : window->children)
                if (SendMessageA(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
                    return DefaultIdAnswer(static_cast<UINT>(GetDlgCtrlID(child)));
            return 0;
        case DM_SETDEFID: {
            // A copy, because the messages sent in the loop run control procedures that may change
            // the child list.
            std::vector<HWND> children = window->children;
            for (HWND child : children) {
                LRESULT code = SendMessageA(child, WM_GETDLGCODE, 0, 0);
                if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) continue;
                // Push buttons with another id are set back to the plain style, so the old default
                // loses its mark in the same pass.
                bool isDefault = GetDlgCtrlID(child) == IntFromWParam(wParam);
                SendMessageA(child, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON,
                             TRUE);
            }
            return TRUE;
        }
        default:
            return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

// TRUE means the message is used up: dialog keys are acted on, and other messages for the dialog
// or its children are translated and dispatched here. The caller must not dispatch it again.
BOOL IsDialogMessageA(HWND dialog, MSG* message) {
    if (!message || !IsWindow(dialog)) return FALSE;
    if (message->hwnd != dialog && !IsChild(dialog, message->hwnd)) return FALSE;
    if (message->message == WM_KEYDOWN) {
        LRESULT code = SendMessageA(message->hwnd, WM_GETDLGCODE, message->wParam,
                                    reinterpret_cast<LPARAM>(message));
        // A control that wants all keys, such as one in which Enter starts a new line, gets Enter,
        // Escape and Tab as ordinary input.
        if (!(code & DLGC_WANTALLKEYS)) {
            switch (message->wParam) {
                case VK_RETURN: {
                    const DefaultIdParams defined =
                        CrackDefaultId(SendMessageA(dialog, DM_GETDEFID, 0, 0));
                    int id = defined.found ? static_cast<int>(defined.id) : IDOK;
                    // A focused push button takes Enter ahead of the default one: with the focus
                    // on Cancel, Enter sends IDCANCEL even though OK is the default.
                    HWND focus = GetFocus();
                    if (focus && IsChild(dialog, focus) && IsPushButton(focus))
                        id = GetDlgCtrlID(focus);
                    HWND button = GetDlgItem(dialog, id);
                    // Enter on a disabled button beeps and goes no further. If no control has the
                    // id, the command is still sent, with a null control, so a dialog without an
                    // OK button can react to Enter.
                    if (button && !IsWindowEnabled(button)) {
                        MessageBeep(0);
                        return TRUE;
                    }
                    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(button));
                    return TRUE;
                }
                case VK_ESCAPE:
                    // The bare id is enough for wParam, since BN_CLICKED is 0 in the high word.
                    SendMessageA(dialog, WM_COMMAND, IDCANCEL,
                                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
                    return TRUE;
                case VK_TAB: {
                    // GetKeyState is negative while Shift is held down, which turns the search
                    // backwards.
                    HWND next = NextTabStop(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0);
                    if (next) SetFocus(next);
                    return TRUE;
                }
                default:
                    break;
            }
        }
    }
    TranslateMessage(message);
    DispatchMessageA(message);
    return TRUE;
}

// Looks at direct children, not deeper ones; if two share an id, the first in list order wins.
HWND GetDlgItem(HWND dialog, int id) {
    Window* window = LookUpWindow(dialog);
    if (!window) return nullptr;
    for (HWND child : window->children)
        if (GetDlgCtrlID(child) == id) return child;
    return nullptr;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextA(control, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) {
        // Leaves the caller's buffer a valid empty string when the control does not exist.
        if (text && size > 0) text[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(control, text, size));
}

// Answers 0 when there is no such control, which a caller cannot tell from a control that itself
// answered 0.
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessageA(control, message, wParam, lParam) : 0;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    if (!rect || !StateOf(dialog)) return FALSE;
    DialogBaseUnits base = MeasureDialogBaseUnits("MS Sans Serif", 8);
    rect->left = DialogUnitsToPixelsX(rect->left, base);
    rect->right = DialogUnitsToPixelsX(rect->right, base);
    rect->top = DialogUnitsToPixelsY(rect->top, base);
    rect->bottom = DialogUnitsToPixelsY(rect->bottom, base);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    DialogBaseUnits base = MeasureDialogBaseUnits("System", 10);
    // Width goes in the low word and height in the high word: units of 8 by 16 would give
    // 0x00100008.
    return MAKELONG(static_cast<WORD>(base.x), static_cast<WORD>(base.y));
}
