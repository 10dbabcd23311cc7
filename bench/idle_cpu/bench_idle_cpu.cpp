// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Idle processor time of the running program on the real screen: a frame
// with the program's menu, its MDI client and two children, shown, then the
// program's own message loop left alone for 10 seconds (or the seconds given
// as the first argument). Target: under 1 %. Run it on a desktop or under
// `xvfb-run -a bench/idle_cpu/bench_idle_cpu`; offscreen it measures the
// loop without a window system.
//
// The figure comes from the process's own accounting (getrusage) and, as an
// independent reading, from the kernel's /proc/self/stat.

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/real_screen.h"
#include "resources/app_resources.h"
#include "win/gdi_api.h"
#include "win/mdi_api.h"
#include "win/menu_api.h"
#include "win/message_api.h"
#include "win/system_api.h"
#include "win/window_api.h"

namespace {

HWND mdiClient = nullptr;
// Identifies the frame timer whose WM_TIMER ends the measured loop; FrameProc ignores any other
// timer id.
constexpr UINT_PTR kEndTimer = 1;

// The MDI client is created while CreateWindowExA is still creating the frame, so mdiClient is set
// by the time main makes the two children in it. Messages that arrive before WM_CREATE reach
// DefFrameProcA with a null client.
LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            // No window menu is given, so the open children are not listed in one; 1310 is the id
            // of the first child window.
            CLIENTCREATESTRUCT create{nullptr, 1310};
            mdiClient = CreateWindowExA(
                0, "mdiclient", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0,
                0, 0, window, reinterpret_cast<HMENU>(3244), GetModuleHandleA(nullptr), &create);
            ShowWindow(mdiClient, SW_SHOW);
            return 0;
        }
        case WM_TIMER:
            // PostQuitMessage makes GetMessageA in main return 0, which ends the measured loop.
            if (wParam == kEndTimer) PostQuitMessage(0);
            return 0;
        default:
            return DefFrameProcA(window, mdiClient, message, wParam, lParam);
    }
}

LRESULT ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefMDIChildProcA(window, message, wParam, lParam);
}

// User and system time of the whole process, all threads included, so work done outside the
// message loop counts too.
double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// utime + stime from the kernel's own record of the process.
double KernelProcessorSeconds() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    std::getline(stat, line);
    // The second field is the program's name in parentheses, which may itself hold spaces or ')'.
    // Searching for the last ')' finds its true end.
    const std::string::size_type close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // Skipping ") " leaves the third field first in the stream, so i follows the kernel's own
    // numbering, in which 14 is utime and 15 is stime.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    // Both fields count clock ticks. At 100 ticks a second, 7 user and 3 system ticks give 0.1 s,
    // and nothing finer than 0.01 s shows.
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    std::unique_ptr<RealScreen> screen = InstallRealScreen(argc, argv);
    // Comes before the frame class is used and the accelerators are loaded, since both look up
    // kMainMenuName among the resources.
    RegisterApplicationResources();
    HINSTANCE instance = GetModuleHandleA(nullptr);

    WNDCLASSEXA frameClass{};
    frameClass.lpfnWndProc = FrameProc;
    frameClass.hInstance = instance;
    frameClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    frameClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    frameClass.lpszMenuName = kMainMenuName;
    frameClass.lpszClassName = "IdleFrame";
    WNDCLASSEXA childClass{};
    childClass.lpfnWndProc = ChildProc;
    childClass.hInstance = instance;
    childClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    childClass.lpszClassName = "IdleChild";
    if (!RegisterClassExA(&frameClass) || !RegisterClassExA(&childClass)) return 1;
    HACCEL accelerators = LoadAcceleratorsA(instance, kMainMenuName);
    HWND frame = CreateWindowExA(0, "IdleFrame", "Kazmo Clip Converter",
                                 WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 30, 700, 500, nullptr,
                                 nullptr, instance, nullptr);
    if (!frame) return 1;
    ShowWindow(frame, SW_SHOW);
    UpdateWindow(frame);
    CreateMDIWindowA("IdleChild", "first.mov", 0, 10, 10, 300, 220, mdiClient, instance, 0);
    CreateMDIWindowA("IdleChild", "second.mov", 0, 260, 150, 300, 220, mdiClient, instance, 0);

    // Let the windows appear and paint before the measurement starts.
    MSG message{};
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < settle) {
        // PeekMessageA returns at once when the queue is empty, so the deadline is checked again
        // about every 10 ms; GetMessageA could block past it.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        usleep(10000);
    }

    // Set only after the settling time, so the full interval falls into the measurement; 10
    // seconds become 10000 ms.
    SetTimer(frame, kEndTimer, UINT(seconds * 1000), nullptr);
    const double processorStart = ProcessorSeconds();
    const double kernelStart = KernelProcessorSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    int dispatched = 0;
    // GetMessageA sleeps while the queue is empty, so the processor time used here comes from
    // messages and whatever else wakes the process. Zero means quit and a negative value an error;
    // both end the loop.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        ++dispatched;
        // A non-zero result means the message was consumed as a shortcut and must not be
        // dispatched again. Such messages are still in the printed count.
        if (TranslateMDISysAccel(mdiClient, &message)) continue;
        if (TranslateAcceleratorA(frame, accelerators, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double used = ProcessorSeconds() - processorStart;
    const double kernelUsed = KernelProcessorSeconds() - kernelStart;
    // The share is taken of the measured wall time, not the requested one: 0.05 s used over 10 s
    // is 0.50 %.
    std::printf("idle message loop over %.1f s, %d messages dispatched\n", wall, dispatched);
    std::printf("  processor time (getrusage):        %.3f s = %.2f %%\n", used,
                100.0 * used / wall);
    std::printf("  processor time (/proc/self/stat):  %.3f s = %.2f %%\n", kernelUsed,
                100.0 * kernelUsed / wall);
    std::printf("  target: under 1 %%\n");
    DestroyWindow(frame);
    return 0;
}
