// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRegion>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "win/accessibility_api.h"
#include "win/display.h"
#include "win/input.h"
#include "win/prompter.h"
#include "win/win_types.h"

// The layer's own state, for its implementation files only. One
// WindowSystem exists while a DesktopScope lives. Every handle is a number
// from one counter that never repeats, so a handle of a destroyed object
// finds nothing.

struct WindowClass {
    std::string name;  // as registered; looked up without case
    UINT style = 0;
    WNDPROC proc = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menuName;  // "#123" for a numbered menu; empty: none
    bool builtIn = false;
};

// State a control class keeps beside its window.
struct ControlState {
    virtual ~ControlState() = default;
};

// A dialog's own state (windows of the dialog class).
struct DialogState {
    DLGPROC proc = nullptr;
    LPARAM initParam = 0;
    LRESULT messageResult = 0;  // DWLP_MSGRESULT
    LONG_PTR user = 0;          // DWLP_USER
    bool modal = false;
    HWND disabledOwner = nullptr;  // the owner a modal dialog disabled, enabled again as it ends
    HWND focusOnShow = nullptr;    // WM_INITDIALOG's TRUE: the control to focus once activated
    bool ended = false;
    INT_PTR result = 0;
    HFONT font = nullptr;
};

// One scroll bar of a window.
struct ScrollBarState {
    bool shown = false;
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
};

struct Window {
    HWND handle = nullptr;
    const WindowClass* windowClass = nullptr;
    WNDPROC proc = nullptr;
    HWND parent = nullptr;  // nullptr for top-level windows (their parent is the desktop)
    HWND owner = nullptr;
    std::vector<HWND> children;  // top of the z-order first
    RECT rect;                   // outer rectangle, in the parent's client coordinates
    RECT restoreRect;            // the rectangle before minimising or maximising
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    UINT_PTR id = 0;  // child id
    HMENU menu = nullptr;
    HMENU systemMenu = nullptr;
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    std::vector<std::uint8_t> extra;
    HICON icon = nullptr;
    HFONT font = nullptr;
    bool destroying = false;
    bool created = false;  // WM_CREATE answered
    bool maximized = false;
    bool captionActive = false;  // drawn active: WM_NCACTIVATE's last answer
    ScrollBarState horizontalBar;
    ScrollBarState verticalBar;

    // Painting: the client-area surface and what of it needs painting.
    QImage surface;
    QRegion updateRegion;  // client coordinates
    bool erasePending = false;

    std::unique_ptr<DialogState> dialog;
    std::unique_ptr<ControlState> control;

    // What the window's owner draws into it as parts of its own, for
    // screen readers (SetWindowAccessibleParts).
    std::vector<AccessiblePart> accessibleParts;
};

struct MenuItem {
    UINT id = 0;
    std::string text;
    UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP
    HMENU popup = nullptr;
};

struct Menu {
    HMENU handle = nullptr;
    bool isPopup = false;
    bool isSystem = false;
    HMENU parentMenu = nullptr;  // the menu holding this one as a popup
    HWND window = nullptr;       // the window whose menu bar (or system menu) this is
    std::vector<MenuItem> items;
};

struct AcceleratorTable {
    std::vector<ACCEL> entries;
};

struct Brush {
    COLORREF color = 0;
};

struct Icon {
    QImage large;
    QImage small;
};

struct Cursor {
    WORD standardId = 0;  // IDC_ARROW's number ...; 0 for the program's own
};

// A device context: drawing on one window's surface.
struct DeviceContext {
    HWND window = nullptr;
    QRegion clip;  // client coordinates; empty means the whole client area
    bool fromBeginPaint = false;
    RECT drawnBounds;  // what was drawn, for the display
    bool drewSomething = false;
    COLORREF textColor = 0;
    COLORREF backColor = 0xFFFFFF;
    bool transparentText = false;
    HFONT font = nullptr;
    HBRUSH brush = nullptr;
};

struct Font {
    std::string face;  // the installed face used
    int pixelSize = 11;
    bool bold = false;
};

// A key or mouse event waiting to be taken from the queue.
struct InputEvent {
    enum class Kind { kKey, kMouseMove, kMouseButton, kCapsLock, kPlaceWindow, kActivate };
    Kind kind = Kind::kKey;
    HWND window = nullptr;  // kPlaceWindow, kActivate
    RECT place;             // kPlaceWindow: screen rectangle
    int virtualKey = 0;
    bool down = false;
    MouseButton button = MouseButton::kLeft;
    POINT screen;
    DWORD time = 0;
    std::array<BYTE, 256> keyStateAfter{};  // the keyboard once this event is taken
};

struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    DWORD due = 0;
    TIMERPROC proc = nullptr;
};

// A drag of a window's caption or border that the default procedure is
// following, or a press on a caption box waiting for its release.
struct NonClientTracking {
    HWND window = nullptr;
    LRESULT hit = 0;
    POINT start;         // screen
    RECT startRect;      // outer rectangle in parent coordinates
    int scrollPart = 0;  // the scroll bar part pressed (ScrollBarPart)
    int scrollGrab = 0;  // where the thumb was taken, from its start, in pixels
    bool active = false;
};

class WindowSystem {
  public:
    WindowSystem(Display& display, Prompter& prompter);
    ~WindowSystem();

    Display& display;
    Prompter& prompter;
    std::function<DWORD()> ticks;

    std::map<std::uintptr_t, std::unique_ptr<Window>> windows;
    std::vector<HWND> topLevels;  // top of the z-order first
    std::vector<std::unique_ptr<WindowClass>> classes;
    std::map<std::uintptr_t, std::unique_ptr<Menu>> menus;
    std::map<std::uintptr_t, std::unique_ptr<AcceleratorTable>> accelerators;
    std::map<std::uintptr_t, std::unique_ptr<Brush>> brushes;
    std::map<std::uintptr_t, std::unique_ptr<Icon>> icons;
    std::map<std::uintptr_t, std::unique_ptr<Cursor>> cursors;
    std::map<std::uintptr_t, std::unique_ptr<DeviceContext>> deviceContexts;
    std::map<std::uintptr_t, std::unique_ptr<Font>> fonts;
    std::map<std::pair<std::uintptr_t, std::string>, HICON> loadedIcons;  // per instance and name
    std::map<WORD, HCURSOR> standardCursors;
    HWND desktop = nullptr;
    RECT desktopRect;

    std::deque<MSG> posted;
    std::deque<InputEvent> input;
    bool quitPosted = false;
    int quitCode = 0;
    std::vector<Timer> timers;

    HWND focus = nullptr;
    HWND active = nullptr;
    // A question of the prompter holds the program's activation: no window
    // of the layer is active, yet the program has not lost the activation.
    bool promptActive = false;
    HWND capture = nullptr;
    HCURSOR cursor = nullptr;
    POINT cursorPos;

    // GetKeyState answers from `keyState`, the state as of the input message
    // last taken from the queue; `liveKeyState` follows the queued input.
    std::array<BYTE, 256> keyState{};
    std::array<BYTE, 256> liveKeyState{};
    MSG lastMessage;
    NonClientTracking tracking;
    HWND mouseDownWindow = nullptr;
    // Alt or F10 went down with no other key since: its release enters
    // the menu bar.
    bool menuKeyPending = false;

    std::uintptr_t NewHandleValue() { return nextHandle_++; }

  private:
    std::uintptr_t nextHandle_ = 0x10000;
};

// The live state; nullptr when no DesktopScope exists.
WindowSystem* CurrentWindowSystem();

// Handles to objects, and back. Each lookup answers nullptr for a handle
// that is unknown or whose object is gone.
template <typename Handle>
Handle HandleFromValue(std::uintptr_t value) {
    return reinterpret_cast<Handle>(value);
}
template <typename Handle>
std::uintptr_t ValueOfHandle(Handle handle) {
    return reinterpret_cast<std::uintptr_t>(handle);
}
Window* LookUpWindow(HWND window);
Menu* LookUpMenu(HMENU menu);
Icon* LookUpIcon(HICON icon);
DeviceContext* LookUpDeviceContext(HDC dc);
Font* LookUpFont(HFONT font);

// The registered class named `name` (without case), searching the
// program's classes and the layer's own.
const WindowClass* FindWindowClass(const std::string& name);

// The system's colours, for COLOR_ indices.
COLORREF SystemColor(int index);
// A brush's colour: a brush handle, or a system colour index + 1.
[[nodiscard]] bool BrushColor(HBRUSH brush, COLORREF& color);

// Tells the display about a change of `window` (WindowChange bits).
void NotifyDisplay(HWND window, unsigned what);

// The tick count now.
DWORD CurrentTicks();

// Lowers a text for comparisons of class and resource names.
std::string UpperCased(const std::string& text);
