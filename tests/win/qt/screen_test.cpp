// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The real display under an X server: a frame window with the program's
// menu and accelerator table and two MDI children, driven with real keys
// and clicks (xdotool), checked by what the layer's window procedures
// received, and photographed.

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "resources/app_resources.h"
#include "screen_support.h"
#include "support/run_process.h"
#include "support/screen_application.h"
#include "support/x_screen.h"
#include "win/desktop.h"
#include "win/dialog_api.h"
#include "win/gdi_api.h"
#include "win/mdi_api.h"
#include "win/menu_api.h"
#include "win/message_api.h"
#include "win/qt/qt_display.h"
#include "win/qt/qt_prompter.h"
#include "win/qt/window_painter.h"
#include "win/system_api.h"
#include "win/window_api.h"

namespace {

[[maybe_unused]] const testing::Environment* const kApplication =
    testing::AddGlobalTestEnvironment(new ScreenApplication());

using namespace std::chrono_literals;

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A modal dialog's visit: screenshots it took of the screen while its loop
// ran, with the colour the ticking child had painted last at that moment.
struct ModalVisit {
    int ticks = 0;
    std::vector<std::pair<QImage, COLORREF>> shots;
    std::future<ProcessResult> enter;  // xdotool pressing Enter
};

struct Screen {
    std::vector<Received> received;
    HWND client = nullptr;
    int childTicks = 0;
    COLORREF lastPainted = 0;  // by the child with the paint timer
    ModalVisit modal;
};
Screen* screen = nullptr;

constexpr COLORREF kFirstColour = RGB(200, 40, 40);
constexpr COLORREF kSecondColour = RGB(40, 60, 200);
constexpr UINT_PTR kRecolourTimer = 7;

bool Recorded(UINT message) {
    return message == WM_COMMAND || message == WM_INITMENU || message == WM_CHAR ||
           message == WM_MDIACTIVATE || message == WM_CLOSE || message == WM_DESTROY ||
           message == WM_LBUTTONDOWN;
}

LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Recorded(message)) screen->received.push_back({window, message, wParam, lParam});
    switch (message) {
        case WM_CREATE: {
            CLIENTCREATESTRUCT create{nullptr, 1310};
            screen->client = CreateWindowExA(
                0, "mdiclient", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0,
                0, 0, window, reinterpret_cast<HMENU>(3244), GetModuleHandleA(nullptr), &create);
            ShowWindow(screen->client, SW_SHOW);
            return 0;
        }
        case WM_COMMAND:
            // A maximised child's boxes in the menu bar act on the child.
            if (LOWORD(wParam) >= 0xF000)
                return DefFrameProcA(window, screen->client, message, wParam, lParam);
            return 0;  // recorded; the test decides what happens
        case WM_CLOSE:
            return 0;
        default:
            return DefFrameProcA(window, screen->client, message, wParam, lParam);
    }
}

LRESULT ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Recorded(message)) screen->received.push_back({window, message, wParam, lParam});
    if (message == WM_TIMER && wParam == kRecolourTimer) {
        // A new colour on every tick, as a playing movie shows new frames.
        ++screen->childTicks;
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          LONG_PTR(RGB(30 + screen->childTicks * 37 % 200, 150, 60)));
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        RECT client{};
        GetClientRect(window, &client);
        const COLORREF colour = COLORREF(GetWindowLongPtrA(window, GWLP_USERDATA));
        screen->lastPainted = colour;
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &client, brush);
        DeleteObject(AsGdiObject(brush));
        EndPaint(window, &paint);
        return 0;
    }
    return DefMDIChildProcA(window, message, wParam, lParam);
}

// xdotool on a thread of its own while the message loop runs here.
std::future<ProcessResult> Xdo(std::vector<std::string> arguments) {
    return std::async(std::launch::async, [arguments] { return RunProcess("xdotool", arguments); });
}

// The About box, run modally: two screenshots a few ticks apart, then Enter
// typed for real; the default button ends the dialog. If Enter never
// arrives, the dialog ends itself after a few seconds with -2.
INT_PTR ModalProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    ModalVisit& visit = screen->modal;
    switch (message) {
        case WM_INITDIALOG:
            SetTimer(dialog, 1, 100, nullptr);
            return TRUE;
        case WM_TIMER:
            ++visit.ticks;
            if (visit.ticks == 3 || visit.ticks == 7)
                visit.shots.emplace_back(GrabScreen(), screen->lastPainted);
            if (visit.ticks == 7) visit.enter = Xdo({"key", "Return"});
            if (visit.ticks == 80) EndDialog(dialog, -2);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
                EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        default:
            return FALSE;
    }
}

INT_PTR QuietDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Where a screenshot is kept beside the main one: "screen-test-<name>.png".
std::string ShotPath(const char* name) {
    const char* path = std::getenv("KAZMO_SCREENSHOT");
    std::string shot = path ? path : "screen-test.png";
    const auto dot = shot.rfind(".png");
    if (dot != std::string::npos) shot.erase(dot);
    return shot + "-" + name + ".png";
}

int RectWidthOf(const RECT& rect) { return rect.right - rect.left; }
int RectHeightOf(const RECT& rect) { return rect.bottom - rect.top; }

QColor ToQColor(COLORREF colour) {
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// Pixels of `rect` (screen coordinates) that are not `background`.
int InkIn(const QImage& shot, const RECT& rect, QColor background) {
    int ink = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) ink += shot.pixelColor(x, y) != background;
    return ink;
}

std::vector<std::string> ClickAt(POINT at) {
    return {"mousemove", "--sync", std::to_string(at.x), std::to_string(at.y), "click", "1"};
}

class ScreenTest : public testing::Test {
  protected:
    void SetUp() override {
        if (RunProcess("xdotool", {"version"}).exitCode != 0)
            FAIL() << "xdotool is missing: scripts/install-deps installs it";
        screen = &state_;
        scope_ = std::make_unique<DesktopScope>(display_, prompter_);
        RegisterApplicationResources();
        HINSTANCE instance = GetModuleHandleA(nullptr);

        WNDCLASSEXA frameClass{};
        frameClass.lpfnWndProc = FrameProc;
        frameClass.hInstance = instance;
        frameClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        frameClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        frameClass.lpszMenuName = kMainMenuName;
        frameClass.lpszClassName = "ScreenTestFrame";
        ASSERT_NE(RegisterClassExA(&frameClass), 0);
        WNDCLASSEXA childClass{};
        childClass.lpfnWndProc = ChildProc;
        childClass.hInstance = instance;
        childClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        childClass.lpszClassName = "ScreenTestChild";
        ASSERT_NE(RegisterClassExA(&childClass), 0);
        accelerators_ = LoadAcceleratorsA(instance, kMainMenuName);
        ASSERT_NE(accelerators_, nullptr);

        frame_ = CreateWindowExA(0, "ScreenTestFrame", "Kazmo Clip Converter",
                                 WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 30, 700, 500, nullptr,
                                 nullptr, instance, nullptr);
        ASSERT_NE(frame_, nullptr);
        ASSERT_NE(state_.client, nullptr);
        ShowWindow(frame_, SW_SHOW);
        UpdateWindow(frame_);
        first_ = CreateChild("first.mov", 10, 10, kFirstColour);
        second_ = CreateChild("second.mov", 260, 150, kSecondColour);
        // A timer of its own lets the loop look at the test's condition
        // now and then while it blocks in the display.
        SetTimer(frame_, 1, 50, nullptr);
        // Until the server shows the frame, where the real mouse and keys
        // find it.
        ASSERT_TRUE(RunLoopUntil(ShownWindowsAreExposed, 30s)) << "the frame did not show";
    }

    void TearDown() override {
        scope_.reset();
        screen = nullptr;
    }

    HWND CreateChild(const char* title, int x, int y, COLORREF colour) {
        HWND child = CreateMDIWindowA("ScreenTestChild", title, 0, x, y, 300, 220, state_.client,
                                      GetModuleHandleA(nullptr), 0);
        EXPECT_NE(child, nullptr);
        SetWindowLongPtrA(child, GWLP_USERDATA, LONG_PTR(colour));
        InvalidateRect(child, nullptr, TRUE);
        return child;
    }

    // The program's own loop: the MDI system keys, the accelerator table,
    // then translation and dispatch; it blocks in the display when idle.
    bool RunLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            MSG message{};
            if (GetMessageA(&message, nullptr, 0, 0) <= 0) return done();
            if (TranslateMDISysAccel(state_.client, &message)) continue;
            if (TranslateAcceleratorA(frame_, accelerators_, &message)) continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        return true;
    }

    void RunLoopFor(std::chrono::milliseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        RunLoopUntil([&] { return std::chrono::steady_clock::now() > end; }, time + 1s);
    }

    // Runs the loop while xdotool does its part, until `done` holds.
    void Drive(std::vector<std::string> xdo, const std::function<bool()>& done) {
        auto running = Xdo(std::move(xdo));
        const bool happened = RunLoopUntil(
            [&] { return running.wait_for(0s) == std::future_status::ready && done(); }, 30s);
        const ProcessResult result = running.get();
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(happened) << "the layer never received what the person did";
    }

    bool Got(HWND window, UINT message, const std::function<bool(const Received&)>& match = {}) {
        for (const Received& r : state_.received) {
            if (r.window == window && r.message == message && (!match || match(r))) return true;
        }
        return false;
    }

    POINT CentreOfClient(HWND window) {
        RECT client{};
        GetClientRect(window, &client);
        POINT centre{client.right / 2, client.bottom / 2};
        ClientToScreen(window, &centre);
        return centre;
    }

    QtDisplay display_;
    QtPrompter prompter_{display_};
    std::unique_ptr<DesktopScope> scope_;
    Screen state_;
    HACCEL accelerators_ = nullptr;
    HWND frame_ = nullptr;
    HWND first_ = nullptr;
    HWND second_ = nullptr;
};

TEST_F(ScreenTest, CtrlQReachesTheFrameAsTheQuitCommand) {
    Drive({"mousemove", "--sync", "300", "300", "key", "ctrl+q"}, [&] {
        return Got(frame_, WM_COMMAND, [](const Received& r) {
            return LOWORD(r.wParam) == 33031 && HIWORD(r.wParam) == 1;
        });
    });
}

TEST_F(ScreenTest, TypedCharactersReachTheActiveChild) {
    ASSERT_EQ(HWND(SendMessageA(state_.client, WM_MDIGETACTIVE, 0, 0)), second_);
    // A click on the empty workspace first, as a person does before typing;
    // it leaves the active child as it is.
    RECT workspace{};
    GetWindowRect(state_.client, &workspace);
    const POINT empty{workspace.right - 30, workspace.bottom - 30};
    std::vector<std::string> xdo = ClickAt(empty);
    xdo.insert(xdo.end(), {"type", "--delay", "20", "aZ"});
    Drive(xdo, [&] {
        return Got(second_, WM_CHAR, [](const Received& r) { return r.wParam == 'a'; }) &&
               Got(second_, WM_CHAR, [](const Received& r) { return r.wParam == 'Z'; });
    });
    EXPECT_FALSE(Got(first_, WM_CHAR));
}

TEST_F(ScreenTest, AClickActivatesTheOtherChild) {
    RECT firstRect{};
    GetWindowRect(first_, &firstRect);
    // Inside the first child, away from where the second one covers it.
    Drive(ClickAt({firstRect.left + 40, firstRect.bottom - 30}), [&] {
        return Got(first_, WM_MDIACTIVATE,
                   [&](const Received& r) { return HWND(r.lParam) == first_; });
    });
    EXPECT_TRUE(Got(second_, WM_MDIACTIVATE, [&](const Received& r) {
        return HWND(r.wParam) == second_ && HWND(r.lParam) == first_;
    }));
    EXPECT_EQ(HWND(SendMessageA(state_.client, WM_MDIGETACTIVE, 0, 0)), first_);
}

TEST_F(ScreenTest, TheCloseBoxClosesTheChild) {
    RECT outer{};
    GetWindowRect(second_, &outer);
    const QRect box = CaptionBoxesOf(second_).closeBox;
    ASSERT_FALSE(box.isEmpty());
    const POINT at{outer.left + box.center().x(), outer.top + box.center().y()};
    Drive(ClickAt(at), [&] { return Got(second_, WM_DESTROY); });
    EXPECT_TRUE(Got(second_, WM_CLOSE));
    EXPECT_FALSE(IsWindow(second_));
    EXPECT_TRUE(IsWindow(first_));
}

TEST_F(ScreenTest, TheMenuBarOpensAndChoosesAnItem) {
    const QPoint title = MenuTitleCentre(display_.ViewOf(frame_), "File");
    ASSERT_NE(title, QPoint(-1, -1));
    Drive(ClickAt({title.x(), title.y()}), [&] {
        return Got(frame_, WM_INITMENU,
                   [&](const Received& r) { return HMENU(r.wParam) == GetMenu(frame_); });
    });
    QPoint item(-1, -1);
    RunLoopUntil(
        [&] {
            item = OpenMenuItemCentre("Import");
            return item != QPoint(-1, -1);
        },
        5s);
    ASSERT_NE(item, QPoint(-1, -1)) << "the File popup did not open";
    Drive(ClickAt({item.x(), item.y()}), [&] {
        return Got(frame_, WM_COMMAND, [](const Received& r) { return LOWORD(r.wParam) == 40002; });
    });
}

TEST_F(ScreenTest, TheImportProgressDialogIsATopLevelWindowAtTheScreensTopLeft) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(kImportProgressDialogId), nullptr,
                                     QuietDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    // The bar goes over the sunken frame as the import lays it, half full.
    HWND frame = GetDlgItem(dialog, 1001);
    RECT frameRect{};
    GetWindowRect(frame, &frameRect);
    HWND bar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE | PBS_SMOOTH, 9, 19,
                               frameRect.right - frameRect.left, frameRect.bottom - frameRect.top,
                               dialog, nullptr, instance, nullptr);
    ASSERT_NE(bar, nullptr);
    SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 10));
    SendMessageA(bar, PBM_SETPOS, 5, 0);
    SetDlgItemTextA(dialog, 1000, "50%");
    RunLoopFor(400ms);

    // The layer placed it where the template says, at the template's size.
    RECT outer{};
    GetWindowRect(dialog, &outer);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    RECT templateSize{0, 0, 273, 33};
    ASSERT_TRUE(MapDialogRect(dialog, &templateSize));
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, templateSize.right);
    EXPECT_EQ(client.bottom, templateSize.bottom);

    // On the screen: a top-level Qt window of its own, no owner, showing
    // that client area where the layer has it.
    QWidget* view = display_.ViewOf(dialog);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view, display_.ViewOf(frame_));
    EXPECT_TRUE(view->isWindow());
    EXPECT_EQ(view->parentWidget(), nullptr);
    EXPECT_TRUE(view->isVisible());
    const QPoint origin = ClientOriginOnScreen(dialog);
    EXPECT_EQ(view->mapToGlobal(QPoint(0, 0)), origin);
    EXPECT_EQ(view->size(), QSize(client.right, client.bottom));

    const QImage shot = GrabScreen();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(QString::fromStdString(ShotPath("import-progress"))));
    const QColor face = ToQColor(GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(shot.pixelColor(origin.x() + 2, origin.y() + 2), face);
    // The percentage is written in control 1000.
    RECT text{};
    GetWindowRect(GetDlgItem(dialog, 1000), &text);
    EXPECT_GT(InkIn(shot, text, face), 10) << "no text in control 1000";
    // Half the bar is filled: the quarter points differ, and the filled one
    // is not the groove's colour.
    RECT barRect{};
    GetWindowRect(bar, &barRect);
    const int middle = (barRect.top + barRect.bottom) / 2;
    const int quarter = (barRect.right - barRect.left) / 4;
    EXPECT_NE(shot.pixelColor(barRect.left + quarter, middle),
              shot.pixelColor(barRect.right - quarter, middle));
    DestroyWindow(dialog);
    RunLoopFor(100ms);
    EXPECT_EQ(display_.ViewOf(dialog), nullptr);
}

TEST_F(ScreenTest, OtherWindowsKeepPaintingWhileAModalDialogRuns) {
    SetTimer(second_, kRecolourTimer, 40, nullptr);
    RunLoopFor(200ms);
    const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr),
                                           MAKEINTRESOURCEA(kAboutDialogId), frame_, ModalProc, 0);
    ModalVisit& visit = state_.modal;
    if (visit.enter.valid()) {
        const ProcessResult typed = visit.enter.get();
        EXPECT_EQ(typed.exitCode, 0) << typed.err;
    }
    EXPECT_EQ(result, IDOK) << "Enter did not end the modal dialog";
    ASSERT_EQ(visit.shots.size(), 2u);
    ASSERT_TRUE(visit.shots[1].first.save(QString::fromStdString(ShotPath("modal"))));
    const POINT centre = CentreOfClient(second_);
    const QColor before = visit.shots[0].first.pixelColor(centre.x, centre.y);
    const QColor after = visit.shots[1].first.pixelColor(centre.x, centre.y);
    // Each screenshot shows what the child had painted last, and it painted
    // anew between them.
    EXPECT_EQ(before, ToQColor(visit.shots[0].second));
    EXPECT_EQ(after, ToQColor(visit.shots[1].second));
    EXPECT_NE(before, after);
    EXPECT_TRUE(IsWindowEnabled(frame_)) << "the owner stays disabled after the dialog";
}

TEST_F(ScreenTest, AMaximisedChildShowsItsBoxesInTheFramesMenuBar) {
    QWidget* view = display_.ViewOf(frame_);
    ASSERT_NE(view, nullptr);
    const QPoint fileBefore = MenuTitleCentre(view, "File");
    // The first child is not the active one; maximising it activates it.
    SendMessageA(state_.client, WM_MDIMAXIMIZE, WPARAM(first_), 0);
    RunLoopFor(400ms);
    ASSERT_TRUE(IsZoomed(first_));
    EXPECT_EQ(HWND(SendMessageA(state_.client, WM_MDIGETACTIVE, 0, 0)), first_);
    EXPECT_EQ(view->windowTitle(), QString("Kazmo Clip Converter - [first.mov]"));

    const QPoint system = MenuBarPartCentre(view, "childSystemMenu");
    const QPoint minimize = MenuBarPartCentre(view, "childMinimizeBox");
    const QPoint restore = MenuBarPartCentre(view, "childRestoreBox");
    const QPoint close = MenuBarPartCentre(view, "childCloseBox");
    const QPoint file = MenuTitleCentre(view, "File");
    for (const QPoint& part : {system, minimize, restore, close, file})
        ASSERT_NE(part, QPoint(-1, -1));
    // The system menu first, then the program's popups, the boxes at the
    // right end in the order minimise, restore, close.
    EXPECT_LT(system.x(), file.x());
    EXPECT_GT(file.x(), fileBefore.x());
    EXPECT_LT(minimize.x(), restore.x());
    EXPECT_LT(restore.x(), close.x());
    EXPECT_GT(minimize.x(), view->mapToGlobal(QPoint(view->width() / 2, 0)).x());

    const QImage shot = GrabScreen();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(QString::fromStdString(ShotPath("maximized"))));
    // The child fills the MDI client, its own caption out of sight.
    RECT area{};
    GetWindowRect(state_.client, &area);
    const QColor first = ToQColor(kFirstColour);
    EXPECT_EQ(shot.pixelColor(area.left + 2, area.top + 2), first);
    EXPECT_EQ(shot.pixelColor(area.right - 3, area.bottom - 3), first);
    EXPECT_EQ(shot.pixelColor((area.left + area.right) / 2, (area.top + area.bottom) / 2), first);

    // The restore box, clicked for real, gives the frame its bar back.
    Drive(ClickAt({restore.x(), restore.y()}), [&] { return !IsZoomed(first_); });
    RunLoopFor(300ms);
    EXPECT_EQ(view->windowTitle(), QString("Kazmo Clip Converter"));
    EXPECT_EQ(MenuBarPartCentre(view, "childRestoreBox"), QPoint(-1, -1));
    EXPECT_EQ(MenuBarPartCentre(view, "childSystemMenu"), QPoint(-1, -1));
    EXPECT_EQ(MenuTitleCentre(view, "File"), fileBefore);
}

// Last, so that the picture shows the frame, its menu and both children as
// the loop left them.
TEST_F(ScreenTest, TheScreenShowsWhatTheWindowsPainted) {
    const POINT second = CentreOfClient(second_);
    RECT firstRect{};
    GetWindowRect(first_, &firstRect);
    // The loop runs until the server shows both children's paint (or the
    // fail-safe runs out, and the checks below tell what it showed).
    (void)RunLoopUntil(
        [&] {
            const QImage now = GrabScreen();
            return !now.isNull() && now.pixelColor(second.x, second.y) == QColor(40, 60, 200) &&
                   now.pixelColor(firstRect.left + 40, firstRect.bottom - 30) ==
                       QColor(200, 40, 40);
        },
        30s);
    const char* path = std::getenv("KAZMO_SCREENSHOT");
    const std::string shot = path ? path : "screen-test.png";
    ASSERT_TRUE(SaveScreenshot(shot));
    const QImage picture(QString::fromStdString(shot));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixelColor(second.x, second.y), QColor(40, 60, 200));
    EXPECT_EQ(picture.pixelColor(firstRect.left + 40, firstRect.bottom - 30), QColor(200, 40, 40));
    EXPECT_NE(MenuTitleCentre(display_.ViewOf(frame_), "File"), QPoint(-1, -1));
}

// A child larger than the frame (a big movie): the client's scroll bars
// show, dragging their thumbs to the end brings the child's bottom-right
// corner (where a movie's controller sits) into view, and a click there
// reaches the child.
TEST_F(ScreenTest, TheScrollBarsBringAChildLargerThanTheFrameIntoReach) {
    MoveWindow(first_, 0, 0, 1100, 900, TRUE);
    RunLoopFor(200ms);
    RECT view{};
    GetClientRect(state_.client, &view);
    ScrollBarLayout across{}, down{};
    ASSERT_TRUE(GetScrollBarLayout(state_.client, SB_HORZ, &across));
    ASSERT_TRUE(GetScrollBarLayout(state_.client, SB_VERT, &down));
    ASSERT_GT(RectWidthOf(across.thumb), 0) << "no horizontal scroll bar";
    ASSERT_GT(RectHeightOf(down.thumb), 0) << "no vertical scroll bar";
    ASSERT_TRUE(SaveScreenshot(ShotPath("scroll-bars")));

    auto corner = [&] {
        RECT child{};
        GetWindowRect(first_, &child);
        POINT bottomRight{child.right, child.bottom};
        ScreenToClient(state_.client, &bottomRight);
        return bottomRight;
    };
    RECT outer{};
    GetWindowRect(state_.client, &outer);
    // The thumb taken and let go at the screen's edge, past the bar's end.
    const QImage whole = GrabScreen();
    const int lastX = whole.width() - 1, lastY = whole.height() - 1;
    auto drag = [&](const RECT& thumb, bool vertical) {
        const int x = outer.left + (thumb.left + thumb.right) / 2;
        const int y = outer.top + (thumb.top + thumb.bottom) / 2;
        const int toX = vertical ? x : lastX, toY = vertical ? lastY : y;
        return std::vector<std::string>{"mousemove",
                                        "--sync",
                                        std::to_string(x),
                                        std::to_string(y),
                                        "mousedown",
                                        "1",
                                        "mousemove",
                                        "--sync",
                                        std::to_string((x + toX) / 2),
                                        std::to_string((y + toY) / 2),
                                        "mousemove",
                                        "--sync",
                                        std::to_string(toX),
                                        std::to_string(toY),
                                        "mouseup",
                                        "1"};
    };
    ASSERT_FALSE(whole.isNull());
    Drive(drag(down.thumb, true), [&] { return corner().y <= view.bottom; });
    GetClientRect(state_.client, &view);
    EXPECT_EQ(corner().y, view.bottom);
    ASSERT_TRUE(GetScrollBarLayout(state_.client, SB_HORZ, &across));
    Drive(drag(across.thumb, false), [&] { return corner().x <= view.right; });
    GetClientRect(state_.client, &view);
    EXPECT_EQ(corner().x, view.right);
    ASSERT_TRUE(SaveScreenshot(ShotPath("scrolled")));

    // Near the child's bottom-right corner, inside its client area.
    RECT client{};
    GetClientRect(first_, &client);
    POINT near{client.right - 20, client.bottom - 8};
    ClientToScreen(first_, &near);
    Drive(ClickAt(near), [&] { return Got(first_, WM_LBUTTONDOWN); });
}

// The active child's caption is drawn in the active colours, the other's
// in the inactive ones; activating the other swaps them.
TEST_F(ScreenTest, TheActiveChildsCaptionDiffersFromTheInactiveOnes) {
    auto captionColour = [&](const QImage& shot, HWND child) {
        RECT outer{};
        GetWindowRect(child, &outer);
        const CaptionBoxes boxes = CaptionBoxesOf(child);
        // Left of the boxes and right of the title's text.
        const int x = outer.left + boxes.minimizeBox.left() - 12;
        const int y = outer.top + boxes.caption.center().y();
        return shot.pixelColor(x, y);
    };
    // The second child covers none of the first's caption.
    ASSERT_EQ(HWND(SendMessageA(state_.client, WM_MDIGETACTIVE, 0, 0)), second_);
    RunLoopFor(200ms);
    const QImage before = GrabScreen();
    ASSERT_FALSE(before.isNull());
    before.save(QString::fromStdString(ShotPath("captions")));
    const QColor activeColour = captionColour(before, second_);
    const QColor inactiveColour = captionColour(before, first_);
    EXPECT_NE(activeColour, inactiveColour);

    SendMessageA(state_.client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first_), 0);
    RunLoopFor(200ms);
    const QImage after = GrabScreen();
    EXPECT_EQ(captionColour(after, first_), activeColour);
    EXPECT_EQ(captionColour(after, second_), inactiveColour);
}

// What the window manager is told of a window (xprop), as "name: value"
// lines.
std::string WindowProperty(QWidget* view, const char* property) {
    const ProcessResult result =
        RunProcess("xprop", {"-id", std::to_string(view->winId()), property});
    return result.exitCode == 0 ? result.out : std::string();
}

// A dialog with a modal frame keeps its size and has only a close box; the
// frame, with a sizing border and both boxes, may be resized and maximised.
TEST_F(ScreenTest, AWindowWithoutASizingBorderHasAFixedSizeAndOnlyTheBoxesItsStyleNames) {
    HWND about = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(103), frame_,
                                    QuietDialogProc, 0);
    ASSERT_NE(about, nullptr);
    ShowWindow(about, SW_SHOW);
    RunLoopUntil([&] { return ShownWindowsAreExposed(); }, 5s);
    QWidget* dialogView = display_.ViewOf(about);
    QWidget* frameView = display_.ViewOf(frame_);
    ASSERT_NE(dialogView, nullptr);
    ASSERT_NE(frameView, dialogView);

    const std::string hints = WindowProperty(dialogView, "WM_NORMAL_HINTS");
    const std::string size =
        std::to_string(dialogView->width()) + " by " + std::to_string(dialogView->height());
    EXPECT_NE(hints.find("program specified minimum size: " + size), std::string::npos) << hints;
    EXPECT_NE(hints.find("program specified maximum size: " + size), std::string::npos) << hints;
    const std::string frameHints = WindowProperty(frameView, "WM_NORMAL_HINTS");
    EXPECT_EQ(frameHints.find("maximum size"), std::string::npos) << frameHints;

    // The Motif hints: flags, functions, decorations. Minimise (functions
    // 8, decorations 32) and maximise (16, 64) only where the style has the
    // boxes.
    auto motif = [&](QWidget* view) {
        std::vector<unsigned long> words;
        const std::string text = WindowProperty(view, "_MOTIF_WM_HINTS");
        const auto equals = text.find('=');
        if (equals == std::string::npos) return words;
        std::string rest = text.substr(equals + 1);
        for (char& c : rest)
            if (c == ',') c = ' ';
        std::istringstream in(rest);
        std::string word;
        while (in >> word) words.push_back(std::stoul(word, nullptr, 0));
        return words;
    };
    const std::vector<unsigned long> dialogHints = motif(dialogView);
    ASSERT_GE(dialogHints.size(), 3u) << "no Motif hints on the dialog";
    EXPECT_EQ(dialogHints[1] & (8 | 16), 0u);
    EXPECT_EQ(dialogHints[2] & (32 | 64), 0u);
    const std::vector<unsigned long> frameMotif = motif(frameView);
    if (frameMotif.size() >= 3 && (frameMotif[0] & 1)) {
        EXPECT_EQ(frameMotif[1] & (8 | 16), 8u | 16u);
    }
    if (frameMotif.size() >= 3 && (frameMotif[0] & 2)) {
        EXPECT_EQ(frameMotif[2] & (32 | 64), 32u | 64u);
    }
    DestroyWindow(about);
}

// The menus from the keyboard alone: Alt+H opens the Help popup, Enter
// chooses its first item (About); F10 opens the bar and Escape leaves it.
TEST_F(ScreenTest, AltAndAMnemonicOpenAPopupAndEnterChoosesItsItem) {
    Drive({"mousemove", "--sync", "300", "300", "key", "alt+h"},
          [&] { return OpenMenuItemCentre("About") != QPoint(-1, -1); });
    EXPECT_TRUE(Got(frame_, WM_INITMENU,
                    [&](const Received& r) { return HMENU(r.wParam) == GetMenu(frame_); }));
    Drive({"key", "Return"}, [&] {
        return Got(frame_, WM_COMMAND, [](const Received& r) { return LOWORD(r.wParam) == 1401; });
    });
    RunLoopUntil([&] { return OpenMenuItemCentre("About") == QPoint(-1, -1); }, 5s);
    EXPECT_EQ(OpenMenuItemCentre("About"), QPoint(-1, -1)) << "the popup stayed open";

    Drive({"key", "F10"}, [&] { return OpenMenuItemCentre("Import") != QPoint(-1, -1); });
    ASSERT_TRUE(SaveScreenshot(ShotPath("keyboard-menu")));
    Drive({"key", "Escape"}, [&] { return OpenMenuItemCentre("Import") == QPoint(-1, -1); });
}

}  // namespace
