// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// On a real screen (Xvfb): dragging a movie out of its controller with the
// real mouse (xdotool) is the window system's drag, and a window that takes
// drops receives the flattened movie as video/quicktime.

// The program's own Display comes before Qt's headers, which name X's.
#include "app/real_screen.h"

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWindow>

#include <chrono>
#include <fstream>
#include <future>

#include "quicktime/controller/movie_controller.h"
#include "quicktime/controller/movie_drag.h"
#include "quicktime/movie/movies.h"
#include "quicktime/scrap/movie_scrap.h"
#include "support/message_pump.h"
#include "support/movie_files.h"
#include "support/raw_movie.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "support/screen_test_main.h"
#include "support/x_screen.h"
#include "win/message_api.h"
#include "win/window_api.h"

namespace {

// The window procedure finds the controller here. It is null while the window is being created and
// after the controller is disposed of, and messages then get default handling only.
MovieController theController = nullptr;

LRESULT MovieProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    OfferMessageToController(theController, window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Another application's window that takes dropped movies.
class DropTarget : public QWindow {
  public:
    // Stays empty until a drop arrives, which is what the test's loop waits for.
    QByteArray dropped;

  protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            // Qt's drag enter and drag move events both derive from QDropEvent, so one cast serves
            // for either.
            auto* drag = static_cast<QDropEvent*>(e);
            // A drag that does not offer the movie format is left unaccepted, so a drop proves
            // that the type was announced.
            if (drag->mimeData()->hasFormat(QString::fromLatin1(kMovieMimeType)))
                drag->acceptProposedAction();
            return true;
        }
        if (e->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(e);
            // The bytes are taken during the event, because the mime data belongs to the drag and
            // not to this window.
            dropped = drop->mimeData()->data(QString::fromLatin1(kMovieMimeType));
            drop->acceptProposedAction();
            return true;
        }
        return QWindow::event(e);
    }
};

TEST(DragOnScreen, DraggingTheMovieOutDropsTheFlattenedMovieOnAnotherWindow) {
    ASSERT_TRUE(HaveXdotool()) << "xdotool is missing";
    std::unique_ptr<RealScreen> screen = InstallRealScreen(ScreenTestArgc(), ScreenTestArgv());
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = MovieProc;
    windowClass.lpszClassName = "DragScreenMovie";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window =
        CreateWindowExA(0, "DragScreenMovie", "movie", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 50,
                        50, 240, 120, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    GrafPtr port = CreatePortAssociation(window, nullptr, 0);
    SetPort(port);
    Movie movie = MakeRawVideoMovie(160, 64, 4, 60,
                                    [](int frame, int, int) { return qRgb(40 * frame, 120, 200); });
    ASSERT_NE(movie, nullptr);
    const Rect place{0, 0, 0, 0};
    theController = NewMovieController(movie, &place, mcTopLeftMovie);
    ASSERT_NE(theController, nullptr);
    ASSERT_EQ(MCDoAction(theController, mcActionSetDragEnabled,
                         reinterpret_cast<void*>(std::intptr_t{1})),
              noErr);

    DropTarget target;
    target.setGeometry(500, 300, 200, 150);
    target.show();
    // Both windows on the server, where the real mouse finds them.
    ASSERT_TRUE(PumpMessagesUntil([&] {
        return target.isExposed() && ShownWindowsAreExposed() && !VisibleWindows("^movie$").empty();
    })) << "the windows did not show";

    POINT from{80, 32};
    ClientToScreen(window, &from);
    const QPoint to = target.geometry().center();
    std::vector<std::string> moves{
        "mousemove", "--sync", std::to_string(from.x), std::to_string(from.y), "mousedown", "1"};
    // Out of the movie in steps, as a hand moves, then a pause over the
    // target before letting go.
    for (int i = 1; i <= 10; ++i) {
        const int x = from.x + (to.x() - from.x) * i / 10, y = from.y + (to.y() - from.y) * i / 10;
        moves.insert(moves.end(),
                     {"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.05"});
    }
    moves.insert(moves.end(), {"sleep", "0.3", "mouseup", "1"});
    const int dragsBefore = LastMovieDrag().count;
    auto dragged = XdotoolInBackground(moves);
    // Until the drop, and until xdotool has let go: the layer sees the
    // release too.
    (void)PumpMessagesUntil([&] {
        return !target.dropped.isEmpty() &&
               dragged.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    EXPECT_EQ(dragged.get().exitCode, 0);
    EXPECT_EQ(LastMovieDrag().count, dragsBefore + 1);
    ASSERT_FALSE(target.dropped.isEmpty()) << "nothing was dropped";
    EXPECT_EQ(target.dropped, LastMovieDrag().bytes);
    EXPECT_EQ(GetMovieRate(movie), 0) << "a drag is not a click";

    // The program goes on: the layer saw the press end, so a click plays.
    const std::string x = std::to_string(from.x), y = std::to_string(from.y);
    auto clicked = XdotoolInBackground({"mousemove", "--sync", x, y, "click", "1"});
    const bool plays = PumpMessagesUntil([&] { return GetMovieRate(movie) != 0; });
    EXPECT_EQ(clicked.get().exitCode, 0);
    EXPECT_TRUE(plays) << "the click after the drag did not play the movie";

    ScratchFolder scratch;
    const auto file = scratch / "dropped.mov";
    std::ofstream(file, std::ios::binary).write(target.dropped.constData(), target.dropped.size());
    const ProcessResult probe = RunProcess(
        "ffprobe", {"-v", "error", "-show_entries", "stream=codec_type,width,height,nb_frames",
                    "-of", "csv=p=0", file.string()});
    EXPECT_EQ(probe.out, "video,160,64,4\n") << probe.err;

    DisposeMovieController(theController);
    theController = nullptr;
    DestroyPortAssociation(port);
    DisposeMovie(movie);
    DestroyWindow(window);
}

}  // namespace
