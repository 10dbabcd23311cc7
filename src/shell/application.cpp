// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/application.h"

#include "quicktime/files/file_specs.h"
#include "quicktime/lifecycle/lifecycle.h"
#include "quicktime/resources/resource_files.h"
#include "resources/app_resources.h"
#include "shell/command_numbers.h"
#include "shell/frame_window.h"
#include "shell/movie_window.h"
#include "shell/shell_values.h"
#include "win/message_crackers.h"
#include "win/shell_api.h"
#include "win/win32.h"

namespace {

// Brings the program up step by step, runs the message loop and takes everything down again. The
// steps share their results through the shell's global values, such as appInstance, appTitle and
// frameWindow, so their order matters: the title is loaded before the classes are registered, and
// the engine is running before the executable is opened as a resource file and the frame is
// created. A step that fails undoes what came up before it.
constexpr const char* kFrameCaption = "Kazmo Clip Converter";
constexpr const char* kEngineMissingMessage =
    "QuickTime is not installed on this computer. Exiting.";
constexpr const char* kToolboxFailedMessage = "Could not initialize QuickTime. Exiting.";

HBRUSH WindowColourBrush() {
    // A window class accepts a system colour's index plus one in place of a brush handle; the
    // added one keeps index 0 from reading as no brush.
    return reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
}

// The extended form first, with the small icon; the plain form when that
// fails.
bool RegisterWindowClass(const WNDCLASSEXA& windowClass) {
    if (RegisterClassExA(&windowClass) != 0) {
        return true;
    }
    // All ten fields are filled below, so none is left unset; the small icon has no place in this
    // form and is dropped.
    WNDCLASSA plain;
    plain.style = windowClass.style;
    plain.lpfnWndProc = windowClass.lpfnWndProc;
    plain.cbClsExtra = windowClass.cbClsExtra;
    plain.cbWndExtra = windowClass.cbWndExtra;
    plain.hInstance = windowClass.hInstance;
    plain.hIcon = windowClass.hIcon;
    plain.hCursor = windowClass.hCursor;
    plain.hbrBackground = windowClass.hbrBackground;
    plain.lpszMenuName = windowClass.lpszMenuName;
    plain.lpszClassName = windowClass.lpszClassName;
    return RegisterClassA(&plain) != 0;
}

bool RegisterWindowClasses() {
    WNDCLASSEXA frame;
    frame.style = CS_HREDRAW | CS_VREDRAW;
    frame.lpfnWndProc = FrameWindowProc;
    frame.hInstance = appInstance;
    frame.hIcon = LoadIconA(appInstance, MAKEINTRESOURCEA(kProgramIconId));
    frame.hIconSm = frame.hIcon;
    frame.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    frame.hbrBackground = WindowColourBrush();
    frame.lpszMenuName = kMainMenuName;
    // The title doubles as the frame's class name, so it must not change between here and
    // CreateWindowExA in StartApplication.
    frame.lpszClassName = appTitle.c_str();
    if (!RegisterWindowClass(frame)) {
        return false;
    }
    WNDCLASSEXA movie;
    movie.lpfnWndProc = MovieWindowProc;
    movie.hInstance = appInstance;
    movie.hIcon = LoadIconA(appInstance, MAKEINTRESOURCEA(kMovieIconId));
    movie.hIconSm = movie.hIcon;
    movie.hbrBackground = WindowColourBrush();
    movie.lpszClassName = kMovieWindowClassName;
    return RegisterWindowClass(movie);
}

void LoadAppTitle() {
    // Zeroed, so that a string that cannot be loaded leaves an empty title; a longer one is cut to
    // 255 characters.
    char title[256] = {};
    LoadStringA(appInstance, kAppTitleStringId, title, sizeof title);
    appTitle = title;
}

void StartupMessage(const char* text) { MessageBoxA(nullptr, text, appTitle.c_str(), MB_OK); }

// The executable as a FileSpec and as the current resource file.
void OpenOwnResourceFile() {
    char path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // A length equal to the buffer's size means the path was cut, and a cut path could name
    // another file.
    if (length == 0 || length >= sizeof path) {
        return;
    }
    (void)NativePathNameToFSSpec(path, &appFileSpec, 0);
    appResFile = FSpOpenResFile(&appFileSpec, 3);
    // −1 stands for no open file, here and in EndApplication.
    if (appResFile != -1) {
        UseResFile(appResFile);
    }
}

// The accelerator table MORVALEN, loaded at start-up.
HACCEL accelerators = nullptr;

}  // namespace

int RunMessageLoop() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0)) {
        // Window-menu keys of the MDI children come first, then the program's accelerators. A
        // message that either has taken must not be dispatched too, or one keystroke would act
        // twice.
        if (TranslateMDISysAccel(mdiClient, &message) ||
            TranslateAcceleratorA(frameWindow, accelerators, &message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // The loop ended on the quit message, which carries the code given to PostQuitMessage.
    return ExitCodeOf(message.wParam);
}

void EndApplication() {
    if (appResFile != -1) {
        CloseResFile(appResFile);
        // Marks the file as closed, so that a further call does not close it again.
        appResFile = -1;
    }
    // The reverse of start-up: EnterMovies came after InitializeQTML, so it is undone first.
    ExitMovies();
    TerminateQTML();
}

// SendMessageA returns after the frame has handled the message, so the files are dealt with before
// the message loop starts.
void ApplicationStartup() { SendMessageA(frameWindow, kOpenCommandLineFilesMessage, 0, 0); }

bool StartApplication(HINSTANCE instance, int showMode) {
    appInstance = instance;
    LoadAppTitle();
    if (!RegisterWindowClasses()) {
        return false;
    }
    accelerators = LoadAcceleratorsA(appInstance, kMainMenuName);
    if (InitializeQTML(0) != noErr) {
        StartupMessage(kEngineMissingMessage);
        return false;
    }
    if (EnterMovies() != noErr) {
        StartupMessage(kToolboxFailedMessage);
        // Only InitializeQTML has succeeded at this point, so it alone is undone.
        TerminateQTML();
        return false;
    }
    OpenOwnResourceFile();
    // FrameWindowProc receives WM_CREATE inside this call, while frameWindow is not yet assigned;
    // code run from there has to use the window it is handed.
    frameWindow = CreateWindowExA(
        0, appTitle.c_str(), kFrameCaption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, appInstance, nullptr);
    if (frameWindow == nullptr) {
        EndApplication();
        return false;
    }
    ShowWindow(frameWindow, showMode);
    UpdateWindow(frameWindow);
    ApplicationStartup();
    return true;
}

int RunApplication(HINSTANCE instance, int showMode) {
    if (!StartApplication(instance, showMode)) {
        return 0;
    }
    const int exitCode = RunMessageLoop();
    EndApplication();
    return exitCode;
}
