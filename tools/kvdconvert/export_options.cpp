// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "export_options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include <unistd.h>

#include "movie_conversion.h"
#include "movie_placement.h"
#include "progress_bar.h"
#include "quicktime/components/components.h"
#include "quicktime/export/convert_movie_to_file.h"
#include "quicktime/export/image_sequence_exporter.h"
#include "quicktime/export/movie_exporter.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/hint/hint_exporter.h"
#include "quicktime/hint/session_description.h"
#include "quicktime/lifecycle/lifecycle.h"
#include "quicktime/movie/file_placement.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"
#include "run_files.h"
#include "status_words.h"
#include "stop_signals.h"

namespace {

// Writes a clip in a chosen export format or as a movie hinted for streaming, and prints a hinted
// movie's session description. ConvertAndExport takes one of two ways: ExportFromMemory exports
// straight from the clip, or the clip is converted to a temporary movie that ExportConvertedMovie
// reads back. Both end in ExportOpenMovie, which runs the exporter and turns its status into
// words. A format is looked up with at(), which throws for a name not in the table, so
// options.format must be one of its keys. Failure is a false answer with the reason in `problem`.
struct FormatChoice {
    OSType subType;
    const char* extension;
    int imageFormat;  // the image-sequence exporter's format, or -1
};

// The accepted names, the extensions and the exporters all come from this one table, built on
// first use. The three picture formats share an exporter and differ by imageFormat; -1 marks a
// format written as a single file.
const std::map<std::string, FormatChoice>& Formats() {
    static const std::map<std::string, FormatChoice> formats = {
        {"mov", {FOUR_CC("MooV"), ".mov", -1}}, {"mp4", {FOUR_CC("mpg4"), ".mp4", -1}},
        {"avi", {FOUR_CC("VfW "), ".avi", -1}}, {"png", {FOUR_CC("grex"), ".png", 0}},
        {"jpeg", {FOUR_CC("grex"), ".jpg", 1}}, {"bmp", {FOUR_CC("grex"), ".bmp", 2}},
    };
    return formats;
}

bool ParseNumber(const std::string& text, int& value) {
    // Six characters at most, so the number fits an int. Anything left over after the digits is
    // refused, as in "12x", and so are negative numbers, because a negative setting means the
    // option was not given.
    if (text.empty() || text.size() > 6) return false;
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (*end != 0 || n < 0) return false;
    value = int(n);
    return true;
}

// Sets one value of the exporter's settings through its atom container.
bool SetSetting(ComponentInstance exporter, QTAtomType type, int value) {
    // The exporter's present settings are fetched, one value is changed and the whole set is
    // handed back, so the other settings keep their values.
    QTAtomContainer settings = nullptr;
    if (MovieExportGetSettingsAsAtomContainer(exporter, &settings) != noErr) return false;
    QTAtomNode root;
    // From here on the parsed tree is used, and the container is disposed of before the test so
    // that neither outcome leaks it.
    const bool parsed = ParseQTAtomContainerHandle(settings, root) == noErr;
    (void)QTDisposeAtomContainer(settings);
    if (!parsed) return false;
    // The value is stored as four bytes, highest first: 1450 becomes 00 00 05 AA. Only atoms
    // directly under the root are looked at; if none has this type, the settings go back
    // unchanged.
    for (QTAtomNode& child : root.children)
        if (child.type == type)
            child.data = {std::uint8_t(value >> 24), std::uint8_t(value >> 16),
                          std::uint8_t(value >> 8), std::uint8_t(value)};
    QTAtomContainer changed = NewQTAtomContainerFrom(root);
    // A null container counts as a refused setting.
    const bool taken =
        changed && MovieExportSetSettingsFromAtomContainer(exporter, changed) == noErr;
    if (changed) (void)QTDisposeAtomContainer(changed);
    return taken;
}

// Called back by the engine during an export. `refcon` is the address of the ProgressBar in
// ExportOpenMovie, so this must not be called once that bar is gone. The stop is checked on every
// message, not just on those that carry a percentage.
OSErr ShowProgress(Movie, std::int16_t message, std::int16_t, Fixed fraction, long refcon) {
    auto* bar = reinterpret_cast<ProgressBar*>(refcon);
    if (message == movieProgressUpdatePercent) bar->Update(std::uint32_t(fraction));
    // Ctrl+C, SIGTERM or SIGHUP: the engine abandons the export and removes
    // what it wrote.
    return StopRequested() ? OSErr(userCanceledErr) : OSErr(noErr);
}

ComponentInstance OpenExporter(const ExportOptions& options) {
    ComponentDescription looking;
    looking.componentType = MovieExportType;
    looking.componentSubType = Formats().at(options.format).subType;
    // A hinted export keeps the format mov, so its subtype is the same as the plain movie's; the
    // manufacturer is what tells the two exporters apart. The caller closes what it gets, and has
    // to check it for null.
    looking.componentManufacturer = options.hint ? FOUR_CC("hint") : kEngineManufacturer;
    return OpenComponent(FindNextComponent(nullptr, &looking));
}

}  // namespace

// The handlers keep a reference to `options`, which must outlive the table. They check only the
// form of a value: options may come in any order, so ranges and combinations wait for
// ExportOptionsValid, to be called once all words are read.
void AddExportOptions(OptionTable& table, ExportOptions& options) {
    table.push_back({"--format", true,
                     "--format mov|mp4|avi|png|jpeg|bmp  export the movie (mov: the movie itself)",
                     [&options](const std::string& value) {
                         // This test is what keeps the later at() lookups from throwing.
                         if (!Formats().count(value)) return false;
                         options.format = value;
                         return true;
                     }});
    table.push_back({"--hint", false, "--hint  a movie hinted for RTP streaming",
                     [&options](const std::string&) {
                         options.hint = true;
                         return true;
                     }});
    table.push_back(
        {"--quality", true, "--quality N  mp4: 0 best ... 51 (23); avi: 2 best ... 31 (3)",
         [&options](const std::string& value) { return ParseNumber(value, options.quality); }});
    table.push_back(
        {"--packet-size", true, "--packet-size N  with --hint: the largest RTP packet (1450)",
         [&options](const std::string& value) { return ParseNumber(value, options.packetSize); }});
}

bool ExportOptionsValid(const ExportOptions& o, std::string& problem) {
    if (o.hint && o.format != "mov") {
        problem =
            "--hint writes a QuickTime movie: it goes with --format mov, not " + o.format + ".";
        return false;
    }
    // Here and below, a value under 0 means the option was not given.
    if (o.packetSize >= 0 && !o.hint) {
        problem = "--packet-size goes with --hint.";
        return false;
    }
    if (o.packetSize >= 0 &&
        (o.packetSize < kMinimumPacketSize || o.packetSize > kMaximumPacketSize)) {
        problem = "--packet-size " + std::to_string(o.packetSize) + ": must be " +
                  std::to_string(kMinimumPacketSize) + " to " + std::to_string(kMaximumPacketSize) +
                  ".";
        return false;
    }
    // Without --quality nothing is left to check, whatever the format.
    if (o.quality < 0) return true;
    // For every format but mp4 these are AVI's limits; the next test turns the remaining formats
    // away before the limits are used. So 1 passes for mp4 and is refused for avi.
    const int lowest = o.format == "mp4" ? 0 : 2, highest = o.format == "mp4" ? 51 : 31;
    if (o.format != "mp4" && o.format != "avi") {
        problem = "--quality goes with --format mp4 or avi.";
        return false;
    }
    if (o.quality < lowest || o.quality > highest) {
        problem = "--quality " + std::to_string(o.quality) + ": must be " + std::to_string(lowest) +
                  " to " + std::to_string(highest) + " for " + o.format + ".";
        return false;
    }
    return true;
}

bool ExportsBeyondMovie(const ExportOptions& options) {
    return options.hint || options.format != "mov";
}

std::string ExportPathFor(const std::string& moviePath, const ExportOptions& options) {
    std::filesystem::path path(moviePath);
    // The last extension is swapped, not added to: "walk.mov" becomes "walk.png" for png.
    path.replace_extension(Formats().at(options.format).extension);
    return path.string();
}

std::string ExistingExportFile(const std::string& exportPath, const ExportOptions& options,
                               std::uint32_t frames) {
    std::error_code error;
    // A link counts even when its target is gone. A path that cannot be examined because of an
    // error counts as not existing, and the trouble is left to show when the file is written.
    const auto exists = [&error](const std::filesystem::path& p) {
        return std::filesystem::exists(std::filesystem::symlink_status(p, error));
    };
    if (Formats().at(options.format).imageFormat < 0)
        return exists(exportPath) ? exportPath : std::string();
    // Image numbers start at 1, and the first image is looked for even when `frames` is 0. The
    // first name found taken is the one reported.
    for (std::uint32_t n = 1; n <= std::max<std::uint32_t>(frames, 1); ++n)
        if (std::filesystem::path p = NumberedImagePath(exportPath, n); exists(p))
            return p.string();
    return {};
}

namespace {

std::string ExistsProblem(const std::string& path) {
    return path + " exists already; give -f to replace it.";
}

// Whether the hint exporter left every track it was given unhinted: the
// movie it wrote then holds no hint track at all.
bool NothingHinted(Movie movie, const std::vector<std::string>& unhinted) {
    // Worked out from the source movie and the exporter's list rather than by opening the written
    // file: with two video or sound tracks, one entry in the list gives false and two give true. A
    // movie without such tracks gives true. Track indexes start at 1.
    long hintable = 0;
    for (long i = 1; i <= GetMovieTrackCount(movie); ++i) {
        Media media = GetTrackMedia(GetMovieIndTrack(movie, i));
        if (media != nullptr &&
            (GetMediaType(media) == VideoMediaType || GetMediaType(media) == SoundMediaType))
            ++hintable;
    }
    return hintable == 0 || long(unhinted.size()) >= hintable;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += (all.empty() ? "" : "; ") + line;
    return all;
}

}  // namespace

namespace {

// A movie a hint is written to goes under a temporary name first.
std::string WrittenPathFor(const std::string& exportPath, const ExportOptions& options) {
    // The temporary file lies in the export's own folder, so putting it in place later does not
    // move it to another folder.
    const std::filesystem::path folder = std::filesystem::path(exportPath).parent_path();
    return options.hint ? TemporaryMoviePath(folder.string()) : exportPath;
}

// Any path the system takes: a long one is kept as its folder's id and
// its name (the export does not exist yet, so -43 is expected for it).
bool OutputSpecFor(const std::string& written, const std::string& exportPath, FileSpec& out,
                   std::string& problem) {
    const OSErr outSpec = NativePathNameToFSSpec(written.c_str(), &out, 0);
    if (outSpec != noErr && outSpec != fnfErr) {
        // The message names the export, since `written` may be a temporary name the user never
        // gave.
        problem = "cannot write " + exportPath + ": its name is not one a file can have.";
        return false;
    }
    return true;
}

// Exports the open `movie` into `exportPath` (into `written` first, for a
// hint); ExportConvertedMovie's promises.
bool ExportOpenMovie(Movie movie, const std::string& written, const std::string& exportPath,
                     const ExportOptions& options, bool replace, std::string& announce,
                     std::string& problem) {
    FileSpec out;
    if (!OutputSpecFor(written, exportPath, out, problem)) return false;
    const std::filesystem::path folder = std::filesystem::path(exportPath).parent_path();
    const std::uint32_t frames = MovieFrameCount(movie);
    // The frame count is known only now, so this look covers every image of a sequence, where the
    // check in ConvertAndExport covered just the first.
    if (std::string existing = ExistingExportFile(exportPath, options, frames);
        !replace && !existing.empty()) {
        problem = ExistsProblem(existing);
        return false;
    }
    ComponentInstance exporter = OpenExporter(options);
    bool ready = exporter != nullptr;
    const FormatChoice& format = Formats().at(options.format);
    // Each setting is tried only if all before it were taken. A missing exporter and a refused
    // setting both leave `ready` false and are reported as cantFindHandler.
    if (ready && format.imageFormat >= 0)
        ready = SetSetting(exporter, FOUR_CC("fmt "), format.imageFormat);
    if (ready && options.quality >= 0)
        ready = SetSetting(exporter, FOUR_CC("qual"), options.quality);
    if (ready && options.packetSize >= 0)
        ready = SetSetting(exporter, FOUR_CC("pkts"), options.packetSize);
    OSErr status = ready ? noErr : OSErr(cantFindHandler);
    if (ready) {
        // 0x10000 is 1.0 as a Fixed number, the scale of the fractions ShowProgress passes on.
        ProgressBar bar(stderr, options.hint ? "Hinting movie   " : "Exporting movie ", frames,
                        0x10000);
        SetMovieProgressProc(movie, ShowProgress, reinterpret_cast<long>(&bar));
        // A hinted movie is written under its temporary name, so replacing there is allowed even
        // without -f; whether the real name may be replaced is settled by PlaceFile further down.
        const long flags = movieToFileOnlyExport |
                           (replace || options.hint ? createMovieFileDeleteCurFileFlag : 0);
        status = ConvertMovieToFile(movie, nullptr, &out, format.subType, FOUR_CC("TVOD"), -1,
                                    nullptr, flags, exporter);
        // The movie outlives the bar, so the callback is taken off before the bar goes out of
        // scope.
        SetMovieProgressProc(movie, nullptr, 0);
        bar.Finish();
    }
    std::vector<std::string> unhinted;
    // The list belongs to the exporter's implementation, so it is copied before the component is
    // closed. Exporters of other kinds leave it empty.
    if (HintExporter* hint = exporter ? ComponentImplementationOf<HintExporter>(exporter) : nullptr)
        unhinted = hint->unhintedTracks();
    const bool nothingHinted = options.hint && status == noErr && NothingHinted(movie, unhinted);
    if (exporter) (void)CloseComponent(exporter);
    // The hinted movie's temporary file goes whatever happens below, unless
    // it is placed.
    struct RemoveUnplaced {
        std::string path;
        ~RemoveUnplaced() {
            // An empty path means there is nothing to remove: the export was not a hinted one, or
            // its file has been placed.
            if (!path.empty()) (void)::unlink(path.c_str());
        }
    } hinted{options.hint ? written : std::string()};
    // Checked first, because a stop may also surface as some other error. An export that ended
    // with noErr is kept even if a stop was asked for in the meantime.
    if (status == userCanceledErr || (status != noErr && StopRequested())) {
        problem = "The export to " + exportPath + " was stopped.";
        return false;
    }
    if (status == dupFNErr) {
        // A file can have appeared since the check above, so the names are looked through again to
        // say which one is in the way; if it is gone by now, the export's own name is used.
        const std::string existing = ExistingExportFile(exportPath, options, frames);
        problem = ExistsProblem(existing.empty() ? exportPath : existing);
        return false;
    }
    // The hint exporter refuses a movie none of whose tracks it can hint,
    // and names each track's reason.
    if (options.hint && status != noErr && !unhinted.empty()) {
        problem = "cannot hint " + exportPath + ": " + Joined(unhinted) + ".";
        return false;
    }
    if (status != noErr) {
        problem = "cannot write " + exportPath + ": " + StatusWords(status) + ".";
        return false;
    }
    // The exporter reported success but added no hint track. Returning here lets `hinted` remove
    // the temporary movie, so nothing appears under the export's name.
    if (nothingHinted) {
        problem = "cannot hint " + exportPath + ": " +
                  (unhinted.empty() ? std::string("the movie has no video or sound track")
                                    : Joined(unhinted)) +
                  ".";
        return false;
    }
    if (options.hint) {
        // PlaceFile answers 0 or an error number; EEXIST gets the same words as the earlier
        // checks.
        if (const int error = PlaceFile(written, exportPath, replace); error != 0) {
            problem = error == EEXIST
                          ? ExistsProblem(exportPath)
                          : "cannot write " + exportPath + ": " + FileErrorWords(error) + ".";
            return false;
        }
        // The file now has its final name, so the clean-up must no longer touch the temporary one.
        hinted.path.clear();
        SyncFolder(folder);
    }
    announce = "  " + std::string(options.hint ? "hinted" : "exported") + " -> " +
               (format.imageFormat >= 0 ? "numbered images beside " : "") + exportPath;
    // Tracks left unhinted beside hinted ones are said, as warnings.
    for (const std::string& track : unhinted)
        std::fprintf(stderr, "kvdconvert: %s: not hinted: %s\n", exportPath.c_str(), track.c_str());
    return true;
}

}  // namespace

bool ExportConvertedMovie(const std::string& moviePath, const std::string& exportPath,
                          const ExportOptions& options, bool replace, std::string& announce,
                          std::string& problem) {
    FileSpec in, out;
    std::int16_t ref = 0;
    Movie movie = nullptr;
    const std::string written = WrittenPathFor(exportPath, options);
    // Just an early check, made before the movie is opened; ExportOpenMovie makes the
    // specification it writes to itself.
    if (!OutputSpecFor(written, exportPath, out, problem)) return false;
    if (NativePathNameToFSSpec(moviePath.c_str(), &in, 0) != noErr ||
        OpenMovieFile(&in, &ref, fsRdPerm) != noErr ||
        NewMovieFromFile(&movie, ref, nullptr, nullptr, newMovieActive, nullptr) != noErr) {
        problem = "cannot write " + exportPath + ": the converted movie cannot be read back.";
        return false;
    }
    const bool done =
        ExportOpenMovie(movie, written, exportPath, options, replace, announce, problem);
    // The movie goes before the file it was read from is closed.
    DisposeMovie(movie);
    (void)CloseMovieFile(ref);
    return done;
}

namespace {

// Whether the export is made straight from the clip's movie in memory.
// MPEG-4 and hinted movies keep the converted movie's file as a step of
// its own, as do exports of the movie built from frame bitmaps.
bool ExportsFromMemory(const MovieConversion& job, const ExportOptions& options) {
    // That leaves png, jpeg, bmp and avi for the direct way.
    return !job.viaBitmaps && !options.hint &&
           (Formats().at(options.format).imageFormat >= 0 || options.format == "avi");
}

bool ExportFromMemory(const MovieConversion& job, const ExportOptions& options,
                      std::string& announce, std::string& problem) {
    // In an export job, moviePath holds the name of the export, not that of a movie.
    const std::string& exportPath = job.moviePath;
    ClipMovieInMemory clip;
    // `clip` keeps the movie; ExportOpenMovie only borrows it, so `clip` has to stay until the
    // export is over.
    if (!MakeClipMovieInMemory(job.clipPath, exportPath, clip, problem)) return false;
    std::error_code error;
    // The files themselves are compared, so another spelling of the name or a link to the clip is
    // caught as well. Without this, -f could write over the clip while it is being read. If the
    // export does not exist yet, the answer is false and the work goes on.
    if (std::filesystem::equivalent(clip.clipPath, exportPath, error)) {
        problem = exportPath + " is the clip itself; choose another name for the export.";
        return false;
    }
    std::string exported;
    // The same path is given twice because hinted exports never come this way, so no temporary
    // name is needed.
    if (!ExportOpenMovie(clip.movie.get(), exportPath, exportPath, options, job.replace, exported,
                         problem)) {
        // A clip that could not be read says so, as its conversion would.
        if (std::string why = clip.ReadProblem(); !why.empty() && !StopRequested()) problem = why;
        return false;
    }
    announce = job.clipPath + " -> " + exportPath + "\n" + exported;
    return true;
}

}  // namespace

bool ConvertAndExport(const MovieConversion& job, const ExportOptions& options,
                      std::string& announce, std::string& problem) {
    const std::string& exportPath = job.moviePath;
    // Refused before any work when the export (or its first image) exists.
    if (std::string existing = ExistingExportFile(exportPath, options, 1);
        !job.replace && !existing.empty()) {
        problem = ExistsProblem(existing);
        return false;
    }
    if (ExportsFromMemory(job, options)) return ExportFromMemory(job, options, announce, problem);
    // Otherwise the converted movie goes to a temporary file beside the
    // export, named after this process (so that a later run removes it
    // should this one be killed) and short whatever the export's name, and
    // is removed once the export has read it.
    const std::filesystem::path temp =
        TemporaryMoviePath(std::filesystem::path(exportPath).parent_path().string());
    // A copy of the job, aimed at the temporary file. Its `replace` concerns that file alone; the
    // user's own choice still reaches the export through job.replace.
    MovieConversion convert = job;
    convert.moviePath = temp.string();
    convert.replace = true;
    bool done = ConvertClipToMovie(convert, announce, problem);
    // The conversion's messages name the file the user asked for, not the
    // hidden step.
    for (std::size_t at = problem.find(temp.string()); at != std::string::npos;
         at = problem.find(temp.string(), at + exportPath.size()))
        problem.replace(at, temp.string().size(), exportPath);
    std::string exported;
    // A stop can arrive after the conversion has finished; it is noticed here so that the export
    // is not begun.
    if (done && StopRequested()) {
        problem = "The conversion of " + job.clipPath + " was stopped.";
        done = false;
    }
    if (done)
        done = ExportConvertedMovie(temp.string(), exportPath, options, job.replace, exported,
                                    problem);
    std::error_code ignored;
    // Removed after success and failure alike. The error is ignored, since a failed conversion may
    // have left no file.
    std::filesystem::remove(temp, ignored);
    // Written over whatever the conversion announced, so that the user reads of the clip and the
    // export and not of the step between.
    if (done) announce = job.clipPath + " -> " + exportPath + "\n" + exported;
    return done;
}

int PrintSessionDescription(const std::string& moviePath) {
    // The engine is started here and shut down again below, so every path after this point has to
    // reach ExitMovies and TerminateQTML; that is why the steps below set `problem` instead of
    // returning.
    if (InitializeQTML(0) != noErr || EnterMovies() != noErr) {
        std::fprintf(stderr, "kvdconvert: the movie engine cannot start.\n");
        return 1;
    }
    FileSpec spec;
    std::int16_t ref = 0;
    Movie movie = nullptr;
    std::string sdp, problem;
    std::error_code error;
    // Missing files and folders are told apart first, to give plainer words than an engine status.
    // Each later step runs only if the one before it succeeded, so `movie` stays null when the
    // file could not be opened.
    const auto kind = std::filesystem::status(moviePath, error).type();
    if (kind == std::filesystem::file_type::not_found)
        problem = moviePath + ": no such file.";
    else if (kind == std::filesystem::file_type::directory)
        problem = moviePath + " is a folder, not a movie.";
    else if (!SetFileSpecPath(spec, moviePath))
        problem = "cannot read " + moviePath + ": its name is not one a file can have.";
    else if (OSErr status = OpenMovieFile(&spec, &ref, fsRdPerm); status != noErr)
        problem = "cannot read " + moviePath + ": " + StatusWords(status) + ".";
    else if (status = NewMovieFromFile(&movie, ref, nullptr, nullptr, newMovieActive, nullptr);
             status != noErr)
        problem = moviePath + " is not a movie that can be read: " + StatusWords(status) + ".";
    if (movie != nullptr) {
        bool hinted = false;
        for (long i = 1; i <= GetMovieTrackCount(movie); ++i)
            if (Media media = GetTrackMedia(GetMovieIndTrack(movie, i));
                media != nullptr && GetMediaType(media) == HintMediaType)
                hinted = true;
        // A session of the movie's lines alone would describe no stream.
        if (hinted) sdp = SessionDescriptionOf(*movie);
        // In a session description each stream begins with a line starting "m=". The newline is
        // part of the search so that the same letters inside another line do not count.
        if (!hinted)
            problem = moviePath + " has no hint track, so no session description (kvdconvert " +
                      "--hint writes a hinted movie).";
        else if (sdp.find("\nm=") == std::string::npos)
            problem = moviePath + " holds no session description in its hint tracks.";
        // As in ExportConvertedMovie, the movie is disposed of before its file is closed.
        DisposeMovie(movie);
    }
    // `ref` is still 0 when no file was opened.
    if (ref != 0) (void)CloseMovieFile(ref);
    ExitMovies();
    TerminateQTML();
    // Problems go to standard error and leave standard output empty, so what is printed there is
    // the description and nothing else, without a newline added.
    if (!problem.empty()) {
        std::fprintf(stderr, "kvdconvert: %s\n", problem.c_str());
        return 1;
    }
    std::fputs(sdp.c_str(), stdout);
    return 0;
}
