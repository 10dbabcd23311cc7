// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>
#include <map>
#include <memory>

#include "win/drop_api.h"
#include "win/message_api.h"
#include "win/win_styles.h"
#include "win/window_api.h"

namespace {

struct Drop {
    std::vector<std::string> paths;
    POINT point{};  // in the client coordinates of the window it went to
    bool inClient = false;
};

// The drops not yet finished. A handle is a key here, never a pointer that
// is followed: a stale or foreign handle finds nothing.
std::map<HDROP, std::unique_ptr<Drop>>& Drops() {
    static std::map<HDROP, std::unique_ptr<Drop>> drops;
    return drops;
}

Drop* DropOf(HDROP handle) {
    auto found = Drops().find(handle);
    return found != Drops().end() ? found->second.get() : nullptr;
}

bool Accepts(HWND window) {
    return (static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)) & WS_EX_ACCEPTFILES) != 0;
}

// The window under the point, or the nearest of its parents that takes
// files; none when none does, or when the one that would is disabled (a
// modal dialog is up over it).
HWND DropTargetAt(POINT screen) {
    for (HWND window = WindowFromPoint(screen); window != nullptr;) {
        if (Accepts(window)) return IsWindowEnabled(window) ? window : nullptr;
        if (!(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & WS_CHILD)) break;
        window = GetAncestor(window, GA_PARENT);
    }
    return nullptr;
}

}  // namespace

void DragAcceptFiles(HWND window, BOOL accept) {
    const auto style = static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE));
    const DWORD wanted = accept ? style | WS_EX_ACCEPTFILES : style & ~WS_EX_ACCEPTFILES;
    if (wanted != style) (void)SetWindowLongA(window, GWL_EXSTYLE, static_cast<LONG>(wanted));
}

UINT DragQueryFileA(HDROP handle, UINT index, char* buffer, UINT size) {
    const Drop* drop = DropOf(handle);
    if (drop == nullptr) return 0;
    if (index == 0xFFFFFFFFu) return static_cast<UINT>(drop->paths.size());
    if (index >= drop->paths.size()) return 0;
    const std::string& path = drop->paths[index];
    if (buffer == nullptr) return static_cast<UINT>(path.size());
    if (size == 0) return 0;
    const std::size_t copied = std::min<std::size_t>(path.size(), size - 1);
    std::memcpy(buffer, path.data(), copied);
    buffer[copied] = '\0';
    return static_cast<UINT>(copied);
}

BOOL DragQueryPoint(HDROP handle, POINT* point) {
    const Drop* drop = DropOf(handle);
    if (drop == nullptr || point == nullptr) return FALSE;
    *point = drop->point;
    return drop->inClient ? TRUE : FALSE;
}

void DragFinish(HDROP handle) { Drops().erase(handle); }

bool AcceptsFilesAt(POINT screen) { return DropTargetAt(screen) != nullptr; }

bool QueueFileDrop(POINT screen, const std::vector<std::string>& paths) {
    HWND target = DropTargetAt(screen);
    if (target == nullptr || paths.empty()) return false;
    auto drop = std::make_unique<Drop>();
    drop->paths = paths;
    drop->point = screen;
    ScreenToClient(target, &drop->point);
    RECT client{};
    GetClientRect(target, &client);
    drop->inClient = drop->point.x >= client.left && drop->point.x < client.right &&
                     drop->point.y >= client.top && drop->point.y < client.bottom;
    static std::uintptr_t next = 0;
    auto handle = reinterpret_cast<HDROP>(++next);
    if (!PostMessageA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0)) return false;
    Drops().emplace(handle, std::move(drop));
    return true;
}
