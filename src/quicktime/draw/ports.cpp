// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/draw/ports.h"

#include <map>
#include <mutex>
#include <set>

#include "quicktime/codec/padded_picture.h"
#include "win/desktop.h"
#include "win/window_api.h"

// Keeps the live ports, the current port and device, and the port of each native window under one
// mutex. A port is a plain pointer to a record, good from NewPortForSurface until DisposePort;
// pointers given by callers are looked up among the live ones before the record is read. Pixels
// come from the port's surface, either an offscreen image or a window's, and PortChanged reports
// what was drawn to that surface or gathers it while an update is open.
struct GrafPortRecord {
    std::shared_ptr<PortSurface> surface;
    HWND window = nullptr;  // the native window of an associated port
    PortDrawState state;
};

// Holds nothing: a device is told apart by its address alone.
struct GDeviceRecord {};

namespace {

// The client surface of a native window, as the window layer lends it out
// for drawing: asked again on every use, since it is replaced when the
// window changes size.
class WindowPortSurface final : public PortSurface {
  public:
    explicit WindowPortSurface(HWND window) : window_(window) {}
    QImage* Pixels() override {
        // The window can be destroyed while its port lives on; the port then has no pixels instead
        // of a stale surface.
        return IsWindow(window_) ? WindowSurfaceForDrawing(window_) : nullptr;
    }
    void Changed(const QRect& area) override {
        if (!IsWindow(window_) || area.isEmpty()) return;
        // RECT's right and bottom lie just past the area, while QRect::right() is the last column
        // inside: left 10 and width 5 must give 15, not 14.
        const RECT drawn{area.left(), area.top(), area.left() + area.width(),
                         area.top() + area.height()};
        ReportSurfaceDrawn(window_, drawn);
    }

  private:
    HWND window_;
};

// The pixels of an offscreen port.
class ImageSurface final : public PortSurface {
  public:
    explicit ImageSurface(QImage image) : image_(std::move(image)) {}
    QImage* Pixels() override { return &image_; }

  private:
    QImage image_;
};

// The mutex guards all the other members. It is not recursive, so a function holding it must not
// call another that takes it.
struct Ports {
    std::mutex mutex;
    std::set<CGrafPtr> live;
    std::map<HWND, CGrafPtr> windows;
    CGrafPtr current = nullptr;
    GDHandle device = nullptr;
};

// Made on first use and never destroyed, so ports can still be disposed of while the program's
// static objects are being torn down.
Ports& ThePorts() {
    static Ports& ports = *new Ports;  // ports may outlive static objects
    return ports;
}

GDeviceRecord mainDevice;

}  // namespace

GDHandle GetMainDevice() { return &mainDevice; }

GDHandle GetGDevice() {
    Ports& ports = ThePorts();
    std::lock_guard lock(ports.mutex);
    // A null device stands for the main one, so callers never get null.
    return ports.device != nullptr ? ports.device : &mainDevice;
}

void SetGDevice(GDHandle device) {
    Ports& ports = ThePorts();
    std::lock_guard lock(ports.mutex);
    ports.device = device;
}

// The caller owns the port and gives it back through DisposePort; the port shares ownership of the
// surface.
CGrafPtr NewPortForSurface(std::shared_ptr<PortSurface> surface) {
    if (!surface) return nullptr;
    auto* port = new GrafPortRecord{std::move(surface), nullptr, {}};
    Ports& ports = ThePorts();
    std::lock_guard lock(ports.mutex);
    ports.live.insert(port);
    return port;
}

void DisposePort(CGrafPtr port) {
    Ports& ports = ThePorts();
    // Declared outside the locked block so that the record and its surface are destroyed after the
    // mutex is released; a surface's destructor may then use ports itself.
    std::unique_ptr<GrafPortRecord> record;
    {
        std::lock_guard lock(ports.mutex);
        // Only the pointer's value is compared, so null or a port already disposed of is ignored
        // without being read.
        if (ports.live.erase(port) == 0) return;
        record.reset(port);
        if (port->window != nullptr) ports.windows.erase(port->window);
        // Otherwise GetPort would give out a deleted record.
        if (ports.current == port) ports.current = nullptr;
    }
}

OSErr NewGWorld(GWorldPtr* offscreen, std::int16_t pixelDepth, const MovieRect* bounds,
                void* /*colorTable*/, GDHandle /*device*/, long /*flags*/) {
    if (offscreen == nullptr || bounds == nullptr) return paramErr;
    *offscreen = nullptr;
    if (pixelDepth != 0 && pixelDepth != 16 && pixelDepth != 24 && pixelDepth != 32)
        return paramErr;
    // Only the size of the bounds is kept: the port's own bounds start at 0, 0 wherever these lay.
    // The depth is checked but does not choose the picture's format.
    const int width = bounds->right - bounds->left;
    const int height = bounds->bottom - bounds->top;
    if (width <= 0 || height <= 0) return paramErr;
    // Padded, so that pictures are converted straight into it.
    QImage image = NewPaddedPicture(width, height);
    if (image.isNull()) return memFullErr;
    image.fill(Qt::white);
    *offscreen = NewPortForSurface(std::make_shared<ImageSurface>(std::move(image)));
    return *offscreen != nullptr ? noErr : memFullErr;
}

void DisposeGWorld(GWorldPtr offscreen) { DisposePort(offscreen); }

void GetPort(GrafPtr* port) {
    if (port == nullptr) return;
    Ports& ports = ThePorts();
    std::lock_guard lock(ports.mutex);
    *port = ports.current;
}

void SetPort(GrafPtr port) {
    Ports& ports = ThePorts();
    std::lock_guard lock(ports.mutex);
    // A port no longer live leaves the current one as it was, while null clears it.
    if (port != nullptr && ports.live.count(port) == 0) return;
    ports.current = port;
}

void MacSetPort(GrafPtr port) { SetPort(port); }

void GetGWorld(CGrafPtr* port, GDHandle* device) {
    GetPort(port);
    if (device != nullptr) *device = GetGDevice();
}

void SetGWorld(CGrafPtr port, GDHandle device) {
    // The device is set even when the port is refused.
    SetPort(port);
    SetGDevice(device);
}

bool IsValidPort(CGrafPtr port) {
    Ports& ports = ThePorts();
    std::lock_guard lock(ports.mutex);
    return port != nullptr && ports.live.count(port) != 0;
}

QImage* GetPortPixels(CGrafPtr port) {
    if (!IsValidPort(port)) return nullptr;
    // Called without the mutex held, so a surface may itself call port functions.
    QImage* pixels = port->surface->Pixels();
    return pixels != nullptr && !pixels->isNull() ? pixels : nullptr;
}

MovieRect GetPortBounds(CGrafPtr port) {
    const QImage* pixels = GetPortPixels(port);
    if (pixels == nullptr) return {};
    // Rectangle sides are 16 bits wide; a picture 40000 pixels wide is reported as 32767 rather
    // than wrapping to a negative number.
    return MovieRect{0, 0, static_cast<std::int16_t>(std::min(pixels->height(), 32767)),
                     static_cast<std::int16_t>(std::min(pixels->width(), 32767))};
}

MovieRect* GetPortBounds(CGrafPtr port, MovieRect* bounds) {
    if (bounds != nullptr) *bounds = GetPortBounds(port);
    return bounds;
}

void PortChanged(CGrafPtr port, const QRect& area) {
    if (!IsValidPort(port)) return;
    // Inside an update the pieces are gathered and reported when it ends.
    if (port->state.updateDepth > 0) {
        // The union is one rectangle around all the pieces, so it may cover pixels nobody drew.
        port->state.updateDrawn = port->state.updateDrawn.united(area);
        return;
    }
    port->surface->Changed(area);
}

PortDrawState* GetPortDrawState(CGrafPtr port) {
    return IsValidPort(port) ? &port->state : nullptr;
}

GrafPtr CreatePortAssociation(void* nativeWindow, void* /*storage*/, long /*flags*/) {
    HWND window = static_cast<HWND>(nativeWindow);
    if (!IsWindow(window)) return nullptr;
    // A window has one port: associating it again gives the same one, and a single
    // DestroyPortAssociation ends it.
    if (GrafPtr existing = GetNativeWindowPort(window)) return existing;
    CGrafPtr port = NewPortForSurface(std::make_shared<WindowPortSurface>(window));
    Ports& ports = ThePorts();
    // Locked only now, because GetNativeWindowPort and NewPortForSurface each take the mutex
    // themselves.
    std::lock_guard lock(ports.mutex);
    port->window = window;
    ports.windows[window] = port;
    return port;
}

GrafPtr GetNativeWindowPort(void* nativeWindow) {
    Ports& ports = ThePorts();
    std::lock_guard lock(ports.mutex);
    auto found = ports.windows.find(static_cast<HWND>(nativeWindow));
    return found != ports.windows.end() ? found->second : nullptr;
}

void DestroyPortAssociation(CGrafPtr port) {
    // An offscreen port has no window and is left alone here; DisposeGWorld is for those.
    if (GetPortNativeWindow(port) != nullptr) DisposePort(port);
}

void* GetPortNativeWindow(CGrafPtr port) { return IsValidPort(port) ? port->window : nullptr; }
