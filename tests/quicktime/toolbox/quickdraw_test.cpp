// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/toolbox/quickdraw.h"

#include <QBuffer>
#include <QImage>

#include "quicktime/resources/built_in_resources.h"
#include "quicktime/resources/resource_files.h"
#include "quicktime/toolbox/pictures.h"
#include "quicktime/toolbox/ticks.h"
#include "toolbox/desktop_fixture.h"

// Drawing through a window's port reaches the window's surface, and the
// display hears of it.

namespace {

using WindowPorts = DesktopTest;

// Draws through ports attached to native windows and reads the pixels back from the window
// surface, with the display's draw count showing when drawing is reported. A port has to be
// associated with a window and made current before the drawing calls, and each test removes its
// association at the end. Most tests erase to white first, so that later pixel checks have a known
// background.
const unsigned char kLabel[] = "\x10Time remaining: ";

TEST_F(WindowPorts, APortIsAssociatedOnceFoundByItsWindowAndRemoved) {
    HWND window = CreateShownWindow(50, 60, 120, 80);
    GrafPtr port = CreatePortAssociation(window, nullptr, 0);
    ASSERT_NE(port, nullptr);
    // Asking again hands back the same port, so the single DestroyPortAssociation below is enough
    // to end it.
    EXPECT_EQ(CreatePortAssociation(window, nullptr, 0), port);
    EXPECT_EQ(GetNativeWindowPort(window), port);
    EXPECT_EQ(GetPortNativeWindow(port), window);
    MovieRect bounds;
    // The rectangle's fields run top, left, bottom, right, so a window 120 wide and 80 high reads
    // {0, 0, 80, 120}.
    EXPECT_EQ(*GetPortBounds(port, &bounds), (MovieRect{0, 0, 80, 120}));
    DestroyPortAssociation(port);
    EXPECT_EQ(GetNativeWindowPort(window), nullptr);
    EXPECT_FALSE(IsValidPort(port));
    EXPECT_EQ(CreatePortAssociation(nullptr, nullptr, 0), nullptr);
}

TEST_F(WindowPorts, RectanglesAndTextDrawIntoTheWindowSurfaceAndAreReported) {
    HWND window = CreateShownWindow(50, 60, 120, 80);
    GrafPtr port = CreatePortAssociation(window, nullptr, 0);
    SetPort(port);
    Rect all;
    SetRect(&all, 0, 0, 120, 80);
    EraseRect(&all);
    const int drawsBefore = display.drawCount();
    Rect box;
    // SetRect takes left, top, right, bottom, unlike the braces of a Rect. Right and bottom lie
    // just outside, so the last framed pixel is (29, 39).
    SetRect(&box, 10, 20, 30, 40);
    FrameRect(&box);
    const QImage* surface = WindowSurface(window);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->pixel(10, 20), qRgb(0, 0, 0)) << "the frame's top left";
    EXPECT_EQ(surface->pixel(29, 39), qRgb(0, 0, 0)) << "its bottom right, inside";
    EXPECT_EQ(surface->pixel(20, 30), qRgb(255, 255, 255)) << "a frame leaves the inside";
    EXPECT_EQ(surface->pixel(30, 40), qRgb(255, 255, 255));
    EXPECT_GT(display.drawCount(), drawsBefore);

    InsetRect(&box, -1, -1);
    EXPECT_EQ(box, (Rect{19, 9, 41, 31})) << "growing by one pixel on every side";
    // The box is now 22 pixels each way; taking 20 off every side turns it inside out, which has
    // to count as empty.
    InsetRect(&box, 20, 20);
    EXPECT_TRUE(EmptyRect(&box));

    TextFont(applFont);
    TextSize(8);
    // The label's first byte, 0x10, is its length: 16 characters, including the space at the end.
    const std::int16_t width = StringWidth(kLabel);
    EXPECT_GT(width, 40);
    MoveTo(5, 70);
    DrawString(kLabel);
    Point pen;
    GetPen(&pen);
    // A Point holds the vertical coordinate first: the baseline stays at 70 and only the
    // horizontal part grows by the width.
    EXPECT_EQ(pen, (Point{70, static_cast<std::int16_t>(5 + width)}))
        << "the pen moves past the text";
    bool ink = false;
    // Looks for one pixel darker than mid-grey in the ten rows above the baseline, so the check
    // does not depend on exact glyph shapes or smoothing.
    for (int x = 5; x < 5 + width; ++x)
        for (int y = 60; y < 70; ++y) ink |= qGray(surface->pixel(x, y)) < 128;
    EXPECT_TRUE(ink) << "the text is drawn above its baseline";
    TextSize(16);
    EXPECT_GT(StringWidth(kLabel), width);
    DestroyPortAssociation(port);
}

TEST_F(WindowPorts, AnUpdateDrawsOnlyWhatWasToBePaintedAndTakesIt) {
    HWND window = CreateShownWindow(0, 0, 60, 40);
    GrafPtr port = CreatePortAssociation(window, nullptr, 0);
    SetPort(port);
    const Rect all{0, 0, 40, 60};
    EraseRect(&all);
    const RECT invalid{0, 0, 10, 10};
    InvalidateRect(window, &invalid, FALSE);
    // From here until EndUpdate, drawing is limited to the invalid 10 × 10 corner and the display
    // is not told of it, although PaintRect is given the whole window.
    BeginUpdate(port);
    const int before = display.drawCount();
    PaintRect(&all);
    EXPECT_EQ(display.drawCount(), before) << "shown when the update ends";
    EndUpdate(port);
    EXPECT_GT(display.drawCount(), before);
    const QImage* surface = WindowSurface(window);
    EXPECT_EQ(surface->pixel(9, 9), qRgb(0, 0, 0)) << "inside what was to be painted";
    EXPECT_EQ(surface->pixel(10, 10), qRgb(255, 255, 255)) << "outside it nothing changed";
    RECT left;
    EXPECT_FALSE(GetUpdateRect(window, &left, FALSE)) << "the update took the paint";

    // The window's own paint right after finds nothing left: what the
    // first update drew stays.
    BeginUpdate(port);
    // With nothing left to paint, this erase must be clipped away entirely; otherwise it would
    // turn the black pixel at (9, 9) white.
    EraseRect(&all);
    EndUpdate(port);
    EXPECT_EQ(surface->pixel(9, 9), qRgb(0, 0, 0));
    DestroyPortAssociation(port);
}

TEST_F(WindowPorts, SizeWindowGivesTheContentAreaThatSize) {
    HWND window = CreateShownWindow(0, 0, 60, 40);
    GrafPtr port = CreatePortAssociation(window, nullptr, 0);
    SizeWindow(port, 200, 116, true);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 116);
    EXPECT_EQ(GetPortBounds(port), (MovieRect{0, 0, 116, 200}));
    DestroyPortAssociation(port);
}

TEST_F(WindowPorts, APictureResourceDrawsScaledIntoItsBox) {
    QImage art(4, 2, QImage::Format_RGB32);
    // One flat colour stays the same under scaling, so the corner pixels can be compared exactly.
    art.fill(qRgb(200, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    art.save(&buffer, "PNG");
    RegisterBuiltInResource(FOUR_CC("PICT"), 300,
                            std::vector<std::uint8_t>(png.begin(), png.end()));
    FileSpec self;
    ASSERT_TRUE(SetFileSpecPath(self, "/proc/self/exe"));
    const std::int16_t file = FSpOpenResFile(&self, 1);
    ASSERT_GT(file, 0);

    HWND window = CreateShownWindow(0, 0, 60, 40);
    GrafPtr port = CreatePortAssociation(window, nullptr, 0);
    SetPort(port);
    const Rect all{0, 0, 40, 60};
    EraseRect(&all);
    PicHandle picture = GetPicture(300);
    ASSERT_NE(picture, nullptr);
    // In top, left, bottom, right order this is 40 wide and 20 high, ten times the 4 × 2 art. Its
    // last pixel is (49, 29), and (50, 30) is just outside.
    const Rect box{10, 10, 30, 50};
    DrawPicture(picture, &box);
    // The picture can go before the checks, since its pixels are already on the window's surface.
    ReleaseResource(picture);
    const QImage* surface = WindowSurface(window);
    EXPECT_EQ(surface->pixel(10, 10), qRgb(200, 0, 0));
    EXPECT_EQ(surface->pixel(49, 29), qRgb(200, 0, 0));
    EXPECT_EQ(surface->pixel(50, 30), qRgb(255, 255, 255));
    EXPECT_EQ(GetPicture(301), nullptr);
    CloseResFile(file);
    DestroyPortAssociation(port);
}

TEST_F(WindowPorts, TicksFollowTheLayersClock) {
    // The fixture's tick source reads this member in milliseconds, so assigning it moves the
    // clock. A tick is a sixtieth of a second: 1000 ms gives 60 and 2500 ms gives 150.
    ticks = 1000;
    EXPECT_EQ(TickCount(), 60u);
    ticks = 2500;
    EXPECT_EQ(TickCount(), 150u);
}

}  // namespace
