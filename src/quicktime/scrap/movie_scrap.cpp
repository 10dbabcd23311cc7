// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/scrap/movie_scrap.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "quicktime/base/file_spec.h"
#include "quicktime/movie/data_source.h"
#include "quicktime/movie/movie_edits.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"

namespace {

// Keeps one movie as the scrap and, where the screen has a clipboard, also puts it there as the
// bytes of a flattened movie file. PutMovieOnScrap stores a copy and then publishes it.
// NewMovieFromScrap compares the clipboard with the bytes last published: if they match it copies
// the held movie, otherwise it builds one from the clipboard. The shared Scrap owns its movie, so
// callers work with copies.
struct Scrap {
    Movie movie = nullptr;
    QByteArray published;  // what we last put on the system clipboard
};

Scrap& TheScrap() {
    static Scrap scrap;
    return scrap;
}

// The system clipboard, on a screen that has one: offscreen runs (tests,
// the command line) keep the scrap to the program.
QClipboard* SystemClipboard() {
    // Qt's clipboard needs an application object, which a run without a GUI may not have.
    if (QGuiApplication::instance() == nullptr) return nullptr;
    if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
        QGuiApplication::platformName() == QLatin1String("minimal"))
        return nullptr;
    return QGuiApplication::clipboard();
}

Movie WholeCopy(Movie movie) { return CopyMovieSegment(movie, 0, GetMovieDuration(movie)); }

}  // namespace

bool FlattenMovieToBytes(Movie movie, QByteArray& bytes) {
    // The folder and the file in it are deleted on return, so the bytes must be read into memory
    // before then.
    QTemporaryDir folder;
    if (!folder.isValid()) return false;
    const std::string path = folder.filePath(QStringLiteral("scrap.mov")).toStdString();
    FileSpec spec;
    if (!SetFileSpecPath(spec, path)) return false;
    FlattenMovieData(movie, flattenAddMovieToDataFork | flattenForceMovieResourceBeforeMovieData,
                     &spec, FOUR_CC("TVOD"), 0,
                     createMovieFileDeleteCurFile | createMovieFileDontCreateMovie);
    // The outcome of the flattening is read from the movie error.
    if (GetMoviesError() != noErr) return false;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // Checked before reading, so an oversized file is not loaded. The limit is 256 * 1048576 =
    // 268435456 bytes, and a file of exactly that size passes.
    if (error || size > kLargestClipboardMovie) return false;  // the program's scrap still has it
    std::ifstream in(path, std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A short read counts as failure, and the caller's bytes are still untouched at this point.
    if (data.size() != size) return false;
    bytes = QByteArray(data.data(), static_cast<qsizetype>(data.size()));
    return true;
}

bool ScreenHasClipboard() { return SystemClipboard() != nullptr; }

namespace {

void Publish(Movie movie) {
    QClipboard* clipboard = SystemClipboard();
    if (clipboard == nullptr) return;
    QByteArray bytes;
    // When flattening fails, the clipboard and the published bytes both stay as they were, so they
    // still agree.
    if (!FlattenMovieToBytes(movie, bytes)) return;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kMovieMimeType), bytes);
    // Stored before the clipboard changes, so code that reacts to the change already finds the
    // matching bytes.
    TheScrap().published = bytes;
    // The clipboard takes ownership of the MIME object, so it is not deleted here.
    clipboard->setMimeData(mime);
}

// A movie from another program's clipboard; null when it holds none.
Movie FromClipboard(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasFormat(QString::fromLatin1(kMovieMimeType))) return nullptr;
    const QByteArray bytes = mime->data(QString::fromLatin1(kMovieMimeType));
    if (bytes.isEmpty() || static_cast<std::size_t>(bytes.size()) > kLargestClipboardMovie)
        return nullptr;
    // The source holds its own copy of the bytes, since the clipboard's contents can change while
    // the movie is in use.
    auto source =
        std::make_shared<MemoryDataSource>(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    Movie movie = nullptr;
    if (NewMovieFromDataSource(&movie, source, newMovieActive) != noErr) return nullptr;
    return movie;
}

}  // namespace

OSErr PutMovieOnScrap(Movie movie, long /*flags*/) {
    if (movie == nullptr) return paramErr;
    // Copied before the old scrap is disposed of, so a failed copy leaves the scrap as it was.
    Movie copy = WholeCopy(movie);
    // Falls back to paramErr so that a missing copy is not reported as success.
    if (copy == nullptr) return GetMoviesError() != noErr ? GetMoviesError() : paramErr;
    Scrap& scrap = TheScrap();
    DisposeMovie(scrap.movie);
    scrap.movie = copy;
    Publish(copy);
    // Success even if publishing failed, because the program's own scrap holds the movie.
    return noErr;
}

Movie NewMovieFromScrap(long /*flags*/) {
    Scrap& scrap = TheScrap();
    if (QClipboard* clipboard = SystemClipboard()) {
        const QMimeData* mime = clipboard->mimeData();
        const bool ours = scrap.movie != nullptr && mime != nullptr &&
                          mime->data(QString::fromLatin1(kMovieMimeType)) == scrap.published;
        if (!ours) return FromClipboard(mime);
    }
    return scrap.movie != nullptr ? WholeCopy(scrap.movie) : nullptr;
}

bool ScrapHasMovie() {
    if (QClipboard* clipboard = SystemClipboard()) {
        const QMimeData* mime = clipboard->mimeData();
        return mime != nullptr && mime->hasFormat(QString::fromLatin1(kMovieMimeType));
    }
    return TheScrap().movie != nullptr;
}

void ZeroScrap() {
    Scrap& scrap = TheScrap();
    DisposeMovie(scrap.movie);
    // Null marks the scrap as empty, so a later paste does not copy the disposed movie.
    scrap.movie = nullptr;
    scrap.published.clear();
}
