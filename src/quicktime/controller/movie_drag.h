// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include "quicktime/movie/movie_types.h"

// Dragging a movie out of its controller: the movie, flattened into a
// self-contained movie file, offered under "video/quicktime". On a real
// screen the drag is the window system's, through Qt; every drag is also
// kept as the last one, which is all a run without a screen has of it.

struct MovieDrag {
    int count = 0;     // drags started since the program began
    QByteArray bytes;  // what the last one carried
};

// Starts a drag of `movie` and answers when it is over (on a real screen,
// after the drop or the cancel; the press that began it has then ended).
// False when the movie could not be flattened: nothing was dragged.
bool DragMovieOut(Movie movie);

const MovieDrag& LastMovieDrag();
