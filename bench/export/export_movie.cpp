// Exports a movie file with one of the engine's export components, at its
// default settings:
//
//   bench_export_movie SUBTYPE IN.mov OUT     (SUBTYPE: MooV, mpg4, VfW, grex)

#include <cstdio>
#include <cstring>
#include <string>

#include "quicktime/components/components.h"
#include "quicktime/export/movie_exporter.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SUBTYPE IN.mov OUT\n", argv[0]);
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
    ComponentInstance exporter = OpenDefaultComponent(MovieExportType, subType);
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
