// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>
#include <memory>

#include "quicktime/base/movie_rect.h"
#include "quicktime/base/service_status.h"

// Drawing ports: a port draws into the pixels of a surface. An offscreen
// port (a GWorld) owns an image; a window's port is backed by the window's
// own surface, which the window layer provides by implementing PortSurface.
// Port values are checked on every use: a disposed port is never drawn into.

class PortSurface {
  public:
    virtual ~PortSurface() = default;
    // The pixels drawing goes into (RGB32 or ARGB32), or null when there
    // are none at the moment (a window not yet shown). Port coordinates are
    // the image's, (0, 0) at its top left.
    virtual QImage* Pixels() = 0;
    // Told after drawing changed `area` (port coordinates), so a window can
    // bring it to the screen.
    virtual void Changed(const QRect& /*area*/) {}
};

struct GrafPortRecord;
using GrafPtr = GrafPortRecord*;
using CGrafPtr = GrafPortRecord*;
using GWorldPtr = GrafPortRecord*;

// Graphics devices: this engine has one, the main device, which stands for
// the screen's pixel format; ports draw into their surfaces whatever the
// device.
struct GDeviceRecord;
using GDHandle = GDeviceRecord*;
GDHandle GetMainDevice();
GDHandle GetGDevice();
void SetGDevice(GDHandle device);

// A port over a surface (a window's); null without one.
CGrafPtr NewPortForSurface(std::shared_ptr<PortSurface> surface);
// Disposes of a port made by NewPortForSurface or NewGWorld. If it was the
// current port, there is none afterwards.
void DisposePort(CGrafPtr port);

// An offscreen port of the size of `bounds` (RGB32, white at first);
// `pixelDepth` 0, 16, 24 or 32 (the pixels are always 32-bit).
[[nodiscard]] OSErr NewGWorld(GWorldPtr* offscreen, std::int16_t pixelDepth,
                              const MovieRect* bounds, void* colorTable, GDHandle device,
                              long flags);
void DisposeGWorld(GWorldPtr offscreen);

// The current port (null when none is set) and setting it; an invalid port
// is refused and the current port stays.
void GetPort(GrafPtr* port);
void SetPort(GrafPtr port);
void MacSetPort(GrafPtr port);
void GetGWorld(CGrafPtr* port, GDHandle* device);
void SetGWorld(CGrafPtr port, GDHandle device);

// Whether the value is a port that exists now.
bool IsValidPort(CGrafPtr port);
// The port's bounds: (0, 0) to its surface's size; empty without pixels.
MovieRect GetPortBounds(CGrafPtr port);
// The same filled into `bounds`, which is also answered (null: nothing).
MovieRect* GetPortBounds(CGrafPtr port, MovieRect* bounds);
// The port's pixels (null for an invalid port or one without pixels).
QImage* GetPortPixels(CGrafPtr port);
// Tells the port's surface that `area` changed.
void PortChanged(CGrafPtr port, const QRect& area);

// ---- Ports of native windows

// Associates a port with a native window (an HWND of the window layer): the
// port draws into the window's client surface and reports what it drew, so
// the screen shows it. `storage` and `flags` are unused (0). Associating a
// window again answers the port it already has; null for a handle that
// names no window.
GrafPtr CreatePortAssociation(void* nativeWindow, void* storage, long flags);
// The port associated with the window, or null.
GrafPtr GetNativeWindowPort(void* nativeWindow);
// Removes the association and disposes of the port (null is ignored).
void DestroyPortAssociation(CGrafPtr port);
// The window a port belongs to; null for an offscreen port.
void* GetPortNativeWindow(CGrafPtr port);

// ---- What a port remembers for drawing

struct Point {
    std::int16_t v = 0;
    std::int16_t h = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct PortDrawState {
    Point pen;                  // where text and lines start
    std::int16_t txFont = 0;    // 0 the system font, 1 the application font
    std::int16_t txSize = 0;    // in pixels; 0 the font's standard size
    int updateDepth = 0;        // BeginUpdate minus EndUpdate
    QRect updateDrawn;          // what was drawn inside the update
    bool clipToUpdate = false;  // a window's update: drawing stays inside updateClip
    QRect updateClip;
};
// The state of the port (null for an invalid port).
PortDrawState* GetPortDrawState(CGrafPtr port);

// The rectangle as Qt's (left, top, width, height).
inline QRect ToQRect(const MovieRect& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}
