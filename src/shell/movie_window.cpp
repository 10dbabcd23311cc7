#include "shell/movie_window.h"

#include "quicktime/graphics/graphics_import.h"
#include "quicktime/movie/movies.h"
#include "shell/command_handlers.h"
#include "shell/command_numbers.h"
#include "shell/command_routing.h"
#include "shell/save_prompt.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "win/win32.h"

namespace {

// Set only while CreateMovieWindow makes the window: it stays hidden until
// its caller has put something into it.
bool creatingWindow = false;

void HandleMovieWindowCommand(HWND window, WPARAM wParam) {
    const UINT command = LOWORD(wParam);
    if (IsEditCommand(command)) {
        if (auto edit = Handlers().handleEditCommand) {
            edit(window, wParam);
        }
    } else if (command == kSaveCommand || command == kSaveAsCommand) {
        RouteFileCommand(window, command);
    } else {
        RouteApplicationCommand(wParam);
    }
}

void PaintMovieWindow(HWND window, WindowRecordHandle record) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    if (record != nullptr) {
        if (ComponentInstance importer = RecordPointer(record)->imageImporter) {
            (void)GraphicsImportDraw(importer);
        }
    }
    EndPaint(window, &paint);
}

}  // namespace

HWND CreateMovieWindow() {
    creatingWindow = true;
    HWND window =
        CreateWindowExA(WS_EX_MDICHILD, kMovieWindowClassName, "", 0, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, mdiClient, nullptr, appInstance, nullptr);
    creatingWindow = false;
    if (window != nullptr) {
        SetFocus(window);
    }
    return window;
}

void ComputeWindowSizeLimits(HWND window, MINMAXINFO* limits) {
    WindowRecordHandle record = WindowRecordOf(window);
    if (record == nullptr || limits == nullptr) {
        return;
    }
    MovieRect content{};
    if (ComponentInstance importer = RecordPointer(record)->imageImporter) {
        if (GraphicsImportGetNaturalBounds(importer, &content) != noErr) {
            return;
        }
    } else if (RecordPointer(record)->movie == nullptr) {
        return;
    }
    if (Movie movie = RecordPointer(record)->movie) {
        GetMovieBox(movie, &content);
    }
    const int frame = GetSystemMetrics(SM_CXFRAME);
    const LONG width = content.right + 2 * frame;
    const LONG height = content.bottom + GetSystemMetrics(SM_CYCAPTION) + 2 * frame;
    limits->ptMinTrackSize = POINT{width, height};
    limits->ptMaxTrackSize = POINT{width, height};
    limits->ptMaxSize = POINT{width, height};
}

LRESULT MovieWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecordHandle record = WindowRecordOf(window);
    switch (message) {
        case WM_CREATE:
            CreateWindowRecord(window);
            // Movie windows are sized by the program to their content only.
            SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) & ~WS_MAXIMIZEBOX);
            break;
        case WM_DESTROY:
            if (record != nullptr) {
                DisposeWindowRecord(record);
                SetWindowLongPtrA(window, GWL_USERDATA, 0);
            }
            break;
        case WM_PAINT:
            PaintMovieWindow(window, record);
            break;
        case WM_CLOSE:
            CloseMovieWindow(window);
            return 0;
        case WM_GETMINMAXINFO:
            ComputeWindowSizeLimits(window, reinterpret_cast<MINMAXINFO*>(lParam));
            return 0;
        case WM_WINDOWPOSCHANGING:
            if (creatingWindow) {
                reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~SWP_SHOWWINDOW;
            }
            break;
        case WM_WINDOWPOSCHANGED:
            if (IsIconic(window) && record != nullptr) {
                if (Movie movie = RecordPointer(record)->movie) {
                    StopMovie(movie);
                }
            }
            break;
        case WM_COMMAND:
            HandleMovieWindowCommand(window, wParam);
            break;
        case WM_MOUSEMOVE:
            if (record != nullptr && !RecordPointer(record)->hasSpecialController) {
                SetCursor(LoadCursorA(nullptr, IDC_ARROW));
            }
            break;
        default:
            break;
    }
    return DefMDIChildProcA(window, message, wParam, lParam);
}
