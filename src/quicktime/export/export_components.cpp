#include "quicktime/export/export_components.h"

#include "quicktime/export/quicktime_movie_exporter.h"

void RegisterMovieExporters() {
    RegisterQuickTimeMovieExporter();
}
