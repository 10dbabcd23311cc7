// On a real screen (Xvfb), Escape typed while the program is busy in a long
// operation, with no message loop running, reaches the operation's poll:
// the display is asked for waiting input when the queue is polled.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

#include "app/real_screen.h"
#include "quicktime/events/event_polling.h"
#include "support/run_process.h"
#include "win/message_api.h"
#include "win/window_api.h"

namespace {

int savedArgc = 0;
char** savedArgv = nullptr;

using Clock = std::chrono::steady_clock;

// A long operation: short bursts of work with a poll between them, as a
// progress procedure's updates come. Answers the event that stopped it.
bool BusyUntilPolled(std::uint16_t mask, std::chrono::seconds limit, EventRecord& event) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        const auto burst = Clock::now() + std::chrono::milliseconds(5);
        volatile unsigned work = 0;
        while (Clock::now() < burst) work = work + 1;
        if (GetNextEvent(mask, &event)) return true;
    }
    return false;
}

TEST(PollOnScreen, EscapeTypedDuringALongOperationReachesThePoll) {
    ASSERT_EQ(RunProcess("xdotool", {"version"}).exitCode, 0) << "xdotool is missing";
    std::unique_ptr<RealScreen> screen = InstallRealScreen(savedArgc, savedArgv);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "PollScreen";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "PollScreen", "busy", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                                  100, 100, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SetFocus(window);
    MSG message;
    const auto settle = Clock::now() + std::chrono::milliseconds(700);
    while (Clock::now() < settle) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        usleep(10000);
    }
    POINT centre{150, 100};
    ClientToScreen(window, &centre);
    const std::string x = std::to_string(centre.x), y = std::to_string(centre.y);

    auto typed = std::async(std::launch::async, [&] {
        usleep(300000);
        return RunProcess("xdotool", {"mousemove", "--sync", x, y, "key", "Escape"});
    });
    EventRecord event;
    bool seen = BusyUntilPolled(keyDownMask, std::chrono::seconds(10), event);
    EXPECT_EQ(typed.get().exitCode, 0);
    ASSERT_TRUE(seen) << "the Escape never reached the poll";
    EXPECT_EQ(event.message & charCodeMask, 0x1Bu);

    DestroyWindow(window);
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "poll screen test: no X display; run it through xvfb-run\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    ::testing::InitGoogleTest(&argc, argv);
    savedArgc = argc;
    savedArgv = argv;
    return RUN_ALL_TESTS();
}
