// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/convert_movie_to_file.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "quicktime/export/movie_exporter.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"
#include "win/desktop.h"

namespace {

// An export component instance opened for the dialog, closed when it goes.
struct OpenExporter {
    ComponentInstance instance = nullptr;
    // Points into what `instance` opened and isn't deleted here, so it must not be used once the
    // instance is closed.
    MovieExporter* exporter = nullptr;
    ~OpenExporter() {
        // Null when OpenComponent gave nothing, so there is nothing to close. A destructor can't
        // return an error, so the result is dropped.
        if (instance) (void)CloseComponent(instance);
    }
};

// Every registered component that exports files, opened, in registry order.
std::vector<std::unique_ptr<OpenExporter>> OpenEveryExporter() {
    // Held by pointer because the destructor closes the instance: a copied entry would close it
    // twice.
    std::vector<std::unique_ptr<OpenExporter>> all;
    ComponentDescription looking;
    looking.componentType = MovieExportType;
    looking.componentFlags = canMovieExportFiles;
    // The mask limits the comparison to this one flag; a component's other flags don't matter.
    looking.componentFlagsMask = canMovieExportFiles;
    for (Component c = FindNextComponent(nullptr, &looking); c;
         c = FindNextComponent(c, &looking)) {
        auto open = std::make_unique<OpenExporter>();
        open->instance = OpenComponent(c);
        open->exporter = ComponentImplementationOf<MovieExporter>(open->instance);
        // An instance with no MovieExporter behind it isn't kept: `open` goes at the end of this
        // pass and closes it.
        if (open->exporter) all.push_back(std::move(open));
    }
    return all;
}

bool HasSettingsDialog(ComponentInstance instance) {
    ComponentDescription description;
    // A component whose description can't be read counts as having no dialog.
    return GetComponentInfo(instance, &description, nullptr, nullptr, nullptr) == noErr &&
           (description.componentFlags & hasMovieExportUserInterface);
}

// A plain self-contained, fast-start movie, as Save As writes it.
OSErr FlattenInto(Movie movie, const std::filesystem::path& path, bool replace) {
    FileSpec spec;
    if (!SetFileSpecPath(spec, path.string())) return paramErr;
    (void)FlattenMovieData(
        movie, flattenAddMovieToDataFork | flattenForceMovieResourceBeforeMovieData, &spec, 0, -1,
        (replace ? createMovieFileDeleteCurFile : 0) | createMovieFileDontCreateMovie);
    // The flatten call's own result is discarded above; its failure is picked up here.
    return GetMoviesError();
}

std::string WithExtension(const std::string& path, const std::string& extension) {
    std::filesystem::path p(path);
    if (extension.empty()) return path;
    // A name that is an extension only (".mov") is replaced whole, not
    // given a second one.
    const std::string name = p.filename().string();
    // std::filesystem sees ".mov" as a stem without an extension, so replace_extension(".avi")
    // would give ".mov.avi". Here "dir/.mov" becomes "dir/.avi", while ".a.mov" has a second dot
    // and takes the ordinary route to ".a.avi".
    if (!name.empty() && name[0] == '.' && name.find('.', 1) == std::string::npos) {
        return (p.parent_path() / extension).string();
    }
    p.replace_extension(extension);
    return p.string();
}

}  // namespace

OSErr ConvertMovieToFile(Movie movie, Track onlyTrack, FileSpec* outputFile, OSType fileType,
                         OSType, std::int16_t, std::int16_t* resId, std::int32_t flags,
                         ComponentInstance userComp) {
    if (!movie) return paramErr;
    if (onlyTrack && onlyTrack->movie != movie) return paramErr;
    const bool replace = (flags & createMovieFileDeleteCurFileFlag) != 0;
    const std::string given = outputFile ? FileSpecPath(*outputFile) : std::string();
    // Set before the export is tried, so the caller sees this value even if a later step fails.
    if (resId) *resId = movieInDataForkResID;

    // The caller's instance decides the format: `fileType` and the dialog flag are ignored, and
    // the instance is left open for the caller.
    if (userComp) {
        MovieExporter* exporter = ComponentImplementationOf<MovieExporter>(userComp);
        if (!exporter) return invalidComponentID;
        if (given.empty()) return paramErr;
        return RunExport(*exporter, movie, onlyTrack, given, replace);
    }

    // These stay open until the function returns, because the Options callback and the final
    // export both index this list.
    std::vector<std::unique_ptr<OpenExporter>> exporters = OpenEveryExporter();
    const OSType wanted = fileType ? fileType : FOUR_CC("MooV");
    if (!(flags & showUserSettingsDialog)) {
        if (given.empty()) return paramErr;
        for (const auto& open : exporters) {
            // The first match in registry order wins. Exporters by 'hint' are passed over here but
            // still appear in the dialog's list.
            if (open->exporter->subType() == wanted &&
                open->exporter->manufacturer() != FOUR_CC("hint"))
                return RunExport(*open->exporter, movie, onlyTrack, given, replace);
        }
        if (wanted == FOUR_CC("MooV")) return FlattenInto(movie, given, replace);
        return cantFindHandler;
    }

    Prompter* prompter = CurrentPrompter();
    if (!prompter) return userCanceledErr;
    // The plain movie, when offered, is the entry before the exporters.
    const int firstExporter = (flags & movieToFileOnlyExport) ? 0 : 1;
    ExportQuestion question;
    // This entry shifts the exporters by one: with it, format 2 is exporters[1]; without it,
    // format 2 is exporters[2].
    if (firstExporter) question.formats.push_back({"Movie", FOUR_CC("MooV"), ".mov", false});
    for (const auto& open : exporters) {
        question.formats.push_back({open->exporter->FormatName(), open->exporter->subType(),
                                    open->exporter->Extension(),
                                    HasSettingsDialog(open->instance)});
    }
    // Only possible when the plain movie is left out and no exporter was found.
    if (question.formats.empty()) return cantFindHandler;
    for (std::size_t i = 0; i < question.formats.size(); ++i) {
        if (question.formats[i].fileType == wanted) {
            question.proposedFormat = static_cast<int>(i);
            break;
        }
    }
    const std::string proposed =
        (flags & movieFileSpecValid) && !given.empty() ? given : "untitled";
    question.proposedPath =
        WithExtension(proposed, question.formats[question.proposedFormat].extension);
    // Captures locals by reference, so it may be called only while this function is running. The
    // plain movie gives e = -1 and has no options.
    question.showOptions = [&](int index) {
        const int e = index - firstExporter;
        if (e < 0 || e >= int(exporters.size()) || !HasSettingsDialog(exporters[e]->instance))
            return false;
        // Works on the same exporter object that RunExport is given below.
        return AskExporterSettings(*exporters[e]->exporter);
    };
    ExportReply reply = prompter->AskExport(question);
    if (!reply.chosen || reply.path.empty()) return userCanceledErr;
    // The answer is used as an index below, so it is checked against the list that was offered.
    if (reply.format < 0 || reply.format >= int(question.formats.size())) return paramErr;
    // Tells the caller which path was picked, even if the export then fails. The export itself
    // uses reply.path, so a failure to store it is ignored.
    if (outputFile) (void)SetFileSpecPath(*outputFile, reply.path);
    if (reply.format < firstExporter) return FlattenInto(movie, reply.path, replace);
    return RunExport(*exporters[reply.format - firstExporter]->exporter, movie, onlyTrack,
                     reply.path, replace);
}
