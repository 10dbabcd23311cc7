// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/gdi_api.h"
#include "win/message_api.h"
#include "win/window_api.h"
#include "win/windows/window_internal.h"

// Invalidation, WM_PAINT, BeginPaint and EndPaint, and device contexts.

namespace {

// Keeps an update region for each window and turns it into WM_PAINT messages and device contexts.
// InvalidateRect adds to the region and ValidateRect takes away from it; TakePaintMessage builds a
// WM_PAINT on demand and leaves the region as it is, so the message comes back until BeginPaint,
// ValidateRect or UpdateWindow empties it. BeginPaint moves the region into a new device context,
// which EndPaint must release, as ReleaseDC does for GetDC. Both releases report what was drawn to
// the display.
QRect ToQRect(const RECT& rect) {
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

RECT FromQRect(const QRect& rect) {
    // QRect's own right() and bottom() lie one pixel inside the edge, while a RECT excludes its
    // right and bottom, so the edges are computed from the size.
    return RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

QRegion ClientArea(const Window& window) {
    return QRegion(0, 0, window.surface.width(), window.surface.height());
}

HDC NewDeviceContext(HWND window, const QRegion& clip, bool fromBeginPaint) {
    WindowSystem* system = CurrentWindowSystem();
    auto dc = std::make_unique<DeviceContext>();
    dc->window = window;
    dc->clip = clip;
    dc->fromBeginPaint = fromBeginPaint;
    dc->font = DialogFont();
    HDC handle = HandleFromValue<HDC>(system->NewHandleValue());
    // The system's map owns the context until ReleaseDeviceContext erases it; callers hold just
    // the handle.
    system->deviceContexts[ValueOfHandle(handle)] = std::move(dc);
    return handle;
}

void ReleaseDeviceContext(HDC handle) {
    WindowSystem* system = CurrentWindowSystem();
    DeviceContext* dc = LookUpDeviceContext(handle);
    if (!system || !dc) return;
    // The window may have been destroyed while its context was still out. The display is then not
    // told, but the context is freed all the same.
    if (dc->drewSomething && LookUpWindow(dc->window))
        system->display.SurfaceDrawn(dc->window, dc->drawnBounds);
    system->deviceContexts.erase(ValueOfHandle(handle));
}

// Windows with something to paint, parents before children, in z-order.
HWND FindWindowToPaint(const std::vector<HWND>& windows, HWND filter) {
    for (HWND handle : windows) {
        Window* window = LookUpWindow(handle);
        // A hidden window is skipped together with its children, whatever their own style says.
        if (!window || !(window->style & WS_VISIBLE)) continue;
        if (!window->updateRegion.isEmpty() && MatchesFilter(handle, WM_PAINT, filter, 0, 0))
            return handle;
        if (HWND child = FindWindowToPaint(window->children, filter)) return child;
    }
    return nullptr;
}

}  // namespace

bool AnyPaintPending() {
    WindowSystem* system = CurrentWindowSystem();
    return system && FindWindowToPaint(system->topLevels, nullptr) != nullptr;
}

bool TakePaintMessage(HWND filter, UINT first, UINT last, MSG& message) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return false;
    // Both limits being 0 means no filter; otherwise the range must include WM_PAINT.
    if (!(first == 0 && last == 0) && !(WM_PAINT >= first && WM_PAINT <= last)) return false;
    HWND window = FindWindowToPaint(system->topLevels, filter);
    if (!window) return false;
    message = MSG{};
    message.hwnd = window;
    message.message = WM_PAINT;
    message.time = CurrentTicks();
    message.pt = system->cursorPos;
    return true;
}

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
    WindowSystem* system = CurrentWindowSystem();
    if (!system) return FALSE;
    if (!handle) {
        // A null handle invalidates every window but the desktop in full, and the rectangle is
        // ignored.
        for (auto& [value, window] : system->windows)
            if (window->handle != system->desktop) InvalidateAll(*window, erase != FALSE);
        return TRUE;
    }
    Window* window = LookUpWindow(handle);
    if (!window) return FALSE;
    QRegion area = rect ? QRegion(ToQRect(*rect)) & ClientArea(*window) : ClientArea(*window);
    // A rectangle wholly outside the client area succeeds without changing anything, the erase
    // flag included.
    if (area.isEmpty()) return TRUE;
    window->updateRegion += area;
    // The flag is set here but not cleared, so an earlier request to erase survives a later call
    // that passes FALSE.
    if (erase) window->erasePending = true;
    return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT* rect) {
    Window* window = LookUpWindow(handle);
    if (!window) return FALSE;
    if (rect)
        window->updateRegion -= QRegion(ToQRect(*rect));
    else
        window->updateRegion = QRegion();
    if (window->updateRegion.isEmpty()) window->erasePending = false;
    return TRUE;
}

BOOL GetUpdateRect(HWND handle, RECT* rect, BOOL) {
    Window* window = LookUpWindow(handle);
    if (!window) return FALSE;
    // This is the bounding box, not the exact region: areas (0, 0, 10, 10) and (50, 50, 60, 60)
    // give (0, 0, 60, 60). The region itself stays pending.
    if (rect) *rect = FromQRect(window->updateRegion.boundingRect());
    return window->updateRegion.isEmpty() ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND handle) {
    Window* window = LookUpWindow(handle);
    if (!window) return FALSE;
    if ((window->style & WS_VISIBLE) && !window->updateRegion.isEmpty()) {
        SendMessageA(handle, WM_PAINT, 0, 0);
        // The procedure may have destroyed the window, hence the new lookup. The region is emptied
        // even if the procedure did not call BeginPaint, or the window would stay pending.
        if (Window* painted = LookUpWindow(handle)) {
            painted->updateRegion = QRegion();
            painted->erasePending = false;
        }
    }
    window = LookUpWindow(handle);
    if (!window) return TRUE;
    // Painting can create or destroy children, so the loop runs over a copy of the list.
    std::vector<HWND> children = window->children;
    for (HWND child : children) UpdateWindow(child);
    return TRUE;
}

BOOL RedrawWindow(HWND handle, const RECT* rect, void*, UINT flags) {
    if (flags & RDW_INVALIDATE) {
        InvalidateRect(handle, rect, (flags & RDW_ERASE) ? TRUE : FALSE);
        if (flags & RDW_ALLCHILDREN) {
            if (Window* window = LookUpWindow(handle)) {
                std::vector<HWND> children = window->children;
                // Children are invalidated whole. They get the same flags, so with RDW_UPDATENOW
                // each child is painted within its own call, before the window itself.
                for (HWND child : children) RedrawWindow(child, nullptr, nullptr, flags);
            }
        }
    }
    if (flags & RDW_UPDATENOW) UpdateWindow(handle);
    return TRUE;
}

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint) {
    Window* window = LookUpWindow(handle);
    if (!window || !paint) return nullptr;
    QRegion area = window->updateRegion;
    bool erase = window->erasePending;
    // The region is cleared before WM_ERASEBKGND is sent, so whatever that handler invalidates
    // stays pending for the next WM_PAINT.
    window->updateRegion = QRegion();
    window->erasePending = false;
    HDC dc = NewDeviceContext(handle, area, true);
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    paint->rcPaint = FromQRect(area.boundingRect());
    paint->fErase = FALSE;
    if (erase) {
        // fErase stays set when the window did not erase its background.
        paint->fErase =
            SendMessageA(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    }
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (!paint) return FALSE;
    // BeginPaint has already emptied the update region, so only the context is left to release.
    ReleaseDeviceContext(paint->hdc);
    return TRUE;
}

HDC GetDC(HWND handle) {
    if (!LookUpWindow(handle)) return nullptr;
    return NewDeviceContext(handle, QRegion(), false);
}

int ReleaseDC(HWND, HDC dc) {
    // An unknown or already released context gives 0.
    if (!LookUpDeviceContext(dc)) return 0;
    ReleaseDeviceContext(dc);
    return 1;
}

HWND WindowFromDC(HDC handle) {
    DeviceContext* dc = LookUpDeviceContext(handle);
    return dc ? dc->window : nullptr;
}
