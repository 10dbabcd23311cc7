// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/draw/ports.h"

#include <gtest/gtest.h>

namespace {

// A window-like surface: counts what it is told has changed.
class CountingSurface : public PortSurface {
  public:
    explicit CountingSurface(QSize size) : image_(size, QImage::Format_RGB32) {}
    // Null while shown_ is false, as for a surface with no pixels to give at the moment. The
    // pointer leads into image_, so it is good only as long as the surface lives.
    QImage* Pixels() override { return shown_ ? &image_ : nullptr; }
    // Keeps one rectangle around everything reported. It starts null, so a first report of (1, 1,
    // 2, 2) is stored just as it came.
    void Changed(const QRect& area) override { changed_ = changed_.united(area); }
    bool shown_ = true;
    QImage image_;
    QRect changed_;
};

TEST(Ports, TheCurrentPortIsSetGotAndRestored) {
    GrafPtr saved = nullptr;
    GetPort(&saved);
    GWorldPtr a = nullptr, b = nullptr;
    const MovieRect bounds{0, 0, 10, 20};
    ASSERT_EQ(NewGWorld(&a, 32, &bounds, nullptr, nullptr, 0), noErr);
    ASSERT_EQ(NewGWorld(&b, 0, &bounds, nullptr, nullptr, 0), noErr);
    SetPort(a);
    GrafPtr now = nullptr;
    GetPort(&now);
    EXPECT_EQ(now, a);
    SetGWorld(b, GetMainDevice());
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&port, &device);
    EXPECT_EQ(port, b);
    EXPECT_EQ(device, GetMainDevice());
    DisposeGWorld(b);
    GetPort(&now);
    EXPECT_EQ(now, nullptr) << "a disposed current port leaves none";
    // b still holds the old address, so SetPort has to recognise a port that is gone and leave the
    // current port at null.
    SetPort(b);
    GetPort(&now);
    EXPECT_EQ(now, nullptr) << "a disposed port cannot become current";
    MacSetPort(saved);
    DisposeGWorld(a);
    DisposeGWorld(a);  // twice: ignored
}

TEST(Ports, AnOffscreenPortIsWhiteAndSizedToItsBounds) {
    GWorldPtr world = nullptr;
    const MovieRect bounds{10, 20, 40, 70};
    ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
    // A MovieRect runs top, left, bottom, right: {10, 20, 40, 70} is 30 high and 50 wide, and the
    // port's own bounds start at 0, 0. The pixel read next, x 49 and y 29, is therefore the last
    // one.
    EXPECT_EQ(GetPortBounds(world), (MovieRect{0, 0, 30, 50}));
    ASSERT_NE(GetPortPixels(world), nullptr);
    EXPECT_EQ(GetPortPixels(world)->pixel(49, 29), qRgb(255, 255, 255));
    DisposeGWorld(world);
    EXPECT_FALSE(IsValidPort(world));
    EXPECT_EQ(GetPortPixels(world), nullptr);
    const MovieRect empty{0, 0, 0, 10};
    // No height is refused, and so is a depth of 8; the depths 32 and 0 are accepted above.
    EXPECT_EQ(NewGWorld(&world, 32, &empty, nullptr, nullptr, 0), paramErr);
    EXPECT_EQ(NewGWorld(&world, 8, &bounds, nullptr, nullptr, 0), paramErr);
}

TEST(Ports, ASurfaceBacksAPortAndHearsOfChanges) {
    auto surface = std::make_shared<CountingSurface>(QSize(8, 6));
    CGrafPtr port = NewPortForSurface(surface);
    ASSERT_TRUE(IsValidPort(port));
    EXPECT_EQ(GetPortBounds(port), (MovieRect{0, 0, 6, 8}));
    PortChanged(port, QRect(1, 1, 2, 2));
    EXPECT_EQ(surface->changed_, QRect(1, 1, 2, 2));
    surface->shown_ = false;
    EXPECT_EQ(GetPortPixels(port), nullptr);
    // Without pixels the port has no size either, yet it stays a port until it is disposed of.
    EXPECT_EQ(GetPortBounds(port), MovieRect{});
    DisposePort(port);
    EXPECT_EQ(NewPortForSurface(nullptr), nullptr);
}

}  // namespace
