// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/events/event_polling.h"

#include "quicktime/events/native_events.h"
#include "win/message_api.h"
#include "win/window_api.h"

namespace {

HWND CurrentPortWindow() {
    GrafPtr port = nullptr;
    GetPort(&port);
    return static_cast<HWND>(GetPortNativeWindow(port));
}

// The kinds of `mask` as ranges of window messages.
struct MessageKind {
    std::uint16_t mask;
    UINT message;
};
constexpr MessageKind kKinds[] = {
    {mDownMask, WM_LBUTTONDOWN},  {mUpMask, WM_LBUTTONUP},   {keyDownMask, WM_KEYDOWN},
    {keyDownMask, WM_SYSKEYDOWN}, {autoKeyMask, WM_KEYDOWN}, {autoKeyMask, WM_SYSKEYDOWN},
    {keyUpMask, WM_KEYUP},        {keyUpMask, WM_SYSKEYUP},
};

Point PointOf(const MSG& message) {
    return Point{static_cast<std::int16_t>(message.pt.y), static_cast<std::int16_t>(message.pt.x)};
}

}  // namespace

bool GetNextEvent(std::uint16_t mask, EventRecord* event) {
    if (event == nullptr) return false;
    *event = EventRecord{};
    // The oldest pending message of the kinds asked for.
    bool found = false;
    MSG oldest{};
    for (const MessageKind& kind : kKinds) {
        if ((mask & kind.mask) == 0) continue;
        MSG candidate{};
        if (!PeekMessageA(&candidate, nullptr, kind.message, kind.message, PM_NOREMOVE)) continue;
        if (!found || candidate.time < oldest.time) {
            oldest = candidate;
            found = true;
        }
    }
    if (!found) return false;
    MSG taken{};
    if (!PeekMessageA(&taken, nullptr, oldest.message, oldest.message, PM_REMOVE)) return false;
    WinEventToMacEvent(&taken, event);
    // A key press of the wrong repetition (a first press when only
    // auto-repeats were asked, or the other way round) is still taken:
    // the message range cannot tell them apart before it is read.
    return true;
}

void GlobalToLocal(Point* point) {
    if (point == nullptr) return;
    POINT p{point->h, point->v};
    if (HWND window = CurrentPortWindow()) ScreenToClient(window, &p);
    *point = Point{static_cast<std::int16_t>(p.y), static_cast<std::int16_t>(p.x)};
}

bool IsCmdChar(const EventRecord* event, std::int16_t test) {
    if (event == nullptr) return false;
    if (event->what != keyDown && event->what != autoKey) return false;
    return (event->modifiers & cmdKey) != 0 &&
           static_cast<std::int16_t>(event->message & charCodeMask) == test;
}

namespace {

// The mouse's capture for as long as a press is followed.
class MouseCapture {
  public:
    explicit MouseCapture(HWND window) : previous_(GetCapture()) {
        if (IsWindow(window)) SetCapture(window);
    }
    ~MouseCapture() {
        ReleaseCapture();
        if (IsWindow(previous_)) SetCapture(previous_);
    }
    MouseCapture(const MouseCapture&) = delete;
    MouseCapture& operator=(const MouseCapture&) = delete;

  private:
    HWND previous_;
};

}  // namespace

Point TrackMouseUntilReleased(void* window, Point start, const std::function<void(Point)>& moved) {
    MouseCapture capture(static_cast<HWND>(window));
    Point last = start;
    Point reported = start;
    for (;;) {
        bool anyMove = false;
        MSG message{};
        // Moves that piled up count as one: only the latest position matters.
        while (PeekMessageA(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
            last = PointOf(message);
            anyMove = true;
        }
        if (PeekMessageA(&message, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) {
            const Point released = PointOf(message);
            if (moved && !(released == reported)) moved(released);
            return released;
        }
        if (anyMove) {
            if (moved && !(last == reported)) moved(last);
            reported = last;
            continue;
        }
        // Painting, timers and other windows' messages go on as usual.
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                return last;
            }
            if (message.message == WM_LBUTTONDOWN) continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
            continue;
        }
        if (!WaitMessage()) return last;  // no more input can come
    }
}
