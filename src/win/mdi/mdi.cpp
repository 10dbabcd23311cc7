// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>
#include <string>

#include "win/mdi/mdi_client_state.h"
#include "win/mdi_api.h"
#include "win/menu_api.h"
#include "win/message_api.h"
#include "win/message_crackers.h"
#include "win/system_api.h"
#include "win/window_api.h"
#include "win/windows/builtin_classes.h"
#include "win/windows/window_internal.h"

// The MDI client and the default procedures of the frame and its children.

namespace {

// Keeps an MDI client's children in order: which one is active or maximised, their ids, their
// places and the window menu's list of them. The frame, client and child procedures turn window
// messages into calls on the helpers here, which share one MdiClientState per client, found
// through its window. ActivateMdiChild moves the activation from one child to another, and
// ForgetChild hands over from a child that is going. Many steps send messages, and a handler may
// destroy a child or the client, so handles and the state pointer are looked up again after such
// steps.
MdiClientState* StateOf(HWND client) { return MdiStateOf(client); }

// The client's MDI children, top of the z-order first.
std::vector<HWND> ChildrenOf(HWND client) {
    // The result is a copy, so callers can loop over it while ShowWindow or SetWindowPos changes
    // the z-order. Children already being destroyed are left out; an unknown client gives an empty
    // list.
    std::vector<HWND> children;
    Window* window = LookUpWindow(client);
    if (!window) return children;
    for (HWND handle : window->children)
        if (Window* child = LookUpWindow(handle); child && IsMdiChild(*child) && !child->destroying)
            children.push_back(handle);
    return children;
}

// System command ids start at 0xF000 and keep the low four bits clear: 0xF060 passes, 0xF061 and
// 0x0060 do not.
bool IsSystemCommand(UINT id) { return id >= 0xF000 && (id & 0xF) == 0; }

// The step between staggered windows, down and to the right: one caption plus the sizing border,
// so the caption of the window beneath stays in sight.
int Spacing() { return GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME); }

// Children get ids from the first child id on, in creation order, with no
// gaps: a child's going renumbers those after it.
void Renumber(HWND client) {
    MdiClientState* state = StateOf(client);
    if (!state) return;
    std::vector<Window*> children;
    for (HWND handle : ChildrenOf(client)) children.push_back(LookUpWindow(handle));
    // ChildrenOf gives the z-order, so sorting by the old id brings back the creation order. With
    // a first id of 100 and children 100, 101 and 102, the going of 101 turns 102 into 101.
    std::sort(children.begin(), children.end(),
              [](const Window* a, const Window* b) { return a->id < b->id; });
    UINT id = state->firstChildId;
    for (Window* child : children) child->id = id++;
}

// Keeps the window menu's list of children (when the client has one).
void RefreshWindowMenu(HWND client) {
    MdiClientState* state = StateOf(client);
    if (!state || !IsMenu(state->windowMenu)) return;
    // Runs from the last item to the first, so a deletion does not shift the positions still to be
    // visited. Items in the 1000 ids from the first child id on count as child entries; the
    // program's own items in this menu must stay outside that range.
    for (int i = GetMenuItemCount(state->windowMenu) - 1; i >= 0; --i) {
        UINT id = GetMenuItemID(state->windowMenu, i);
        if (id >= state->firstChildId && id < state->firstChildId + 1000)
            DeleteMenu(state->windowMenu, static_cast<UINT>(i), MF_BYPOSITION);
    }
    std::vector<Window*> children;
    for (HWND handle : ChildrenOf(client)) children.push_back(LookUpWindow(handle));
    std::sort(children.begin(), children.end(),
              [](const Window* a, const Window* b) { return a->id < b->id; });
    int number = 1;
    for (Window* child : children) {
        // One digit serves as each entry's mnemonic ("&1 " and so on), so the list stops at nine.
        // Later children keep their ids and can still be reached by a command with that id.
        if (number > 9) break;
        std::string text = "&" + std::to_string(number++) + " " + child->text;
        AppendMenuA(state->windowMenu,
                    MF_STRING | (child->handle == state->active ? MF_CHECKED : 0), child->id,
                    text.c_str());
    }
}

// Lays the visible, non-minimised children out in a diagonal, keeping the z-order.
void Cascade(HWND client) {
    RECT area;
    GetClientRect(client, &area);
    int spacing = Spacing();
    // The steps together take at most about a third of the height. With a height of 600 and a
    // spacing of 24, stagger is 600 / 72 = 8, and each window is 192 shorter and narrower than the
    // client, so the one at the largest offset just reaches the edge.
    int stagger = std::max(1, RectHeight(area) / (3 * spacing));
    int width = RectWidth(area) - stagger * spacing;
    int height = RectHeight(area) - stagger * spacing;
    std::vector<HWND> children = ChildrenOf(client);
    // Windows higher in the z-order get the larger offsets; the other way round, they would cover
    // the captions of those below.
    std::reverse(children.begin(), children.end());  // the bottom one first
    int n = 0;
    for (HWND child : children) {
        if (!IsWindowVisible(child) || IsIconic(child)) continue;
        // A maximised child goes back to its normal state before it is placed. Its WM_SIZE then
        // lets NoteChildSize take its boxes and title off the frame.
        if (IsZoomed(child)) ShowWindow(child, SW_SHOWNOACTIVATE);
        // Only placed children advance n. With a stagger of 8 the offsets run through nine values,
        // 0 to 8 steps, and the tenth window starts at 0 again.
        int offset = spacing * (n++ % (stagger + 1));
        SetWindowPos(child, nullptr, offset, offset, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Fills the client with its visible, non-minimised children in a grid of columns, or of rows with
// MDITILE_HORIZONTAL. With MDITILE_SKIPDISABLED, disabled children stay where they are.
void Tile(HWND client, WPARAM how) {
    RECT area;
    GetClientRect(client, &area);
    std::vector<HWND> tiled;
    bool icons = false;
    for (HWND child : ChildrenOf(client)) {
        if (!IsWindowVisible(child)) continue;
        if (IsIconic(child)) {
            icons = true;
            continue;
        }
        if ((how & MDITILE_SKIPDISABLED) && !IsWindowEnabled(child)) continue;
        tiled.push_back(child);
    }
    if (tiled.empty()) return;
    // Leaves a strip one minimised window high at the bottom, so the tiles do not cover the first
    // row of icons.
    if (icons) area.bottom -= GetSystemMetrics(SM_CYMINIMIZED);
    int total = static_cast<int>(tiled.size());
    // The smallest number whose square holds all the windows: 4 windows give 2 lines, 5 give 3.
    int lines = 1;
    while (lines * lines < total) ++lines;  // columns (rows when horizontal)
    bool horizontal = (how & MDITILE_HORIZONTAL) != 0;
    int index = 0;
    for (int line = 0; line < lines && index < total; ++line) {
        int remainingLines = lines - line;
        // Shares the remaining windows over the remaining lines, rounding up. Five windows on
        // three lines give 7 / 3 = 2, then 4 / 2 = 2, then 1. A line entered here gets at least
        // one window, so the divisions by inLine below never meet zero.
        int inLine = (total - index + remainingLines - 1) / remainingLines;
        for (int k = 0; k < inLine; ++k, ++index) {
            RECT place;
            if (!horizontal) {
                int columnWidth = RectWidth(area) / lines;
                // The height depends on this column's own count: in an area 400 high, a column of
                // two gets windows of 200 and a column of one gets a window of 400. Pixels lost to
                // the integer division stay free at the edge.
                int rowHeight = RectHeight(area) / inLine;
                place = {line * columnWidth, area.top + k * rowHeight, (line + 1) * columnWidth,
                         area.top + (k + 1) * rowHeight};
            } else {
                int rowHeight = RectHeight(area) / lines;
                int columnWidth = RectWidth(area) / inLine;
                place = {k * columnWidth, area.top + line * rowHeight, (k + 1) * columnWidth,
                         area.top + (line + 1) * rowHeight};
            }
            HWND child = tiled[static_cast<size_t>(index)];
            if (IsZoomed(child)) ShowWindow(child, SW_SHOWNOACTIVATE);
            SetWindowPos(child, nullptr, place.left, place.top, RectWidth(place), RectHeight(place),
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

// Lines the minimised children up from the bottom left, filling a row before starting the one
// above it. The lowest in the z-order takes the first slot.
void ArrangeIcons(HWND client) {
    RECT area;
    GetClientRect(client, &area);
    int width = GetSystemMetrics(SM_CXMINIMIZED);
    int height = GetSystemMetrics(SM_CYMINIMIZED);
    // At least one per row, even in a client narrower than an icon, since the slot is divided by
    // this number.
    int perRow = std::max(1, RectWidth(area) / width);
    int slot = 0;
    std::vector<HWND> children = ChildrenOf(client);
    std::reverse(children.begin(), children.end());
    for (HWND child : children) {
        if (!IsIconic(child)) continue;
        int column = slot % perRow;
        int row = slot / perRow;
        ++slot;
        // With four per row, slot 5 is column 1 of row 1, the second row from the bottom.
        SetWindowPos(child, nullptr, column * width, area.bottom - (row + 1) * height, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The next (or previous) visible, enabled child after `from`, wrapping.
HWND NeighbourOf(HWND client, HWND from, bool next) {
    std::vector<HWND> children = ChildrenOf(client);
    // Reversing the list lets the same forward walk find the previous child.
    if (!next) std::reverse(children.begin(), children.end());
    auto at = std::find(children.begin(), children.end(), from);
    if (at == children.end()) return nullptr;
    size_t count = children.size();
    size_t start = static_cast<size_t>(at - children.begin());
    // Starts one past `from` and stops before coming round to it, so a lone child has no
    // neighbour. In the order A, B, C, the next one after C is index (2 + 1) % 3 = 0, which is A.
    for (size_t step = 1; step < count; ++step) {
        HWND candidate = children[(start + step) % count];
        if (IsWindowVisible(candidate) && IsWindowEnabled(candidate)) return candidate;
    }
    return nullptr;
}

// The child that takes over from `child`, which is going: the one below it
// in the z-order, wrapping to the top, that is visible and enabled.
HWND SuccessorOf(HWND client, HWND child) {
    // Reads the window's own list because ChildrenOf drops a child marked as being destroyed, and
    // with it the place to search from. The client must exist; ForgetChild has checked that.
    const std::vector<HWND>& order = LookUpWindow(client)->children;
    auto at = std::find(order.begin(), order.end(), child);
    // Those below the child come first, then those above it: when B goes from A, B, C, the order
    // tried is C, A.
    std::vector<HWND> after(at == order.end() ? order.begin() : at + 1, order.end());
    after.insert(after.end(), order.begin(), at);
    for (HWND candidate : after) {
        Window* other = LookUpWindow(candidate);
        if (other && candidate != child && IsMdiChild(*other) && !other->destroying &&
            IsWindowVisible(candidate) && IsWindowEnabled(candidate))
            return candidate;
    }
    return nullptr;
}

// A child on its way out: the next one takes over the activation (and the
// maximised state, when the going one had it), and the ids and the window
// menu close the gap it leaves.
void ForgetChild(HWND client, HWND child) {
    MdiClientState* state = StateOf(client);
    Window* window = LookUpWindow(child);
    if (!state || !window || window->parent != client || !IsMdiChild(*window)) return;
    // `going` makes UpdateFrameMenu and UpdateFrameText pass over this child while `maximized`
    // still names it. ActivateMdiChild needs `maximized` left set to see that the successor must
    // be maximised too.
    if (state->maximized == child) state->going = child;
    if (state->active == child) ActivateMdiChild(client, SuccessorOf(client, child));
    state = StateOf(client);
    if (!state) return;
    // Cleared once the handover is done. If no successor took the maximised state, the call below
    // drops it and takes the child's menu and title off the frame.
    if (state->going == child) state->going = nullptr;
    if (state->maximized == child) NoteChildSize(client, child, SIZE_RESTORED);
    Renumber(client);
    RefreshWindowMenu(client);
    CalcChildScroll(client, SB_BOTH);
}

// WM_MDIDESTROY: the next child is activated, then the child is hidden
// (WM_SHOWWINDOW first, as ShowWindow does) and destroyed. A maximised
// child is told first that it is being hidden: the next one takes the
// activation and the maximised state (the frame's menu bar and caption
// with it) before the hide is made.
void DestroyChild(HWND client, HWND child) {
    Window* window = LookUpWindow(child);
    MdiClientState* state = StateOf(client);
    if (!state || !window || window->parent != client) return;
    bool told = false;
    if (state->maximized == child && IsWindowVisible(child)) {
        SendMessageA(child, WM_SHOWWINDOW, FALSE, 0);
        // The handler of WM_SHOWWINDOW may have destroyed the child or the client.
        if (!LookUpWindow(child) || !StateOf(client)) return;
        told = true;
    }
    ForgetChild(client, child);
    if (IsWindowVisible(child)) {
        // The child has had its WM_SHOWWINDOW, and ShowWindow would send another, so SetWindowPos
        // does the hiding.
        if (told)
            SetWindowPos(child, nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
        else
            ShowWindow(child, SW_HIDE);
    }
    DestroyWindow(child);
    // ForgetChild may have counted the child while it still stood in the list, so the ids and the
    // menu are brought up to date again now that it is gone.
    Renumber(client);
    RefreshWindowMenu(client);
    CalcChildScroll(client, SB_BOTH);
}

}  // namespace

// Gives null for a window that is not an MDI client, and for a client whose WM_NCCREATE has not
// yet attached the state. The window owns the state, so the pointer must not be kept across
// anything that can destroy the client.
MdiClientState* MdiStateOf(HWND client) {
    Window* window = LookUpWindow(client);
    if (!window || !IsMdiClient(*window)) return nullptr;
    return dynamic_cast<MdiClientState*>(window->control.get());
}

// The stored handle can outlive its window, so it is looked up first; a dead one counts as no
// active child.
HWND ActiveMdiChild(HWND client) {
    MdiClientState* state = StateOf(client);
    return state && LookUpWindow(state->active) ? state->active : nullptr;
}

// The previous child is told first (WM_NCACTIVATE, WM_MDIACTIVATE); the new
// one takes over a maximised state, is raised, told, and gets the focus
// through the client when the frame is active.
void ActivateMdiChild(HWND client, HWND child) {
    MdiClientState* state = StateOf(client);
    if (!state) return;
    if (child) {
        Window* window = LookUpWindow(child);
        // Another client's child, or one being destroyed, is refused before the active child is
        // told anything.
        if (!window || window->parent != client || window->destroying) return;
    }
    HWND previous = LookUpWindow(state->active) ? state->active : nullptr;
    if (previous == child) return;
    if (previous) {
        SendMessageA(previous, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(previous, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(previous),
                     reinterpret_cast<LPARAM>(child));
    }
    state = StateOf(client);
    if (!state) return;
    // Set before the steps that raise, maximise and focus the child: a nested call for the same
    // child then finds it active and returns at once.
    state->active = child;
    if (previous && LookUpWindow(previous)) NotifyDisplay(previous, kWindowActivation);
    // With no child to activate, or one destroyed by the handlers above, only the menu is left to
    // update, so that its tick goes.
    if (!child || !LookUpWindow(child)) {
        RefreshWindowMenu(client);
        return;
    }
    if (IsWindow(state->maximized) && state->maximized != child && !IsZoomed(child)) {
        // ShowWindow would make a hidden child visible, so that case takes another route.
        // Maximising leads through WM_SIZE to NoteChildSize, which restores the child that was
        // maximised before.
        if (IsWindowVisible(child))
            ShowWindow(child, SW_SHOWMAXIMIZED);
        else
            MinMaximizeHidden(child, SW_SHOWMAXIMIZED);
        state = StateOf(client);
        if (!state || state->active != child || !LookUpWindow(child)) return;
    }
    // SWP_NOACTIVATE keeps this raise from asking the child to activate itself, as the raise in
    // WM_MDIACTIVATE does.
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!LookUpWindow(child)) return;
    SendMessageA(child, WM_NCACTIVATE, TRUE, 0);
    Window* frame = TopLevelOf(LookUpWindow(client));
    if (frame && frame->handle == GetActiveWindow() && LookUpWindow(child)) {
        // If the client already has the focus, its WM_SETFOCUS is sent by hand, so that its
        // handler still runs and passes the focus to the new active child.
        if (GetFocus() == client)
            SendMessageA(client, WM_SETFOCUS, reinterpret_cast<WPARAM>(client), 0);
        else
            SetFocus(client);
    }
    // Both children get the same pair, the one losing the activation in wParam and the one gaining
    // it in lParam, so a child learns which it is by comparing its own handle. `previous` may be
    // gone by now and is passed only as a value.
    if (LookUpWindow(child))
        SendMessageA(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(previous),
                     reinterpret_cast<LPARAM>(child));
    if (LookUpWindow(child)) NotifyDisplay(child, kWindowActivation);
    RefreshWindowMenu(client);
}

// Clears the active handle and nothing else: no message, no successor, and no change to ids, menu
// or maximised state. ForgetChild does the full handover.
void ForgetMdiChild(HWND client, HWND child) {
    if (MdiClientState* state = StateOf(client); state && state->active == child)
        state->active = nullptr;
}

// Adds to the caller's style bits and overwrites `id`. The number of children gives the next free
// id only because Renumber leaves no gaps: with a first id of 100 and two children, the new one
// gets 102.
void PrepareMdiChild(HWND client, DWORD& style, UINT_PTR& id) {
    MdiClientState* state = StateOf(client);
    style |= WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_CAPTION |
             WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_VISIBLE;
    id = (state ? state->firstChildId : 0) + ChildrenOf(client).size();
}

// Uses Cascade's steps in client coordinates, but moves on by a counter of calls, so each call
// uses up a place and closing a child does not give it back. With a stagger of 8, the tenth call
// is back at offset 0. A very small client gives an empty size, not a negative one.
RECT DefaultMdiChildRect(HWND client) {
    MdiClientState* state = StateOf(client);
    RECT area;
    GetClientRect(client, &area);
    int spacing = Spacing();
    int stagger = std::max(1, RectHeight(area) / (3 * spacing));
    int n = state ? state->created++ : 0;
    int offset = spacing * (n % (stagger + 1));
    int width = std::max(0, RectWidth(area) - stagger * spacing);
    int height = std::max(0, RectHeight(area) - stagger * spacing);
    return RECT{offset, offset, offset + width, offset + height};
}

LRESULT MdiClientProc(HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE: {
            Window* window = LookUpWindow(client);
            auto state = std::make_unique<MdiClientState>();
            const auto* create = PointerFromLParam<const CREATESTRUCTA>(lParam);
            // The creation data is optional; without it the state keeps its initial menu and first
            // id.
            if (create && create->lpCreateParams) {
                auto* data = static_cast<const CLIENTCREATESTRUCT*>(create->lpCreateParams);
                state->windowMenu = data->hWindowMenu;
                state->firstChildId = data->idFirstChild;
            }
            // The frame's title at this moment is the base to which UpdateFrameText adds a
            // maximised child's title. At most 259 characters are taken.
            char title[260] = {};
            GetWindowTextA(window->parent, title, static_cast<int>(sizeof title));
            state->frameTitle = title;
            window->control = std::move(state);
            return DefWindowProcA(client, message, wParam, lParam);
        }
        case WM_MDICREATE: {
            const auto* create = PointerFromLParam<const MDICREATESTRUCTA>(lParam);
            if (!create) return 0;
            return reinterpret_cast<LRESULT>(
                CreateWindowExA(WS_EX_MDICHILD, create->szClass, create->szTitle, create->style,
                                create->x, create->y, create->cx, create->cy, client, nullptr,
                                create->hOwner, reinterpret_cast<LPVOID>(create->lParam)));
        }
        case WM_MDIDESTROY:
            DestroyChild(client, HandleFromWParam<HWND>(wParam));
            return 0;
        case WM_PARENTNOTIFY:
            // A child destroyed without WM_MDIDESTROY leaves the client as
            // one destroyed through it does: another child active, the ids
            // without a gap.
            if (const ParentNotifyParams notify = CrackParentNotify(wParam, lParam);
                notify.event == WM_DESTROY)
                ForgetChild(client, notify.child);
            return 0;
        case WM_MDIACTIVATE: {
            HWND child = HandleFromWParam<HWND>(wParam);
            // Raising the child asks it to activate itself (WM_CHILDACTIVATE,
            // which DefMDIChildProcA answers).
            if (Window* window = LookUpWindow(child);
                window && window->parent == client && ActiveMdiChild(client) != child)
                SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            return 0;
        }
        case WM_MDIGETACTIVE: {
            HWND active = ActiveMdiChild(client);
            // The caller may pass no pointer. With no active child the flag is FALSE and the
            // result null.
            if (auto* maximized = PointerFromLParam<BOOL>(lParam))
                *maximized = active && IsZoomed(active) ? TRUE : FALSE;
            return reinterpret_cast<LRESULT>(active);
        }
        case WM_MDINEXT: {
            HWND from = wParam ? HandleFromWParam<HWND>(wParam) : ActiveMdiChild(client);
            // lParam 0 goes to the next child, any other value to the previous.
            const bool forward = lParam == 0;
            HWND to = NeighbourOf(client, from, forward);
            if (!to) return 0;
            ActivateMdiChild(client, to);
            // Sending the old child to the bottom makes repeated steps visit all of them. From A,
            // B, C, activating B gives B, A, C, and moving A down gives B, C, A, so C is next;
            // otherwise the next step would return to A. Going backwards needs no such move.
            if (forward && from)
                SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            return 0;
        }
        case WM_MDITILE:
            Tile(client, wParam);
            return TRUE;
        case WM_MDICASCADE:
            Cascade(client);
            return TRUE;
        case WM_MDIICONARRANGE:
            ArrangeIcons(client);
            return 0;
        case WM_MDIRESTORE:
            ShowWindow(HandleFromWParam<HWND>(wParam), SW_RESTORE);
            return 0;
        case WM_MDIMAXIMIZE:
            ShowWindow(HandleFromWParam<HWND>(wParam), SW_SHOWMAXIMIZED);
            return 0;
        case WM_MDISETMENU: {
            MdiClientState* state = StateOf(client);
            if (!state) return 0;
            // Fetched before SetMenu, since the old bar is the result. A null menu in either
            // parameter leaves that one as it is.
            HMENU old = GetMenu(GetParent(client));
            if (HMENU windowMenu = HandleFromLParam<HMENU>(lParam)) state->windowMenu = windowMenu;
            if (HMENU bar = HandleFromWParam<HMENU>(wParam)) SetMenu(GetParent(client), bar);
            // A maximised child's system menu and boxes move to the new bar.
            UpdateFrameMenu(client);
            RefreshWindowMenu(client);
            return reinterpret_cast<LRESULT>(old);
        }
        case WM_MDIREFRESHMENU:
            RefreshWindowMenu(client);
            return 0;
        case WM_HSCROLL:
        case WM_VSCROLL:
            ScrollChildren(client, message, wParam, lParam);
            return 0;
        case WM_SIZE:
            CalcChildScroll(client, SB_BOTH);
            return DefWindowProcA(client, message, wParam, lParam);
        case WM_SETFOCUS: {
            HWND active = ActiveMdiChild(client);
            // A minimised child does not take the focus; it stays with the client.
            if (active && !IsIconic(active)) SetFocus(active);
            return 0;
        }
        default:
            return DefWindowProcA(client, message, wParam, lParam);
    }
}

// Without an MDI client, as before the program has created one, the frame behaves as an ordinary
// window.
LRESULT DefFrameProcA(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
    MdiClientState* state = StateOf(client);
    if (!state) return DefWindowProcA(frame, message, wParam, lParam);
    switch (message) {
        case WM_COMMAND: {
            const UINT id = CommandIdOf(wParam);
            // The maximised child's system menu and boxes in the frame's menu
            // bar answer as its own system commands; keys do not.
            if (IsSystemCommand(id) && NotificationCodeOf(wParam) == 0 &&
                IsWindow(state->maximized))
                return SendMessageA(state->maximized, WM_SYSCOMMAND, id, lParam);
            // A choice in the window menu arrives as the child's id. Commands that match no child
            // go on to the default procedure.
            for (HWND child : ChildrenOf(client)) {
                if (GetDlgCtrlID(child) != static_cast<int>(id)) continue;
                if (IsIconic(child)) ShowWindow(child, SW_RESTORE);
                ActivateMdiChild(client, child);
                return 0;
            }
            return DefWindowProcA(frame, message, wParam, lParam);
        }
        case WM_NCACTIVATE:
            // The active child's caption is drawn active or inactive along with the frame's.
            if (HWND active = ActiveMdiChild(client))
                SendMessageA(active, WM_NCACTIVATE, wParam, lParam);
            return DefWindowProcA(frame, message, wParam, lParam);
        case WM_SETFOCUS:
            // The focus goes down in steps: the frame gives it to the client, whose WM_SETFOCUS
            // gives it to the active child.
            SetFocus(client);
            return 0;
        case WM_SETTEXT: {
            const char* text = PointerFromLParam<const char>(lParam);
            // Only the base title is stored. UpdateFrameText hands the combined text straight to
            // DefWindowProcA, so it does not come back here and get its suffix twice.
            state->frameTitle = text ? text : "";
            UpdateFrameText(client);
            return TRUE;
        }
        case WM_SIZE: {
            const SizeParams size = CrackSize(wParam, lParam);
            // The client gets the frame's whole client area. A frame that keeps room for bars must
            // place the client itself and not pass WM_SIZE on to here.
            MoveWindow(client, 0, 0, size.width, size.height, TRUE);
            return 0;
        }
        default:
            return DefWindowProcA(frame, message, wParam, lParam);
    }
}

LRESULT DefMDIChildProcA(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = LookUpWindow(child);
    if (!window) return 0;
    HWND client = window->parent;
    switch (message) {
        case WM_SETTEXT: {
            // The default procedure stores the new text first, as the menu and the frame's caption
            // are then built from it.
            LRESULT result = DefWindowProcA(child, message, wParam, lParam);
            RefreshWindowMenu(client);
            if (MdiClientState* state = StateOf(client); state && state->maximized == child)
                UpdateFrameText(client);
            return result;
        }
        case WM_SIZE:
            // The frame's menu bar and caption follow the maximised state through this call, so a
            // child procedure that handles WM_SIZE itself must still pass it on.
            NoteChildSize(client, child, wParam);
            return DefWindowProcA(child, message, wParam, lParam);
        case WM_CLOSE:
            // Closing goes through the client, so that a successor is activated before the window
            // is destroyed.
            SendMessageA(client, WM_MDIDESTROY, HandleToWParam(child), 0);
            return 0;
        case WM_SETFOCUS:
            // A child that gets the focus by any route, such as a direct SetFocus, becomes the
            // active one.
            if (ActiveMdiChild(client) != child) ActivateMdiChild(client, child);
            return DefWindowProcA(child, message, wParam, lParam);
        case WM_CHILDACTIVATE:
            ActivateMdiChild(client, child);
            return 0;
        case WM_SYSCOMMAND:
            switch (SystemCommandOf(wParam)) {
                case SC_NEXTWINDOW:
                    SendMessageA(client, WM_MDINEXT, 0, 0);
                    return 0;
                case SC_PREVWINDOW:
                    SendMessageA(client, WM_MDINEXT, 0, 1);
                    return 0;
                default:
                    return DefWindowProcA(child, message, wParam, lParam);
            }
        default:
            return DefWindowProcA(child, message, wParam, lParam);
    }
}

// Belongs in the message loop before the message is dispatched: TRUE means the key was used and
// must not be handled again.
BOOL TranslateMDISysAccel(HWND client, MSG* message) {
    if (!message || !StateOf(client)) return FALSE;
    if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) return FALSE;
    // A negative key state means the key is down, so this asks for Ctrl held and Alt not held.
    if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return FALSE;
    HWND active = ActiveMdiChild(client);
    if (!active || !IsWindowEnabled(active)) return FALSE;
    WPARAM command = 0;
    switch (message->wParam) {
        case VK_F4:
            command = SC_CLOSE;
            break;
        case VK_F6:
        case VK_TAB:
            command = GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW;
            break;
        default:
            return FALSE;
    }
    // The command goes to the active child, whose default procedure turns the next and previous
    // commands into WM_MDINEXT for the client. lParam carries the key.
    SendMessageA(active, WM_SYSCOMMAND, command, static_cast<LPARAM>(message->wParam));
    return TRUE;
}

// Makes the same call as WM_MDICREATE, without sending the client a message. The result is null if
// the creation fails.
HWND CreateMDIWindowA(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                      int height, HWND client, HINSTANCE instance, LPARAM param) {
    return CreateWindowExA(WS_EX_MDICHILD, className, title, style, x, y, width, height, client,
                           nullptr, instance, reinterpret_cast<LPVOID>(param));
}
