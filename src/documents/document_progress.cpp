#include "documents/document_progress.h"

#include <cstdint>

#include "quicktime/movie/movies.h"

namespace {

MovieProgressProcPtr knownMovieProgress = nullptr;
ICMProgressProcPtr knownImageProgress = nullptr;

}  // namespace

void SetDocumentProgressCallbacks(MovieProgressProcPtr movieProgress,
                                  ICMProgressProcPtr imageProgress) {
    knownMovieProgress = movieProgress;
    knownImageProgress = imageProgress;
}

void InstallProgressCallbacks(WindowRecordHandle record) {
    if (record == nullptr) {
        return;
    }
    const long refCon = static_cast<long>(reinterpret_cast<std::intptr_t>(record));
    if (Movie movie = RecordPointer(record)->movie) {
        SetMovieProgressProc(movie, knownMovieProgress, refCon);
    }
    if (ComponentInstance importer = RecordPointer(record)->imageImporter) {
        const ICMProgressProcRecord progress{knownImageProgress, refCon};
        (void)GraphicsImportSetProgressProc(importer, &progress);
    }
}
