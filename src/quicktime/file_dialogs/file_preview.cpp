// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/file_dialogs/file_preview.h"

#include <QPainter>

#include <algorithm>

#include "win/prompter.h"

#include "quicktime/draw/movie_drawing.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/files/file_type.h"
#include "quicktime/graphics/graphics_import.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"

namespace {

// Makes the open dialog's thumbnail and facts for a file. Added describers are asked first, and
// the first to accept a file settles the answer; otherwise the file's type sends it to the movie
// or the image path. Both of those draw into an Offscreen port and scale the result through Fit.
// The describer list is shared by the whole program and is created on first use.
std::vector<FileDescriber>& Describers() {
    static std::vector<FileDescriber> describers;
    return describers;
}

// The first added describer that knows the file.
bool DescribeByAdded(const std::string& path, int width, int height, FilePreview& preview) {
    for (FileDescriber describer : Describers()) {
        // Each describer starts from a blank preview, so one that fills in something and then
        // declines leaves nothing behind for the next.
        preview = FilePreview{};
        if (describer(path, width, height, preview)) return true;
    }
    preview = FilePreview{};
    return false;
}

// An offscreen port of `box`'s size, released on every path.
class Offscreen {
  public:
    explicit Offscreen(const MovieRect& box) {
        // A failed allocation shows only as a null world(), which users of the class test before
        // drawing.
        if (NewGWorld(&world_, 32, &box, nullptr, nullptr, 0) != noErr) world_ = nullptr;
    }
    ~Offscreen() {
        if (world_ != nullptr) DisposeGWorld(world_);
    }
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;
    GWorldPtr world() const { return world_; }

  private:
    GWorldPtr world_ = nullptr;
};

// Scales to the largest size that fits and keeps the proportions, so small pictures are enlarged
// too. The result is a copy that outlives the port it was drawn in.
bool Fit(const QImage& drawn, QImage& preview, int width, int height) {
    if (drawn.isNull() || width <= 0 || height <= 0) return false;
    preview = drawn.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return !preview.isNull();
}

// What the dialog says of a movie under its picture: its size, length and,
// for a movie with video, the frame rate of its first video track.
void DescribeMovie(Movie movie, const MovieRect& box, FilePreview& facts) {
    // The box must already start at 0, 0, as only then are its right and bottom edges the width
    // and height.
    facts.width = box.right;
    facts.height = box.bottom;
    const TimeScale scale = GetMovieTimeScale(movie);
    if (scale > 0) facts.durationSeconds = static_cast<double>(GetMovieDuration(movie)) / scale;
    Track video = GetMovieIndTrackType(movie, 1, VideoMediaType, movieTrackMediaType);
    Media media = video != nullptr ? GetTrackMedia(video) : nullptr;
    if (media == nullptr) return;
    const TimeValue duration = GetMediaDuration(media);
    const long samples = GetMediaSampleCount(media);
    // An average over the whole media: 300 samples at a time scale of 600 lasting 6000 units give
    // 30 frames a second. The first factor is made a double so that the product cannot overflow an
    // integer.
    if (duration > 0 && samples > 0)
        facts.frameRate = static_cast<double>(samples) * GetMediaTimeScale(media) / duration;
}

bool MoviePoster(const FileSpec& spec, QImage& preview, int width, int height,
                 FilePreview* facts = nullptr) {
    std::int16_t ref = 0;
    if (OpenMovieFile(&spec, &ref, fsRdPerm) != noErr) return false;
    Movie movie = nullptr;
    std::int16_t id = 0;
    const OSErr err = NewMovieFromFile(&movie, ref, &id, nullptr, 0, nullptr);
    (void)CloseMovieFile(ref);
    if (err != noErr || movie == nullptr) return false;
    MovieRect box;
    GetMovieBox(movie, &box);
    // Moves the box to the origin, where the offscreen port of the same size lies.
    box = MovieRect{0, 0, static_cast<std::int16_t>(box.bottom - box.top),
                    static_cast<std::int16_t>(box.right - box.left)};
    bool drawn = false;
    // The facts are taken before any drawing, so a movie with an empty box or an undrawable poster
    // still has them.
    if (facts != nullptr) DescribeMovie(movie, box, *facts);
    if (box.right > 0 && box.bottom > 0) {
        SetMovieBox(movie, &box);
        Offscreen offscreen(box);
        if (offscreen.world() != nullptr) {
            SetMovieGWorld(movie, offscreen.world(), nullptr);
            // The movie must stand at its poster time before the frame is drawn.
            SetMovieTimeValue(movie, GetMoviePosterTime(movie));
            drawn = DrawMovieFrame(movie) == noErr &&
                    Fit(*GetPortPixels(offscreen.world()), preview, width, height);
        }
    }
    DisposeMovie(movie);
    return drawn;
}

// Everything after the importer is opened runs down to the single exit, so that it is closed
// whether or not the drawing worked.
bool ImageThumbnail(const FileSpec& spec, QImage& preview, int width, int height,
                    FilePreview* facts = nullptr) {
    ComponentInstance importer = nullptr;
    if (GetGraphicsImporterForFile(&spec, &importer) != noErr) return false;
    MovieRect bounds;
    bool drawn = false;
    if (GraphicsImportGetNaturalBounds(importer, &bounds) == noErr && bounds.right > 0 &&
        bounds.bottom > 0) {
        if (facts != nullptr) {
            facts->width = bounds.right;
            facts->height = bounds.bottom;
        }
        // A large image is drawn at the thumbnail's size straight away.
        const QSize fitted =
            QSize(bounds.right, bounds.bottom).scaled(width, height, Qt::KeepAspectRatio);
        // A very flat image can round to no height at all: 4000 x 10 fitted into 160 x 120 gives
        // 160 x 0, which is raised to 160 x 1.
        const MovieRect target{0, 0, static_cast<std::int16_t>(std::max(1, fitted.height())),
                               static_cast<std::int16_t>(std::max(1, fitted.width()))};
        Offscreen offscreen(target);
        if (offscreen.world() != nullptr &&
            GraphicsImportSetGWorld(importer, offscreen.world(), nullptr) == noErr &&
            GraphicsImportSetBoundsRect(importer, &target) == noErr &&
            GraphicsImportDraw(importer) == noErr)
            drawn = Fit(*GetPortPixels(offscreen.world()), preview, width, height);
    }
    (void)CloseComponent(importer);
    return drawn;
}

}  // namespace

void AddFileDescriber(FileDescriber describer) {
    // Adding the same function twice has no effect, and it keeps its first place in the order.
    if (describer != nullptr &&
        std::find(Describers().begin(), Describers().end(), describer) == Describers().end())
        Describers().push_back(describer);
}

bool DrawFilePreview(const std::string& path, QImage& preview, int width, int height) {
    // A describer that knows the file but gives no picture ends the search: the answer is false
    // and the engine is not tried.
    if (FilePreview described; DescribeByAdded(path, width, height, described)) {
        preview = described.picture;
        return !preview.isNull();
    }
    FileSpec spec;
    if (NativePathNameToFSSpec(path.c_str(), &spec, 0) != noErr) return false;
    if (RecognizeFileType(path) == FOUR_CC("MooV"))
        return MoviePoster(spec, preview, width, height);
    return ImageThumbnail(spec, preview, width, height);
}

bool DescribeFilePreview(const std::string& path, int width, int height, FilePreview& preview) {
    if (DescribeByAdded(path, width, height, preview)) return true;
    FileSpec spec;
    if (NativePathNameToFSSpec(path.c_str(), &spec, 0) != noErr) return false;
    preview = FilePreview{};
    // The picture and the facts passed here are parts of one object, so MoviePoster must fill in
    // the facts without resetting them.
    if (RecognizeFileType(path) == FOUR_CC("MooV")) {
        // A movie whose poster cannot be drawn (sound only) is still described.
        const bool drawn = MoviePoster(spec, preview.picture, width, height, &preview);
        return drawn || preview.durationSeconds >= 0;
    }
    return ImageThumbnail(spec, preview.picture, width, height, &preview);
}
