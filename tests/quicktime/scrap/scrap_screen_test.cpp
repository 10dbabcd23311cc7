// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/scrap/movie_scrap.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <fstream>

#include "quicktime/movie/movies.h"
#include "quicktime/movie/raw_video.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "support/screen_application.h"

// The scrap on a real screen (Xvfb): a movie put on it is on the system
// clipboard as a movie file under video/quicktime, which an independent
// reader opens; a movie another program put there is what paste takes; a
// clipboard with something else pastes nothing.

namespace {

// Puts small generated movies on the scrap, reads the clipboard back as raw bytes and through
// NewMovieFromScrap, and tells by the duration which movie came back. This works because MakeMovie
// gives each frame the same length, so movies with different frame counts differ in duration. The
// environment is registered during static initialization, and GoogleTest sets it up before the
// first test and owns it from then on.
[[maybe_unused]] const testing::Environment* const kApplication =
    testing::AddGlobalTestEnvironment(new ScreenApplication());

// Each frame lasts 60 units of a media that counts 600 a second, a tenth of a second. The caller
// disposes of the movie.
Movie MakeMovie(int frames) {
    Movie movie = NewMovie(newMovieActive);
    // Track sizes are 16.16 fixed point, so 8 << 16 is a width of 8 pixels.
    Track track = NewMovieTrack(movie, 8 << 16, 4 << 16, 0);
    Media media = NewTrackMedia(track, VideoMediaType, 600);
    long description = 0;
    EXPECT_EQ(AddMediaSampleDescription(media, MakeRawVideoDescription(8, 4), &description), noErr);
    std::vector<std::uint8_t> bytes(RawVideoFrameBytes(8, 4), 128);
    for (int i = 0; i < frames; ++i)
        EXPECT_EQ(AddMediaSample(media, bytes.data(), static_cast<std::uint32_t>(bytes.size()), 60,
                                 description, 0, nullptr),
                  noErr);
    // Adding samples fills the media only; this edit puts all of it into the track, from time 0 at
    // normal speed.
    EXPECT_EQ(InsertMediaIntoTrack(track, 0, 0, GetMediaDuration(media), fixed1), noErr);
    return movie;
}

// Reads the clipboard directly, without the scrap functions under test. An empty result means that
// no movie data is there.
QByteArray ClipboardMovie() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime != nullptr ? mime->data(QString::fromLatin1(kMovieMimeType)) : QByteArray();
}

TEST(ScrapOnScreen, ACopiedMovieIsOnTheSystemClipboardAsAMovieFile) {
    Movie movie = MakeMovie(3);
    ASSERT_EQ(PutMovieOnScrap(movie, 0), noErr);
    // The movie is gone before the clipboard is read, so the bytes must not depend on it.
    DisposeMovie(movie);
    const QByteArray bytes = ClipboardMovie();
    ASSERT_FALSE(bytes.isEmpty());
    ScratchFolder scratch;
    const auto path = scratch / "clipboard.mov";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before ffprobe reads it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
    const ProcessResult probe =
        RunProcess("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0",
                               "-show_entries", "stream=codec_tag_string,width,nb_read_frames",
                               "-of", "csv=p=0", path.string()});
    EXPECT_EQ(probe.exitCode, 0);
    EXPECT_NE(probe.out.find("raw ,8,3"), std::string::npos) << "8 wide, 3 frames: " << probe.out;
    Movie pasted = NewMovieFromScrap(0);
    ASSERT_NE(pasted, nullptr);
    // 3 frames of 60 units each.
    EXPECT_EQ(GetMovieDuration(pasted), 180);
    DisposeMovie(pasted);
    ZeroScrap();
}

TEST(ScrapOnScreen, AnotherProgramsMovieIsPastedAndTextIsNot) {
    Movie mine = MakeMovie(2);
    ASSERT_EQ(PutMovieOnScrap(mine, 0), noErr);
    DisposeMovie(mine);
    // Another copy of the program put a five-frame movie there.
    Movie theirs = MakeMovie(5);
    ASSERT_EQ(PutMovieOnScrap(theirs, 0), noErr);
    const QByteArray theirBytes = ClipboardMovie();
    DisposeMovie(theirs);
    // The program's own last copy is now 60 units long while the saved bytes hold 5 frames, 300
    // units, so the pasted duration shows which of the two was taken.
    Movie small = MakeMovie(1);
    ASSERT_EQ(PutMovieOnScrap(small, 0), noErr);
    DisposeMovie(small);
    auto* foreign = new QMimeData;
    foreign->setData(QString::fromLatin1(kMovieMimeType), theirBytes);
    // The clipboard takes ownership of the object, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(foreign);
    EXPECT_TRUE(ScrapHasMovie());
    Movie pasted = NewMovieFromScrap(0);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(GetMovieDuration(pasted), 300) << "the clipboard's movie, not the one copied here";
    DisposeMovie(pasted);

    QGuiApplication::clipboard()->setText(QStringLiteral("just words"));
    EXPECT_FALSE(ScrapHasMovie());
    EXPECT_EQ(NewMovieFromScrap(0), nullptr) << "a clipboard without a movie pastes nothing";

    // The format name is right and only the contents are wrong, so the refusal has to come from
    // reading the bytes.
    auto* broken = new QMimeData;
    broken->setData(QString::fromLatin1(kMovieMimeType), QByteArray("not a movie at all"));
    QGuiApplication::clipboard()->setMimeData(broken);
    EXPECT_EQ(NewMovieFromScrap(0), nullptr) << "damaged clipboard data pastes nothing";
    ZeroScrap();
}

}  // namespace
