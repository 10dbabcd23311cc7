#include "quicktime/draw/ports.h"

#include <mutex>
#include <set>

struct GrafPortRecord {
    std::shared_ptr<PortSurface> surface;
};

struct GDeviceRecord {};

namespace {

// The pixels of an offscreen port.
class ImageSurface final : public PortSurface {
  public:
    explicit ImageSurface(QImage image) : image_(std::move(image)) {}
    QImage* Pixels() override { return &image_; }

  private:
    QImage image_;
};

struct Ports {
    std::mutex mutex;
    std::set<CGrafPtr> live;
    CGrafPtr current = nullptr;
    GDHandle device = nullptr;
};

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
    return ports.device != nullptr ? ports.device : &mainDevice;
}

void SetGDevice(GDHandle device) {
    Ports& ports = ThePorts();
    std::lock_guard lock(ports.mutex);
    ports.device = device;
}

CGrafPtr NewPortForSurface(std::shared_ptr<PortSurface> surface) {
    if (!surface) return nullptr;
    auto* port = new GrafPortRecord{std::move(surface)};
    Ports& ports = ThePorts();
    std::lock_guard lock(ports.mutex);
    ports.live.insert(port);
    return port;
}

void DisposePort(CGrafPtr port) {
    Ports& ports = ThePorts();
    std::unique_ptr<GrafPortRecord> record;
    {
        std::lock_guard lock(ports.mutex);
        if (ports.live.erase(port) == 0) return;
        record.reset(port);
        if (ports.current == port) ports.current = nullptr;
    }
}

OSErr NewGWorld(GWorldPtr* offscreen, std::int16_t pixelDepth, const MovieRect* bounds,
                void* /*colorTable*/, GDHandle /*device*/, long /*flags*/) {
    if (offscreen == nullptr || bounds == nullptr) return paramErr;
    *offscreen = nullptr;
    if (pixelDepth != 0 && pixelDepth != 16 && pixelDepth != 24 && pixelDepth != 32)
        return paramErr;
    const int width = bounds->right - bounds->left;
    const int height = bounds->bottom - bounds->top;
    if (width <= 0 || height <= 0) return paramErr;
    QImage image(width, height, QImage::Format_RGB32);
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
    if (port != nullptr && ports.live.count(port) == 0) return;
    ports.current = port;
}

void MacSetPort(GrafPtr port) { SetPort(port); }

void GetGWorld(CGrafPtr* port, GDHandle* device) {
    GetPort(port);
    if (device != nullptr) *device = GetGDevice();
}

void SetGWorld(CGrafPtr port, GDHandle device) {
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
    QImage* pixels = port->surface->Pixels();
    return pixels != nullptr && !pixels->isNull() ? pixels : nullptr;
}

MovieRect GetPortBounds(CGrafPtr port) {
    const QImage* pixels = GetPortPixels(port);
    if (pixels == nullptr) return {};
    return MovieRect{0, 0, static_cast<std::int16_t>(std::min(pixels->height(), 32767)),
                     static_cast<std::int16_t>(std::min(pixels->width(), 32767))};
}

void PortChanged(CGrafPtr port, const QRect& area) {
    if (IsValidPort(port)) port->surface->Changed(area);
}
