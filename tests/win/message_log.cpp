#include "message_log.h"

#include <sstream>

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

void MessageLog::Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (recording_ && !IsNoise(message)) entries_.push_back({window, message, wParam, lParam});
}

std::string MessageName(UINT message) {
    switch (message) {
#define NAME(m) \
    case m:     \
        return #m;
        NAME(WM_CREATE)
        NAME(WM_DESTROY)
        NAME(WM_MOVE)
        NAME(WM_SIZE) NAME(WM_ACTIVATE) NAME(WM_SETFOCUS) NAME(WM_KILLFOCUS) NAME(WM_ENABLE)
            NAME(WM_SETTEXT) NAME(WM_CLOSE) NAME(WM_QUIT) NAME(WM_SHOWWINDOW) NAME(WM_CHILDACTIVATE)
                NAME(WM_GETMINMAXINFO) NAME(WM_WINDOWPOSCHANGING) NAME(WM_WINDOWPOSCHANGED)
                    NAME(WM_NCCREATE) NAME(WM_NCDESTROY) NAME(WM_NCACTIVATE) NAME(WM_KEYDOWN)
                        NAME(WM_KEYUP) NAME(WM_CHAR) NAME(WM_SYSKEYDOWN) NAME(WM_SYSKEYUP)
                            NAME(WM_INITDIALOG) NAME(WM_COMMAND) NAME(WM_SYSCOMMAND) NAME(WM_TIMER)
                                NAME(WM_INITMENU) NAME(WM_INITMENUPOPUP) NAME(WM_LBUTTONDOWN)
                                    NAME(WM_LBUTTONUP) NAME(WM_NCLBUTTONDOWN) NAME(WM_NCLBUTTONUP)
                                        NAME(WM_PARENTNOTIFY) NAME(WM_MDIDESTROY)
                                            NAME(WM_MDIACTIVATE) NAME(WM_MOUSEACTIVATE)
                                                NAME(WM_SETFONT) NAME(WM_CANCELMODE)
                                                    NAME(WM_ENTERSIZEMOVE) NAME(WM_EXITSIZEMOVE)
                                                        NAME(WM_CAPTURECHANGED)
#undef NAME
                                                            default : {
            std::ostringstream text;
            text << "0x" << std::hex << message;
            return text.str();
        }
    }
}

namespace {

bool Matches(const ExpectedMessage& expected, const LoggedMessage& actual) {
    if (expected.window != actual.window || expected.message != actual.message) return false;
    if ((expected.flags & kWParam) && expected.wParam != actual.wParam) return false;
    if ((expected.flags & kLParam) && expected.lParam != actual.lParam) return false;
    return true;
}

std::string Describe(const std::vector<LoggedMessage>& entries) {
    std::ostringstream text;
    for (const LoggedMessage& entry : entries)
        text << "  " << entry.window << " " << MessageName(entry.message) << " w=" << entry.wParam
             << " l=" << entry.lParam << "\n";
    return text.str();
}

}  // namespace

std::string MessageLog::Compare(const std::vector<ExpectedMessage>& expected) const {
    size_t actual = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (actual < entries_.size() && Matches(expected[i], entries_[actual])) {
            ++actual;
            continue;
        }
        if (expected[i].flags & kOptional) continue;
        std::ostringstream text;
        text << "expected " << MessageName(expected[i].message) << " to " << expected[i].window
             << " at entry " << actual << "; received:\n"
             << Describe(entries_);
        return text.str();
    }
    if (actual != entries_.size()) {
        std::ostringstream text;
        text << "unexpected " << MessageName(entries_[actual].message) << " to "
             << entries_[actual].window << " at entry " << actual << "; received:\n"
             << Describe(entries_);
        return text.str();
    }
    return {};
}
