// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/controller/movie_drag.h"

#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>

#include "quicktime/scrap/movie_scrap.h"

namespace {

MovieDrag& TheLastDrag() {
    static MovieDrag drag;
    return drag;
}

}  // namespace

bool DragMovieOut(Movie movie) {
    QByteArray bytes;
    if (movie == nullptr || !FlattenMovieToBytes(movie, bytes)) return false;
    MovieDrag& last = TheLastDrag();
    ++last.count;
    last.bytes = bytes;
    if (!ScreenHasClipboard()) return true;
    // Qt's drag runs its own loop until the drop; the data is its to free.
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kMovieMimeType), bytes);
    QDrag drag(QGuiApplication::instance());
    drag.setMimeData(mime);
    drag.exec(Qt::CopyAction);
    return true;
}

const MovieDrag& LastMovieDrag() { return TheLastDrag(); }
