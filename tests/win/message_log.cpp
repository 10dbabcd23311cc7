// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_log.h"

#include <sstream>
#include <utility>

// Records the window messages that the tests' procedures receive and checks them against a table
// of expected ones. While recording is on, Record drops noise, tags each remaining message with
// whether the window's procedure was inside its default one, and appends it. Compare then walks
// table and record side by side, and on a difference builds a text from the message names and the
// whole record. A single instance, made on first use, is shared because window procedures are
// plain functions with no test object at hand.
MessageLog& MessageLog::Instance() {
    static MessageLog log;
    return log;
}

bool IsNoise(UINT message) {
    switch (message) {
        case WM_NCHITTEST:
        case WM_SETCURSOR:
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
        case WM_GETICON:
        case WM_GETFONT:
        case WM_NCPAINT:
        case WM_ERASEBKGND:
        case WM_PAINT:
        case WM_GETDLGCODE:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORDLG:
        case WM_NCCALCSIZE:
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
            return true;
        default:
            return false;
    }
}

// The count belongs to the procedure, not the window, so windows sharing a procedure also share
// the mark. It is a count because default calls nest: a message sent from inside one can lead to
// another, and the mark must last until the outermost returns.
bool MessageLog::InDefault(HWND window) const {
    auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
    // Uses find, as operator[] would insert an entry and is not available in a const method.
    auto at = inDefault_.find(procedure);
    return at != inDefault_.end() && at->second > 0;
}

void MessageLog::Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The flags are copied now because the WINDOWPOS behind lParam is only good while the message
    // is handled. The logged lParam remains that pointer, so expectations should test the flags
    // through wParam. With a null lParam the wParam is kept as it came.
    if ((message == WM_WINDOWPOSCHANGING || message == WM_WINDOWPOSCHANGED) && lParam)
        wParam = reinterpret_cast<const WINDOWPOS*>(lParam)->flags;
    if (recording_ && (!IsNoise(message) || alsoRecord_.count(message)))
        entries_.push_back({window, message, wParam, lParam, InDefault(window)});
}

std::string MessageName(UINT message) {
    // Some noise messages have names here too, since a test can ask for them through Start.
    static const std::pair<UINT, const char*> kNames[] = {
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"},
        {WM_SETTEXT, "WM_SETTEXT"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_QUIT, "WM_QUIT"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_CHILDACTIVATE, "WM_CHILDACTIVATE"},
        {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
        {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_NCCREATE, "WM_NCCREATE"},
        {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_NCACTIVATE, "WM_NCACTIVATE"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
        {WM_SYSKEYUP, "WM_SYSKEYUP"},
        {WM_INITDIALOG, "WM_INITDIALOG"},
        {WM_COMMAND, "WM_COMMAND"},
        {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
        {WM_TIMER, "WM_TIMER"},
        {WM_PAINT, "WM_PAINT"},
        {WM_NCPAINT, "WM_NCPAINT"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_CTLCOLORDLG, "WM_CTLCOLORDLG"},
        {WM_ENTERIDLE, "WM_ENTERIDLE"},
        {WM_INITMENU, "WM_INITMENU"},
        {WM_INITMENUPOPUP, "WM_INITMENUPOPUP"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
        {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"},
        {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
        {WM_MDIDESTROY, "WM_MDIDESTROY"},
        {WM_MDIACTIVATE, "WM_MDIACTIVATE"},
        {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
        {WM_SETFONT, "WM_SETFONT"},
        {WM_CANCELMODE, "WM_CANCELMODE"},
        {WM_ENTERSIZEMOVE, "WM_ENTERSIZEMOVE"},
        {WM_EXITSIZEMOVE, "WM_EXITSIZEMOVE"},
        {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
        {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
        {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
        {WM_MDIREFRESHMENU, "WM_MDIREFRESHMENU"},
        {WM_MDICREATE, "WM_MDICREATE"},
        {WM_MDIMAXIMIZE, "WM_MDIMAXIMIZE"},
        {WM_MDIRESTORE, "WM_MDIRESTORE"},
    };
    for (const auto& [number, name] : kNames)
        if (number == message) return name;
    // A message not in the table is shown by number, such as 0x401 for WM_USER + 1.
    std::ostringstream text;
    text << "0x" << std::hex << message;
    return text.str();
}

namespace {

bool Matches(const ExpectedMessage& expected, const LoggedMessage& actual) {
    if (expected.window != actual.window || expected.message != actual.message) return false;
    if ((expected.flags & kWParam) && expected.wParam != actual.wParam) return false;
    // Extra bits in the logged value are allowed: with 0x3 expected, 0x13 passes and 0x11 fails.
    if ((expected.flags & kWParamBits) && (actual.wParam & expected.wParam) != expected.wParam)
        return false;
    if ((expected.flags & kLParam) && expected.lParam != actual.lParam) return false;
    // The origin is compared whatever the other flags say, so even a kAny entry rejects a message
    // sent from inside a default procedure.
    return ((expected.flags & kDefProc) != 0) == actual.fromDefault;
}

std::string Describe(const std::vector<LoggedMessage>& entries) {
    std::ostringstream text;
    for (const LoggedMessage& entry : entries)
        text << "  " << entry.window << " " << MessageName(entry.message) << " w=" << entry.wParam
             << " l=" << entry.lParam << (entry.fromDefault ? " (default procedure)" : "") << "\n";
    return text.str();
}

}  // namespace

std::string MessageLog::Compare(const std::vector<ExpectedMessage>& expected) const {
    size_t actual = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        // The walk never goes back. An optional entry that matches takes the message even if a
        // later required entry needs it: an optional and then a required WM_SIZE against a single
        // logged WM_SIZE fails at the second.
        if (actual < entries_.size() && Matches(expected[i], entries_[actual])) {
            ++actual;
            continue;
        }
        // A missing optional entry leaves `actual` where it is, so the next expected entry is
        // tried on the same message. A required entry also fails here when the record has run out.
        if (expected[i].flags & kOptional) continue;
        std::ostringstream text;
        text << "expected " << MessageName(expected[i].message) << " to " << expected[i].window
             << " at entry " << actual << "; received:\n"
             << Describe(entries_);
        return text.str();
    }
    // Messages left over after the table ends are a difference too; the first of them is named.
    if (actual != entries_.size()) {
        std::ostringstream text;
        text << "unexpected " << MessageName(entries_[actual].message) << " to "
             << entries_[actual].window << " at entry " << actual << "; received:\n"
             << Describe(entries_);
        return text.str();
    }
    return {};
}
