// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "export_options.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include <unistd.h>

#include "movie_conversion.h"
#include "progress_bar.h"
#include "quicktime/components/components.h"
#include "quicktime/export/convert_movie_to_file.h"
#include "quicktime/export/movie_exporter.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/hint/hint_exporter.h"
#include "quicktime/hint/session_description.h"
#include "quicktime/lifecycle/lifecycle.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"
#include "run_files.h"
#include "stop_signals.h"

namespace {

struct FormatChoice {
    OSType subType;
    const char* extension;
    int imageFormat;  // the image-sequence exporter's format, or -1
};

const std::map<std::string, FormatChoice>& Formats() {
    static const std::map<std::string, FormatChoice> formats = {
        {"mov", {FOUR_CC("MooV"), ".mov", -1}}, {"mp4", {FOUR_CC("mpg4"), ".mp4", -1}},
        {"avi", {FOUR_CC("VfW "), ".avi", -1}}, {"png", {FOUR_CC("grex"), ".png", 0}},
        {"jpeg", {FOUR_CC("grex"), ".jpg", 1}}, {"bmp", {FOUR_CC("grex"), ".bmp", 2}},
    };
    return formats;
}

bool ParseNumber(const std::string& text, int& value) {
    if (text.empty() || text.size() > 6) return false;
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (*end != 0 || n < 0) return false;
    value = int(n);
    return true;
}

// Sets one value of the exporter's settings through its atom container.
bool SetSetting(ComponentInstance exporter, QTAtomType type, int value) {
    QTAtomContainer settings = nullptr;
    if (MovieExportGetSettingsAsAtomContainer(exporter, &settings) != noErr) return false;
    QTAtomNode root;
    const bool parsed = ParseQTAtomContainerHandle(settings, root) == noErr;
    (void)QTDisposeAtomContainer(settings);
    if (!parsed) return false;
    for (QTAtomNode& child : root.children)
        if (child.type == type)
            child.data = {std::uint8_t(value >> 24), std::uint8_t(value >> 16),
                          std::uint8_t(value >> 8), std::uint8_t(value)};
    QTAtomContainer changed = NewQTAtomContainerFrom(root);
    const bool taken =
        changed && MovieExportSetSettingsFromAtomContainer(exporter, changed) == noErr;
    if (changed) (void)QTDisposeAtomContainer(changed);
    return taken;
}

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
    looking.componentManufacturer = options.hint ? FOUR_CC("hint") : kEngineManufacturer;
    return OpenComponent(FindNextComponent(nullptr, &looking));
}

}  // namespace

void AddExportOptions(OptionTable& table, ExportOptions& options) {
    table.push_back({"--format", true,
                     "--format mov|mp4|avi|png|jpeg|bmp  export the movie (mov: the movie itself)",
                     [&options](const std::string& value) {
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
    if (o.quality < 0) return true;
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
    path.replace_extension(Formats().at(options.format).extension);
    return path.string();
}

bool ExportConvertedMovie(const std::string& moviePath, const std::string& exportPath,
                          const ExportOptions& options, bool replace, std::string& announce,
                          std::string& problem) {
    FileSpec in, out;
    std::int16_t ref = 0;
    Movie movie = nullptr;
    // Any path the system takes: a long one is kept as its folder's id and
    // its name (the export does not exist yet, so -43 is expected for it).
    const OSErr outSpec = NativePathNameToFSSpec(exportPath.c_str(), &out, 0);
    if (outSpec != noErr && outSpec != fnfErr) {
        problem = "cannot write " + exportPath + ": its name is not one a file can have.";
        return false;
    }
    if (NativePathNameToFSSpec(moviePath.c_str(), &in, 0) != noErr ||
        OpenMovieFile(&in, &ref, fsRdPerm) != noErr ||
        NewMovieFromFile(&movie, ref, nullptr, nullptr, newMovieActive, nullptr) != noErr) {
        problem = "cannot read the converted movie " + moviePath + ".";
        return false;
    }
    ComponentInstance exporter = OpenExporter(options);
    bool ready = exporter != nullptr;
    const FormatChoice& format = Formats().at(options.format);
    if (ready && format.imageFormat >= 0)
        ready = SetSetting(exporter, FOUR_CC("fmt "), format.imageFormat);
    if (ready && options.quality >= 0)
        ready = SetSetting(exporter, FOUR_CC("qual"), options.quality);
    if (ready && options.packetSize >= 0)
        ready = SetSetting(exporter, FOUR_CC("pkts"), options.packetSize);
    OSErr status = ready ? noErr : OSErr(cantFindHandler);
    if (ready) {
        ProgressBar bar(stderr, options.hint ? "Hinting movie   " : "Exporting movie ",
                        MovieFrameCount(movie), 0x10000);
        SetMovieProgressProc(movie, ShowProgress, reinterpret_cast<long>(&bar));
        status = ConvertMovieToFile(
            movie, nullptr, &out, format.subType, FOUR_CC("TVOD"), -1, nullptr,
            movieToFileOnlyExport | (replace ? createMovieFileDeleteCurFileFlag : 0), exporter);
        bar.Finish();
    }
    std::vector<std::string> unhinted;
    if (HintExporter* hint = exporter ? ComponentImplementationOf<HintExporter>(exporter) : nullptr)
        unhinted = hint->unhintedTracks();
    if (exporter) (void)CloseComponent(exporter);
    DisposeMovie(movie);
    (void)CloseMovieFile(ref);
    if (status == userCanceledErr || (status != noErr && StopRequested())) {
        problem = "The export to " + exportPath + " was stopped.";
        return false;
    }
    if (status != noErr) {
        problem = status == dupFNErr
                      ? exportPath + " exists already (-f replaces it)."
                      : "cannot write " + exportPath + " (status " + std::to_string(status) + ").";
        return false;
    }
    announce = "  " + std::string(options.hint ? "hinted" : "exported") + " -> " +
               (format.imageFormat >= 0 ? "numbered images beside " : "") + exportPath;
    for (const std::string& track : unhinted) announce += "\n  not hinted: " + track;
    return true;
}

bool ConvertAndExport(const MovieConversion& job, const ExportOptions& options,
                      std::string& announce, std::string& problem) {
    const std::string& exportPath = job.moviePath;
    // The converted movie goes to a temporary file beside the export, named
    // after this process (so that a later run removes it should this one
    // be killed) and short whatever the export's name, and is removed once
    // the export has read it.
    const std::filesystem::path temp =
        TemporaryMoviePath(std::filesystem::path(exportPath).parent_path().string());
    MovieConversion convert = job;
    convert.moviePath = temp.string();
    convert.replace = true;
    bool done = ConvertClipToMovie(convert, announce, problem);
    std::string exported;
    if (done && StopRequested()) {
        problem = "The conversion of " + job.clipPath + " was stopped.";
        done = false;
    }
    if (done)
        done = ExportConvertedMovie(temp.string(), exportPath, options, job.replace, exported,
                                    problem);
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    if (done) announce = job.clipPath + " -> " + exportPath + "\n" + exported;
    return done;
}

int PrintSessionDescription(const std::string& moviePath) {
    if (InitializeQTML(0) != noErr || EnterMovies() != noErr) {
        std::fprintf(stderr, "kvdconvert: the movie engine cannot start.\n");
        return 1;
    }
    FileSpec spec;
    std::int16_t ref = 0;
    Movie movie = nullptr;
    std::string sdp;
    if (SetFileSpecPath(spec, moviePath) && OpenMovieFile(&spec, &ref, fsRdPerm) == noErr &&
        NewMovieFromFile(&movie, ref, nullptr, nullptr, newMovieActive, nullptr) == noErr) {
        sdp = SessionDescriptionOf(*movie);
        DisposeMovie(movie);
        (void)CloseMovieFile(ref);
    }
    ExitMovies();
    TerminateQTML();
    if (sdp.empty()) {
        std::fprintf(stderr, "kvdconvert: %s holds no session description (is it hinted?).\n",
                     moviePath.c_str());
        return 1;
    }
    std::fputs(sdp.c_str(), stdout);
    return 0;
}
