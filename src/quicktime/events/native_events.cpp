// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/events/native_events.h"

#include "quicktime/draw/ports.h"
#include "quicktime/toolbox/ticks.h"
#include "win/message_api.h"
#include "win/system_api.h"
#include "win/win_messages.h"
#include "win/win_styles.h"

namespace {

// Translates native window messages into event records, keeping no state of its own.
// WinEventToMacEvent first fills what each record carries (time, cursor, modifiers), then chooses
// the kind from the message number. Key messages take their character from CharCodeOfVirtualKey,
// using the shift bit of the modifiers already stored, so the modifiers must be set before the
// kind is worked out.
bool KeyIsDown(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

// Update and activate events name their window by its handle's value,
// which the window layer keeps small.
std::uint32_t WindowMessage(HWND window) {
    // Only the low 32 bits of the handle survive, so a larger value could not be turned back into
    // its window.
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window));
}

}  // namespace

std::uint16_t CurrentEventModifiers() {
    std::uint16_t modifiers = 0;
    if (KeyIsDown(VK_SHIFT)) modifiers |= shiftKey;
    if (KeyIsDown(VK_CONTROL)) modifiers |= cmdKey;
    if (KeyIsDown(VK_MENU)) modifiers |= optionKey;
    // Caps Lock counts by its toggle state, the low bit, not by whether the key is held, which is
    // the high bit.
    if ((GetKeyState(VK_CAPITAL) & 1) != 0) modifiers |= alphaLock;
    return modifiers;
}

std::uint8_t CharCodeOfVirtualKey(int virtualKey, bool shifted) {
    // Virtual key codes of letters equal the capital's ASCII code: 0x41 stays 'A' when shifted and
    // otherwise becomes 0x61, 'a'. Caps Lock plays no part, and digits ignore `shifted`.
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return static_cast<std::uint8_t>(shifted ? virtualKey : virtualKey - 'A' + 'a');
    if (virtualKey >= '0' && virtualKey <= '9') return static_cast<std::uint8_t>(virtualKey);
    switch (virtualKey) {
        case VK_SPACE:
            return kSpaceCharCode;
        case VK_RETURN:
            return kReturnCharCode;
        case VK_ESCAPE:
            return kEscapeCharCode;
        case VK_BACK:
            return 0x08;
        case VK_TAB:
            return 0x09;
        case VK_LEFT:
            return kLeftArrowCharCode;
        case VK_RIGHT:
            return kRightArrowCharCode;
        case VK_UP:
            return kUpArrowCharCode;
        case VK_DOWN:
            return kDownArrowCharCode;
        case VK_DELETE:
            return 0x7F;
        case VK_HOME:
            return 0x01;
        case VK_END:
            return 0x04;
        case VK_OEM_PERIOD:
            return '.';
        case 0xBC:
            return ',';  // VK_OEM_COMMA
        default:
            return 0;
    }
}

bool WinEventToMacEvent(const MSG* message, EventRecord* event) {
    if (message == nullptr || event == nullptr) return false;
    *event = EventRecord{};
    // Milliseconds become sixtieths of a second: 1500 gives 90. The product is taken in 64 bits
    // because 32 would overflow after about 20 hours.
    event->when = static_cast<std::uint32_t>(std::uint64_t{message->time} * 60 / 1000);
    event->where =
        Point{static_cast<std::int16_t>(message->pt.y), static_cast<std::int16_t>(message->pt.x)};
    event->modifiers = CurrentEventModifiers();
    switch (message->message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            event->what = mouseDown;
            break;
        case WM_LBUTTONUP:
            event->what = mouseUp;
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            // Bit 30 of lParam is set when the key was already down before this message.
            const bool repeat = (message->lParam & (LPARAM{1} << 30)) != 0;
            event->what = repeat ? autoKey : keyDown;
            const int key = static_cast<int>(message->wParam & 0xFF);
            // For the A key without Shift this is 0x41 << 8 | 0x61 = 0x4161.
            event->message = (static_cast<std::uint32_t>(key) << 8) |
                             CharCodeOfVirtualKey(key, (event->modifiers & shiftKey) != 0);
            break;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            event->what = keyUp;
            const int key = static_cast<int>(message->wParam & 0xFF);
            event->message = (static_cast<std::uint32_t>(key) << 8) |
                             CharCodeOfVirtualKey(key, (event->modifiers & shiftKey) != 0);
            break;
        }
        case WM_PAINT:
            event->what = updateEvt;
            event->message = WindowMessage(message->hwnd);
            break;
        case WM_ACTIVATE:
            event->what = activateEvt;
            event->message = WindowMessage(message->hwnd);
            // The high word of wParam tells whether the window is minimized, so only the low word
            // may be compared.
            if (LOWORD(message->wParam) != WA_INACTIVE) event->modifiers |= activeFlag;
            break;
        case WM_MDIACTIVATE:
            event->what = activateEvt;
            event->message = WindowMessage(message->hwnd);
            // lParam names the child being activated; the child losing activation gets the same
            // message with another window there, and no activeFlag.
            if (reinterpret_cast<HWND>(message->lParam) == message->hwnd)
                event->modifiers |= activeFlag;
            break;
        default:
            event->what = nullEvent;
            break;
    }
    return true;
}
