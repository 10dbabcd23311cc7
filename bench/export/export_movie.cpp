// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Exports a movie file with one of the engine's export components, at its
// default settings, or flattens it as Save As does:
//
//   bench_export_movie KIND IN.mov OUT
//
// KIND: MooV, mpg4, VfW, grex (the exporter of that subtype), hint (the
// hint exporter) or flatten.

#include <cstdio>
#include <cstring>
#include <string>

#include "quicktime/components/components.h"
#include "quicktime/export/movie_exporter.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s KIND IN.mov OUT\n", argv[0]);
        return 2;
    }
    std::string code = argv[1];
    code.resize(4, ' ');
    OSType subType = 0;
    for (char c : code) subType = subType << 8 | static_cast<unsigned char>(c);
    FileSpec in, out;
    if (!SetFileSpecPath(in, argv[2]) || !SetFileSpecPath(out, argv[3])) return 2;
    std::int16_t ref = 0;
    Movie movie = nullptr;
    if (OpenMovieFile(&in, &ref, fsRdPerm) != noErr ||
        NewMovieFromFile(&movie, ref, nullptr, nullptr, newMovieActive, nullptr) != noErr) {
        std::fprintf(stderr, "cannot open %s\n", argv[2]);
        return 1;
    }
    if (code == "flat") {
        (void)FlattenMovieData(
            movie, flattenAddMovieToDataFork | flattenForceMovieResourceBeforeMovieData, &out,
            FOUR_CC("TVOD"), -1, createMovieFileDeleteCurFile | createMovieFileDontCreateMovie);
        const OSErr err = GetMoviesError();
        DisposeMovie(movie);
        (void)CloseMovieFile(ref);
        return err == noErr ? 0 : 1;
    }
    ComponentDescription looking;
    looking.componentType = MovieExportType;
    looking.componentSubType = code == "hint" ? FOUR_CC("MooV") : subType;
    if (code == "hint") looking.componentManufacturer = FOUR_CC("hint");
    ComponentInstance exporter = OpenComponent(FindNextComponent(nullptr, &looking));
    if (!exporter) {
        std::fprintf(stderr, "no exporter %s\n", code.c_str());
        return 1;
    }
    const OSErr err = MovieExportToFile(exporter, &out, movie, nullptr, 0, 0);
    (void)CloseComponent(exporter);
    DisposeMovie(movie);
    (void)CloseMovieFile(ref);
    if (err != noErr) std::fprintf(stderr, "export failed: %d\n", err);
    return err == noErr ? 0 : 1;
}
