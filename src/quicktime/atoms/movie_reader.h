// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quicktime/movie/data_source.h"
#include "quicktime/movie/movie_model.h"

// Where and why a file was refused, for messages and tests.
struct MovieReadReport {
    std::uint64_t offset = 0;
    std::string what;
    FourCharCode brand = 0;  // the 'ftyp' major brand, 0 without one
    // What was read past: atoms of a fixed layout that hold more bytes than
    // their fields ("'mvhd' at 40 (+4 bytes past its fields)"), versions
    // read as version 0, and damaged parts left out ("'trak' at 120 left
    // out: stsz count beyond its atom at 900").
    std::vector<std::string> notes;
};

// The largest movie atom read into memory: a movie atom of a real file is
// a few megabytes even for hours of video.
inline constexpr std::uint64_t kMaxMovieAtomSize = 512ull << 20;

// Reads the first movie atom of a QuickTime or MPEG-4 file in `source` and
// builds the movie: tracks, media, sample tables (samples refer to `source`
// for data in the same file), edit lists, user data, unknown atoms kept.
// Damage confined to a part is read past, as other readers read it, and
// noted: a track that cannot be read is left out beside those that can; a
// child atom claiming more than its parent holds runs to the parent's end
// (media or sample tables a damaged size put inside the edits or the data
// information are read where they belong), and a header that cannot be
// framed ends its parent's list; a damaged edit
// list leaves its track playing its whole media; damaged user data or
// track references keep the items before the damage; damaged data
// references take the samples as in this file; with one sample description
// a sample-to-chunk entry naming another means that one; sample sizes past
// the last chunk are left out; a damaged fragment
// keeps the samples before the damage; a movie atom cut off at the end of
// the file is read as far as it goes, and fragments and media data that a
// damaged size put inside it are read as at the top level. -2048 without a movie atom; -2010 for a
// malformed one, or one whose every track is damaged (report says where);
// -108 for a movie atom beyond kMaxMovieAtomSize; read errors pass through.
// Nothing is allocated beyond what the file's bytes can hold.
[[nodiscard]] OSErr ReadMovie(const DataSourceRef& source, std::unique_ptr<MovieObject>& movie,
                              MovieReadReport* report = nullptr);
