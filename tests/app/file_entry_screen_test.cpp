// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The ways a file comes into the program on a real X server: Ctrl+1 with
// the real open dialog for an MPEG-4 movie, and a clip dragged from another
// program and dropped on the frame. Each finds the movie's first picture on
// the screen; the screenshots stay in the build tree (KAZMO_SCREENSHOT).

#include <gtest/gtest.h>

#include <QDrag>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWindow>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "documents/movie_pictures.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "support/screen_application.h"
#include "support/x_screen.h"
#include "test_clip.h"

namespace {

[[maybe_unused]] const testing::Environment* const kApplication =
    testing::AddGlobalTestEnvironment(new ScreenApplication());

using namespace std::chrono_literals;

std::string ShotPath(const std::string& what) {
    return ScreenshotPath("file-entry-screen.png", "." + what + ".png");
}

// Screenshots until `picture` shows, each of its pixels within `tolerance`.
bool WaitForPicture(const QImage& picture, int tolerance, const std::string& shot) {
    return WaitForScreen(shot,
                         [&](const QImage& screen) {
                             return FindPictureNear(screen, picture, tolerance).has_value();
                         })
        .shown;
}

// The program on the X server, ended by Ctrl+Q or, when a check failed,
// by its time limit.
// It starts in `folder`, where its open dialog opens first.
std::future<ProcessResult> StartProgram(const std::filesystem::path& folder) {
    return std::async(std::launch::async, [folder] {
        return RunProcess("timeout",
                          {"90", "env", "--chdir=" + folder.string(), "QT_QPA_PLATFORM=xcb",
                           "DBUS_SESSION_BUS_ADDRESS=disabled:", "SDL_AUDIODRIVER=dummy",
                           "LSAN_OPTIONS=suppressions=" KAZMO_LSAN_SUPPRESSIONS, KAZMO_PROGRAM});
    });
}

void Quit(const std::string& frame, std::future<ProcessResult>& program) {
    ASSERT_TRUE(KeysTo(frame, {"ctrl+q"}));
    ASSERT_EQ(program.wait_for(30s), std::future_status::ready) << "Ctrl+Q did not end the program";
    const ProcessResult ended = program.get();
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
}

TEST(FileEntryOnScreen, CtrlOneOpensAnMpeg4MovieThroughTheOpenDialog) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is missing";
    ScratchFolder folder;
    const auto movie = folder / "holiday.mp4";
    const ProcessResult made = RunProcess(
        "ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-frames:v",
                   "10", "-c:v", "libx264", "-pix_fmt", "yuv444p", "-crf", "0", movie.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::vector<QImage> pictures = DecodedPictures(movie, folder / "pictures.raw", 160, 120);
    ASSERT_EQ(pictures.size(), 10u);

    std::future<ProcessResult> program = StartProgram(folder.path());
    const std::string frame = WaitForWindow("^Kazmo Clip Converter$");
    ASSERT_FALSE(frame.empty()) << "no frame window came up";
    ASSERT_TRUE(KeysTo(frame, {"ctrl+1"}));
    const std::string open = WaitForWindow("^Open");
    ASSERT_FALSE(open.empty()) << "no open dialog for Ctrl+1";
    // The dialog opens in the program's starting folder, so the name alone
    // names the movie. A whole path typed into Qt's dialog races its loading
    // of each folder the path passes: on a busy machine a folder loaded late
    // could take the dialog there after the rest was typed, and empty the box.
    ASSERT_TRUE(TypeTo(open, movie.filename().string()));
    ASSERT_TRUE(KeysTo(open, {"Return"}));
    // Every file opened is offered to the export dialog first: cancelled.
    const std::string offered = WaitForWindow("^Export$");
    ASSERT_FALSE(offered.empty()) << "no export dialog after the open";
    ASSERT_TRUE(KeysTo(offered, {"Escape"}));

    const std::string shot = ShotPath("ctrl-one");
    EXPECT_TRUE(WaitForPicture(pictures[0], 24, shot))
        << "the movie's first picture is not on " << shot;
    Quit(frame, program);
}

// Another program's window that drags a file out when pressed, as a file
// manager does.
class DragSource : public QWindow {
  public:
    explicit DragSource(QString path) : path_(std::move(path)) {}
    std::optional<Qt::DropAction> dropped;

  protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(path_)});
        drag->setMimeData(mime);
        dropped = drag->exec(Qt::CopyAction);
    }

  private:
    QString path_;
};

TEST(FileEntryOnScreen, AClipDroppedOnTheFrameIsImported) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is missing";
    ScratchFolder folder;
    TestClipSpec spec;
    spec.width = 96;
    spec.height = 72;
    spec.frames = 8;
    const auto clip = folder / "dropped.kvd";
    std::string problem;
    ASSERT_TRUE(WriteTestClip(spec, clip.string(), problem)) << problem;
    QImage first(spec.width, spec.height, QImage::Format_RGB32);
    for (int y = 0; y < spec.height; ++y)
        for (int x = 0; x < spec.width; ++x) {
            const std::uint16_t p = TestClipPixel(spec, x, y, 0);
            first.setPixel(x, y, qRgb((p >> 11) << 3, ((p >> 5) & 0x3F) << 2, (p & 0x1F) << 3));
        }

    std::future<ProcessResult> program = StartProgram(folder.path());
    const std::string frame = WaitForWindow("^Kazmo Clip Converter$");
    ASSERT_FALSE(frame.empty()) << "no frame window came up";
    const WindowGeometry frameArea = GeometryOf(frame);

    DragSource source(QString::fromStdString(clip.string()));
    source.setGeometry(frameArea.x + frameArea.width + 20, 300, 120, 80);
    if (source.x() + 120 > 1024) source.setPosition(900, 680);
    source.show();
    while (!source.isExposed()) QGuiApplication::processEvents(QEventLoop::AllEvents, 20);

    const QPoint from = source.geometry().center();
    const QPoint to(frameArea.x + frameArea.width / 2, frameArea.y + frameArea.height / 2);
    std::vector<std::string> moves{
        "mousemove", "--sync", std::to_string(from.x()), std::to_string(from.y()),
        "mousedown", "1"};
    for (int i = 1; i <= 10; ++i) {
        const int x = from.x() + (to.x() - from.x()) * i / 10;
        const int y = from.y() + (to.y() - from.y()) * i / 10;
        moves.insert(moves.end(),
                     {"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.05"});
    }
    moves.insert(moves.end(), {"sleep", "0.3", "mouseup", "1"});
    auto dragged = std::async(std::launch::async, [&] { return RunProcess("xdotool", moves); });
    // The drag runs its own loop inside the press; it returns with the drop.
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!source.dropped && std::chrono::steady_clock::now() < until)
        QGuiApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(dragged.get().exitCode, 0);
    ASSERT_TRUE(source.dropped.has_value()) << "the drag never ended";
    EXPECT_EQ(*source.dropped, Qt::CopyAction) << "the frame did not take the clip";
    source.hide();

    const std::string shot = ShotPath("dropped-clip");
    EXPECT_TRUE(WaitForPicture(first, 8, shot)) << "the clip's first frame is not on " << shot;
    Quit(frame, program);
}

}  // namespace
