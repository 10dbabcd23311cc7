// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/message_crackers.h"
#include "win/win_fixture.h"

// A press on the caption or a border, a move and the release: the window
// moves or sizes as the default procedure tracks it, within its limits;
// a caption button acts only when released over itself.

namespace {

constexpr int kMinWidth = 150;
constexpr int kMinHeight = 120;

LRESULT LimitedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETMINMAXINFO) {
        if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam))
            info->ptMinTrackSize = {kMinWidth, kMinHeight};
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class Tracking : public WinTest {
  protected:
    void SetUp() override {
        WinTest::SetUp();
        WNDCLASSEXA limited;
        limited.lpfnWndProc = LimitedProc;
        limited.lpszClassName = "Limited";
        ASSERT_NE(RegisterClassExA(&limited), 0);
        window = CreateWindowExA(0, "Limited", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400,
                                 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        GetWindowRect(window, &start);
    }

    // The first point of the window, row by row from its top left, that
    // hit-tests as `hit`.
    POINT PointOf(LRESULT hit) const {
        const RECT now = Now();
        for (int y = now.top; y < now.bottom; ++y)
            for (int x = now.left; x < now.right; ++x)
                if (SendMessageA(window, WM_NCHITTEST, 0, PointToLParam({x, y})) == hit)
                    return {x, y};
        ADD_FAILURE() << "no point hit-tests as " << hit;
        return {};
    }

    void Drag(POINT from, POINT to) {
        InjectMouseButton(MouseButton::kLeft, true, from);
        InjectMouseMove(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
        InjectMouseMove(to);
        InjectMouseButton(MouseButton::kLeft, false, to);
        // The release may post the caption button's system command after
        // the pump found nothing more to take.
        while (!QueueIsEmpty()) PumpMessages();
    }

    RECT Now() const {
        RECT rect;
        GetWindowRect(window, &rect);
        return rect;
    }

    HWND window = nullptr;
    RECT start{};
};

struct DragCase {
    const char* name;
    LRESULT hit;
    int dx, dy;
    // Expected change of each edge.
    int left, top, right, bottom;
};

class TrackingDrag : public Tracking, public ::testing::WithParamInterface<DragCase> {};

TEST_P(TrackingDrag, MovesTheDraggedEdgesAndHoldsTheOthers) {
    const DragCase& c = GetParam();
    const POINT from = PointOf(c.hit);
    Drag(from, POINT{from.x + c.dx, from.y + c.dy});
    const RECT after = Now();
    EXPECT_EQ(after.left - start.left, c.left);
    EXPECT_EQ(after.top - start.top, c.top);
    EXPECT_EQ(after.right - start.right, c.right);
    EXPECT_EQ(after.bottom - start.bottom, c.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, TrackingDrag,
    ::testing::Values(DragCase{"CaptionMovesTheWholeWindow", HTCAPTION, 30, -20, 30, -20, 30, -20},
                      DragCase{"LeftBorderOutwards", HTLEFT, -50, 7, -50, 0, 0, 0},
                      DragCase{"RightBorderInwards", HTRIGHT, -30, 7, 0, 0, -30, 0},
                      DragCase{"TopBorderDown", HTTOP, 9, 25, 0, 25, 0, 0},
                      DragCase{"BottomBorderDown", HTBOTTOM, 9, 40, 0, 0, 0, 40},
                      DragCase{"TopLeftCorner", HTTOPLEFT, 20, 10, 20, 10, 0, 0},
                      DragCase{"BottomRightCorner", HTBOTTOMRIGHT, 15, 25, 0, 0, 15, 25},
                      DragCase{"TopRightCorner", HTTOPRIGHT, 15, -25, 0, -25, 15, 0},
                      DragCase{"BottomLeftCorner", HTBOTTOMLEFT, -15, 25, -15, 0, 0, 25},
                      // Past the smallest width: the left edge stops where
                      // the window is kMinWidth wide, the right stays.
                      DragCase{"LeftBorderPastTheLimit", HTLEFT, 390, 0, 400 - kMinWidth, 0, 0, 0},
                      DragCase{"TopBorderPastTheLimit", HTTOP, 0, 290, 0, 300 - kMinHeight, 0, 0},
                      DragCase{"RightBorderPastTheLimit", HTRIGHT, -390, 0, 0, 0, kMinWidth - 400,
                               0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tracking, ACaptionButtonActsWhenReleasedOverItself) {
    const POINT maximize = PointOf(HTMAXBUTTON);
    Drag(maximize, POINT{maximize.x + 1, maximize.y});
    EXPECT_TRUE(IsZoomed(window));
    const POINT restore = PointOf(HTMAXBUTTON);
    Drag(restore, restore);
    EXPECT_FALSE(IsZoomed(window));

    const POINT minimize = PointOf(HTMINBUTTON);
    Drag(minimize, minimize);
    EXPECT_TRUE(IsIconic(window));
}

TEST_F(Tracking, ACaptionButtonReleasedElsewhereDoesNothing) {
    const POINT close = PointOf(HTCLOSE);
    Drag(close, POINT{close.x - 200, close.y + 100});
    EXPECT_TRUE(IsWindow(window));
    const RECT after = Now();
    EXPECT_EQ(after.left, start.left);
    EXPECT_EQ(after.right, start.right);
    Drag(close, close);
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
