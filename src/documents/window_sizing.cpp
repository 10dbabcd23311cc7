/*
 * Measures what a window shows and resizes the window's port to match. The shared flag
 * windowSizingInProgress is raised for the whole call, so each return has to lower it again.
 */
#include "documents/window_sizing.h"

#include <cstdint>

#include "quicktime/controller/movie_controller.h"
#include "quicktime/graphics/graphics_import.h"
#include "quicktime/movie/movies.h"
#include "quicktime/toolbox/quickdraw.h"
#include "shell/movie_window.h"
#include "shell/window_lookups.h"

void FitWindowToContent(WindowRecordHandle record) {
    windowSizingInProgress = true;
    if (record == nullptr) {
        windowSizingInProgress = false;
        return;
    }
    HWND window = RecordPointer(record)->window;
    MovieRect content{};
    if (IsImageWindow(window)) {
        (void)GraphicsImportGetBoundsRect(RecordPointer(record)->imageImporter, &content);
    } else if (!IsMovieWindow(window)) {
        windowSizingInProgress = false;
        return;
    } else {
        GetMovieBox(RecordPointer(record)->movie, &content);
        MovieController controller = RecordPointer(record)->controller;
        // A visible controller's bounds replace the movie box.
        if (MCGetVisible(controller) != 0) {
            (void)MCGetControllerBoundsRect(controller, &content);
        }
        // Content without width, such as a movie with nothing to see, takes the window's present
        // width and keeps its own height.
        if (content.left == content.right) {
            content.left = 0;
            content.right = static_cast<std::int16_t>(WindowWidth(window));
        }
    }
    // Only the differences count: left 10 and right 330 give a width of 320.
    SizeWindow(PortOfWindow(window), static_cast<std::int16_t>(content.right - content.left),
               static_cast<std::int16_t>(content.bottom - content.top), true);
    windowSizingInProgress = false;
}
