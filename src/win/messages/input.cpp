// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/input.h"

#include <algorithm>

#include "win/message_api.h"
#include "win/message_crackers.h"
#include "win/system_api.h"
#include "win/window_api.h"
#include "win/windows/window_internal.h"

// Input: queued as the person gives it, turned into messages as the loop
// takes it (hit testing, activation, focus, the keyboard state as of each
// message), and the default procedure's caption drags and border sizing.

namespace {

// Stamps the event with the time and with the keyboard as it stands just after it, then appends
// it. liveKeyState runs ahead with each queued event, while keyState catches up only when
// TakeInputMessage takes one, so a key released later in the queue still counts as down for the
// messages before it. In each byte 0x80 means held and 0x01 toggled.
void Queue(InputEvent event) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return;
    event.time = CurrentTicks();
    switch (event.kind) {
        case InputEvent::Kind::kKey: {
            BYTE& key = system->liveKeyState[static_cast<size_t>(event.virtualKey & 0xFF)];
            // Only the change from up to down flips the toggle, so auto-repeat leaves it alone: a
            // key at 0x00 goes to 0x81, stays there on a repeat and ends at 0x01 when released.
            if (event.down && !(key & 0x80)) key ^= 0x01;  // each press toggles
            key = static_cast<BYTE>(event.down ? (key | 0x80) : (key & ~0x80));
            break;
        }
        case InputEvent::Kind::kCapsLock: {
            BYTE& key = system->liveKeyState[VK_CAPITAL];
            // The toggle bit is set to the wanted state, not flipped, so asking for the same state
            // twice changes nothing. The held bit is left as it is.
            key = static_cast<BYTE>(event.down ? (key | 0x01) : (key & ~0x01));
            break;
        }
        case InputEvent::Kind::kMouseButton: {
            int vk = event.button == MouseButton::kLeft ? VK_LBUTTON : VK_RBUTTON;
            BYTE& key = system->liveKeyState[static_cast<size_t>(vk)];
            key = static_cast<BYTE>(event.down ? (key | 0x80) : (key & ~0x80));
            break;
        }
        default:
            break;
    }
    // Taken after the switch so that the snapshot includes the event's own change: a left press
    // carries MK_LBUTTON, its release does not.
    event.keyStateAfter = system->liveKeyState;
    system->input.push_back(event);
}

bool Down(const std::array<BYTE, 256>& state, int key) {
    return (state[static_cast<size_t>(key)] & 0x80) != 0;
}

WPARAM MouseKeys(const std::array<BYTE, 256>& state) {
    WPARAM keys = 0;
    if (Down(state, VK_LBUTTON)) keys |= MK_LBUTTON;
    if (Down(state, VK_RBUTTON)) keys |= MK_RBUTTON;
    if (Down(state, VK_SHIFT)) keys |= MK_SHIFT;
    if (Down(state, VK_CONTROL)) keys |= MK_CONTROL;
    return keys;
}

HWND KeyTarget(WindowSystem&) {
    // Without a focus window the keys go to the active one; with neither, MakeKeyMessage drops the
    // event.
    if (HWND focus = GetFocus()) return focus;
    return GetActiveWindow();
}

HWND MouseTarget(WindowSystem&, POINT screen) {
    // A capturing window gets the mouse wherever the pointer is, even over another window.
    if (HWND capture = GetCapture()) return capture;
    return WindowFromPoint(screen);
}

bool IsCaptionButton(LRESULT hit) {
    return hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON;
}

// Corners answer to two of these four tests, so HTTOPLEFT moves the left and the top edge in one
// drag.
bool DragsLeftEdge(LRESULT hit) { return hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT; }
bool DragsRightEdge(LRESULT hit) {
    return hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
}
bool DragsTopEdge(LRESULT hit) { return hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT; }
bool DragsBottomEdge(LRESULT hit) {
    return hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
}

// The system command of a caption button released over itself.
WPARAM CaptionButtonCommand(HWND window, LRESULT hit) {
    if (hit == HTCLOSE) return SC_CLOSE;
    if (hit == HTMINBUTTON) return IsIconic(window) ? SC_RESTORE : SC_MINIMIZE;
    // Only HTMAXBUTTON is left here, since Track lets no other hits through than those of
    // IsCaptionButton.
    return IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE;
}

// A press on a caption button acts when it is released over the same
// button, as the button's system command; released elsewhere, nothing.
void FinishCaptionButton(HWND window, LRESULT hit, POINT screen) {
    const LPARAM at = PointToLParam(screen);
    // The window is asked again at the point of release. If it is gone, SendMessageA gives 0,
    // which is no caption button, and nothing happens.
    if (SendMessageA(window, WM_NCHITTEST, 0, at) != hit) return;
    // Posted, so the command runs from the message loop and not in the middle of taking an input
    // event.
    PostMessageA(window, WM_SYSCOMMAND, CaptionButtonCommand(window, hit), at);
}

// The rectangle a border drag gives: the dragged edges moved by (dx, dy),
// the size held within the window's tracking limits, the opposite edges
// kept where they were.
RECT SizedByBorder(HWND window, LRESULT hit, RECT rect, int dx, int dy) {
    if (DragsLeftEdge(hit)) rect.left += dx;
    if (DragsRightEdge(hit)) rect.right += dx;
    if (DragsTopEdge(hit)) rect.top += dy;
    if (DragsBottomEdge(hit)) rect.bottom += dy;
    const MINMAXINFO limits = QueryMinMaxInfo(window);
    // The upper limit is raised to at least the lower one, because std::clamp is undefined when
    // its bounds are reversed.
    const int width = std::clamp<int>(RectWidth(rect), limits.ptMinTrackSize.x,
                                      std::max(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x));
    const int height = std::clamp<int>(RectHeight(rect), limits.ptMinTrackSize.y,
                                       std::max(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y));
    // The clamped size is laid off from the edge that stays. With left 100, right 400 and a
    // minimum width of 120, dragging the left edge by 250 gives left 350 and width 50; the width
    // is held at 120 and left becomes 280, while right stays 400.
    if (DragsLeftEdge(hit))
        rect.left = rect.right - width;
    else
        rect.right = rect.left + width;
    if (DragsTopEdge(hit))
        rect.top = rect.bottom - height;
    else
        rect.bottom = rect.top + height;
    return rect;
}

// Follows a caption drag or a border sizing the default procedure began.
void Track(WindowSystem& system, const InputEvent& event) {
    NonClientTracking& tracking = system.tracking;
    // The window may have been destroyed since the drag began. Tracking is reset, as otherwise the
    // mouse events that follow would still be routed here.
    if (!LookUpWindow(tracking.window)) {
        tracking = {};
        return;
    }
    // Copies, because `tracking` refers to the shared state and is cleared below before these are
    // used.
    const HWND handle = tracking.window;
    const LRESULT hit = tracking.hit;
    const bool released = event.kind == InputEvent::Kind::kMouseButton && !event.down;
    if (hit == HTHSCROLL || hit == HTVSCROLL) {
        TrackScrollBar(system, event.screen, released);
        return;
    }
    if (IsCaptionButton(hit)) {
        if (!released) return;
        // Cleared before the hit test is sent, so a handler that takes input itself finds the
        // tracking already over.
        tracking = {};
        FinishCaptionButton(handle, hit, event.screen);
        return;
    }
    // Offsets run from the point of the press and are applied to the starting rectangle, not to
    // the current one, so a size held at its limit builds up no error. A press at (50, 20) and a
    // pointer at (65, 18) give 15 and -2, and a window that began at (200, 100) goes to (215, 98).
    const int dx = event.screen.x - tracking.start.x;
    const int dy = event.screen.y - tracking.start.y;
    if (hit == HTCAPTION) {
        SetWindowPos(handle, nullptr, tracking.startRect.left + dx, tracking.startRect.top + dy, 0,
                     0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        const RECT rect = SizedByBorder(handle, hit, tracking.startRect, dx, dy);
        SetWindowPos(handle, nullptr, rect.left, rect.top, RectWidth(rect), RectHeight(rect),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The release has already moved the window to its last position above. Tracking ends before
    // WM_EXITSIZEMOVE, whose handler may start something new.
    if (released) {
        tracking = {};
        SendMessageA(handle, WM_EXITSIZEMOVE, 0, 0);
    }
}

// Gives the window under a press the activation it asks for.
void ActivateForPress(HWND target, LRESULT hit, UINT buttonMessage) {
    Window* window = LookUpWindow(target);
    if (!window) return;
    Window* top = TopLevelOf(window);
    Window* mdiChild = EnclosingMdiChild(window);
    // Handles only from here on: the handler of WM_MOUSEACTIVATE, or the
    // activation itself, may destroy any of these windows.
    HWND topWindow = top->handle;
    HWND child = mdiChild ? mdiChild->handle : nullptr;
    HWND client = mdiChild ? mdiChild->parent : nullptr;
    bool topInactive = topWindow != GetActiveWindow();
    bool childInactive = child && ActiveMdiChild(client) != child;
    // A press in a window that is already active, inside the active MDI child if there is one,
    // asks nothing.
    if (!topInactive && !childInactive) return;
    LRESULT answer = SendMessageA(target, WM_MOUSEACTIVATE, HandleToWParam(topWindow),
                                  HitToLParam(hit, buttonMessage));
    // Any other answer lets the activation go ahead, including the 0 that comes from a window
    // without a procedure.
    if (answer == MA_NOACTIVATE || answer == MA_NOACTIVATEANDEAT) return;
    // Both needs were worked out before the message was sent, so only the existence of each window
    // is checked again. The frame is activated before the MDI child within it.
    if (topInactive && LookUpWindow(topWindow)) ActivateTopLevel(topWindow, true);
    if (childInactive && LookUpWindow(child)) ActivateMdiChild(client, child);
}

bool MakeKeyMessage(WindowSystem& system, const InputEvent& event, MSG& message) {
    // The target is the focus at the time the event is taken, not when it was queued, so a focus
    // change by an earlier message redirects the keys behind it.
    HWND target = KeyTarget(system);
    if (!target) return false;
    const auto& state = event.keyStateAfter;
    bool alt = Down(state, VK_MENU) || Down(state, VK_LMENU) || Down(state, VK_RMENU);
    bool control = Down(state, VK_CONTROL) || Down(state, VK_LCONTROL) || Down(state, VK_RCONTROL);
    // Alt makes a system key unless Ctrl is held too. VK_MENU is tested by itself because on its
    // release the snapshot no longer shows Alt as down, yet WM_SYSKEYUP is due.
    bool system_ = (alt && !control) || event.virtualKey == VK_F10 ||
                   (event.virtualKey == VK_MENU && !control);
    // system.keyState still holds the keys from before this event, as TakeInputMessage updates it
    // after this call. A press of a key already down there is an auto-repeat.
    bool wasDown = (system.keyState[static_cast<size_t>(event.virtualKey & 0xFF)] & 0x80) != 0;
    // Alt or F10 alone enters the menu bar when let go; any other key
    // pressed meanwhile (an accelerator, a mnemonic) takes that away.
    if (event.down) {
        // Releases leave the flag alone, so it still tells of the last press when the key is let
        // go.
        const int key = event.virtualKey;
        system.menuKeyPending =
            (key == VK_MENU || key == VK_LMENU || key == VK_RMENU || key == VK_F10) && !control;
    }
    message.hwnd = target;
    message.message =
        event.down ? (system_ ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system_ ? WM_SYSKEYUP : WM_KEYUP);
    message.wParam = static_cast<WPARAM>(event.virtualKey);
    // A release was always down before it.
    message.lParam = KeyToLParam(KeyParams{static_cast<UINT>(event.virtualKey), alt && !control,
                                           event.down ? wasDown : true, !event.down});
    return true;
}

bool MakeMouseMessage(WindowSystem& system, const InputEvent& event, MSG& message) {
    HWND target = MouseTarget(system, event.screen);
    if (!target) return false;
    const LPARAM screenPoint = PointToLParam(event.screen);
    // Under capture there is no hit test and the mouse counts as being in the client area, so
    // client coordinates may be negative or beyond the window. The handler of WM_NCHITTEST may
    // destroy the target, hence the lookup that follows.
    LRESULT hit = GetCapture() ? HTCLIENT : SendMessageA(target, WM_NCHITTEST, 0, screenPoint);
    if (!LookUpWindow(target) || hit == HTNOWHERE || hit == HTERROR || hit == HTTRANSPARENT)
        return false;
    // Both forms are prepared because WM_MOUSEACTIVATE and WM_SETCURSOR carry the client form even
    // when the hit is outside the client area.
    UINT clientMessage = WM_MOUSEMOVE;
    UINT nonClientMessage = WM_NCMOUSEMOVE;
    if (event.kind == InputEvent::Kind::kMouseButton) {
        bool left = event.button == MouseButton::kLeft;
        clientMessage = event.down ? (left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN)
                                   : (left ? WM_LBUTTONUP : WM_RBUTTONUP);
        nonClientMessage = event.down ? (left ? WM_NCLBUTTONDOWN : WM_NCRBUTTONDOWN)
                                      : (left ? WM_NCLBUTTONUP : WM_NCRBUTTONUP);
        if (event.down) {
            // Activation comes before the press is delivered, so the handler of the press already
            // finds its window active unless activation was refused.
            ActivateForPress(target, hit, clientMessage);
            if (!LookUpWindow(target)) return false;
        }
    }
    SendMessageA(target, WM_SETCURSOR, HandleToWParam(target), HitToLParam(hit, clientMessage));
    if (!LookUpWindow(target)) return false;
    message.hwnd = target;
    // The two forms fill the parameters differently: client messages carry the held keys and
    // client coordinates, non-client ones the hit code and screen coordinates.
    if (hit == HTCLIENT) {
        POINT client = event.screen;
        ScreenToClient(target, &client);
        message.message = clientMessage;
        message.wParam = MouseKeys(event.keyStateAfter);
        message.lParam = PointToLParam(client);
    } else {
        message.message = nonClientMessage;
        message.wParam = static_cast<WPARAM>(hit);
        message.lParam = screenPoint;
    }
    return true;
}

// The message an event would give, for filtered and non-removing peeks,
// found without sending anything.
bool PreviewEvent(WindowSystem& system, const InputEvent& event, HWND& target, UINT& number) {
    switch (event.kind) {
        case InputEvent::Kind::kKey:
            target = KeyTarget(system);
            number = event.down ? WM_KEYDOWN : WM_KEYUP;
            return target != nullptr;
        case InputEvent::Kind::kMouseMove:
        case InputEvent::Kind::kMouseButton:
            target = MouseTarget(system, event.screen);
            // The client message stands for the event even over a caption or border, since telling
            // them apart would need WM_NCHITTEST to be sent.
            number = event.kind == InputEvent::Kind::kMouseMove ? WM_MOUSEMOVE
                     : event.button == MouseButton::kLeft
                         ? (event.down ? WM_LBUTTONDOWN : WM_LBUTTONUP)
                         : (event.down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
            return target != nullptr;
        default:
            return false;
    }
}

bool MatchesRange(UINT number, UINT first, UINT last) {
    if (first == 0 && last == 0) return true;
    // The preview does not tell plain keys from system keys, so either number may fall in the
    // range. WM_KEYDOWN is 0x100 and WM_SYSKEYDOWN 0x104, so a filter from 0x104 to 0x105 lets key
    // events through.
    if (number == WM_KEYDOWN || number == WM_KEYUP)
        return (number >= first && number <= last) ||
               (number + 4 >= first && number + 4 <= last);  // the WM_SYSKEY forms
    return number >= first && number <= last;
}

}  // namespace

// Goes through the queue from the oldest event until one yields a message. Placements,
// activations, Caps Lock changes and drag steps are carried out and used up on the way, so a call
// can change windows and still return false. Events a filter passes over keep their place.
bool TakeInputMessage(HWND filter, UINT first, UINT last, bool remove, MSG& message) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return false;
    for (size_t index = 0; index < system->input.size();) {
        // A copy, since the entry is erased before it is handled and handlers may queue further
        // events.
        InputEvent event = system->input[index];
        HWND target = nullptr;
        UINT number = 0;
        bool previewable = PreviewEvent(*system, event, target, number);
        // With any filter set, the window is checked by MatchesFilter with an open range of 0 to
        // 0, and the number separately by MatchesRange, which knows the system key forms.
        bool plain = !filter && first == 0 && last == 0;
        if (!plain) {
            // A filtered peek takes only events it can tell are for it.
            if (!previewable || !MatchesFilter(target, number, filter, 0, 0) ||
                !MatchesRange(number, first, last)) {
                ++index;
                continue;
            }
        }
        // A peek that does not remove must have no effects, so events without a message of their
        // own are stepped over and stay queued. wParam and lParam stay zero in the message it
        // gives.
        if (!remove) {
            if (!previewable) {
                ++index;
                continue;
            }
            message = MSG{};
            message.hwnd = target;
            message.message = number;
            message.time = event.time;
            message.pt = event.screen;
            return true;
        }
        // Erased before any handler runs, so a nested peek cannot take the same event twice.
        // `index` stays put because the next event moves into its place.
        system->input.erase(system->input.begin() + static_cast<std::ptrdiff_t>(index));
        message = MSG{};
        message.time = event.time;
        // Key events have no position of their own and take that of the last mouse event taken.
        message.pt = event.kind == InputEvent::Kind::kKey ? system->cursorPos : event.screen;
        bool produced = false;
        switch (event.kind) {
            case InputEvent::Kind::kKey:
                produced = MakeKeyMessage(*system, event, message);
                // Must follow MakeKeyMessage, which needs the earlier state to recognise a repeat.
                system->keyState = event.keyStateAfter;
                break;
            case InputEvent::Kind::kCapsLock:
                system->keyState = event.keyStateAfter;
                break;
            case InputEvent::Kind::kMouseMove:
            case InputEvent::Kind::kMouseButton:
                system->cursorPos = event.screen;
                system->keyState = event.keyStateAfter;
                // While a drag is on, it swallows the mouse events: `produced` stays false and the
                // loop goes on to the next event.
                if (system->tracking.active) {
                    Track(*system, event);
                    break;
                }
                produced = MakeMouseMessage(*system, event, message);
                break;
            case InputEvent::Kind::kPlaceWindow:
                if (Window* window = LookUpWindow(event.window)) {
                    MINMAXINFO limits = QueryMinMaxInfo(event.window);
                    int width =
                        std::clamp<int>(RectWidth(event.place), limits.ptMinTrackSize.x,
                                        std::max(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x));
                    int height =
                        std::clamp<int>(RectHeight(event.place), limits.ptMinTrackSize.y,
                                        std::max(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y));
                    POINT origin{event.place.left, event.place.top};
                    // The place is given in screen coordinates, but SetWindowPos takes those of
                    // the parent's client area for a child.
                    if (window->parent) ScreenToClient(window->parent, &origin);
                    SetWindowPos(event.window, nullptr, origin.x, origin.y, width, height,
                                 SWP_NOZORDER | SWP_NOACTIVATE);
                }
                break;
            case InputEvent::Kind::kActivate:
                if (Window* window = LookUpWindow(event.window)) {
                    // A window within an MDI child first makes that child the active one of its
                    // client, then its top-level window is activated.
                    if (Window* child = EnclosingMdiChild(window))
                        ActivateMdiChild(child->parent, child->handle);
                    ActivateTopLevel(event.window, true);
                }
                break;
        }
        if (produced) return true;
    }
    return false;
}

void InjectKeyDown(int virtualKey) {
    InputEvent event;
    event.virtualKey = virtualKey;
    event.down = true;
    Queue(event);
}

void InjectKeyUp(int virtualKey) {
    InputEvent event;
    event.virtualKey = virtualKey;
    event.down = false;
    Queue(event);
}

void InjectKeyStroke(int virtualKey, unsigned modifiers) {
    // Modifiers go down before the key and come up after it in reverse order, so both key events
    // carry them in their snapshots. Ctrl+Shift+S queues six events.
    if (modifiers & kControl) InjectKeyDown(VK_CONTROL);
    if (modifiers & kAlt) InjectKeyDown(VK_MENU);
    if (modifiers & kShift) InjectKeyDown(VK_SHIFT);
    InjectKeyDown(virtualKey);
    InjectKeyUp(virtualKey);
    if (modifiers & kShift) InjectKeyUp(VK_SHIFT);
    if (modifiers & kAlt) InjectKeyUp(VK_MENU);
    if (modifiers & kControl) InjectKeyUp(VK_CONTROL);
}

void InjectCapsLockToggled(bool on) {
    InputEvent event;
    event.kind = InputEvent::Kind::kCapsLock;
    // For this kind `down` means the toggle is on, not that the key is held.
    event.down = on;
    Queue(event);
}

void InjectMouseMove(POINT screen) {
    InputEvent event;
    event.kind = InputEvent::Kind::kMouseMove;
    event.screen = screen;
    Queue(event);
}

void InjectMouseButton(MouseButton button, bool down, POINT screen) {
    InputEvent event;
    event.kind = InputEvent::Kind::kMouseButton;
    event.button = button;
    event.down = down;
    event.screen = screen;
    Queue(event);
}

void InjectMouseClick(POINT screen) {
    // Both halves are at the same point, and no move is queued ahead of them.
    InjectMouseButton(MouseButton::kLeft, true, screen);
    InjectMouseButton(MouseButton::kLeft, false, screen);
}

void RequestWindowRect(HWND window, const RECT& screenRect) {
    // The window moves only when the loop takes the event, in order with the input around it and
    // within the tracking limits. If it has been destroyed by then, the request lapses.
    InputEvent event;
    event.kind = InputEvent::Kind::kPlaceWindow;
    event.window = window;
    event.place = screenRect;
    Queue(event);
}

void RequestSystemCommand(HWND window, WPARAM command) {
    // Goes to the posted messages, which TakeNext reads before input, so it can overtake input
    // events queued earlier.
    PostMessageA(window, WM_SYSCOMMAND, command, 0);
}

void RequestActivation(HWND window) {
    InputEvent event;
    event.kind = InputEvent::Kind::kActivate;
    event.window = window;
    Queue(event);
}

// Characters from keys, for the layout of a US keyboard.
BOOL TranslateMessage(const MSG* message) {
    if (!message) return FALSE;
    if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) return FALSE;
    int key = static_cast<int>(message->wParam);
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    int character = -1;
    // Caps Lock and Shift cancel each other for letters: with both on, 'A' (65) becomes 65 - 65 +
    // 97, which is 'a'. With Ctrl the letters give control codes, 1 for A up to 26 for Z.
    if (key >= 'A' && key <= 'Z') {
        if (control)
            character = key - 'A' + 1;
        else
            character = (shift != caps) ? key : key - 'A' + 'a';
    } else if (key >= '0' && key <= '9' && !control) {
        // Indexed by the digit, so the 2 key with Shift picks '@'.
        static const char shifted[] = ")!@#$%^&*(";
        character = shift ? shifted[key - '0'] : key;
    } else if (key == VK_SPACE) {
        character = ' ';
    } else if (key == VK_RETURN) {
        character = '\r';
    } else if (key == VK_ESCAPE) {
        character = 0x1B;
    } else if (key == VK_BACK) {
        character = 0x08;
    } else if (key == VK_TAB && !control) {
        character = '\t';
    } else if (key == VK_OEM_PERIOD && !control) {
        character = shift ? '>' : '.';
    }
    // Keys without a character here, such as arrows, post nothing.
    if (character < 0) return FALSE;
    // Posted messages are taken before input, so the character arrives ahead of the next queued
    // key. It keeps the lParam of its key message.
    PostMessageA(message->hwnd, message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR,
                 static_cast<WPARAM>(character), message->lParam);
    return TRUE;
}
