#include "movie_conversion.h"

#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "clip/clip_frames.h"
#include "clip/clip_movie.h"
#include "clip/clip_reader.h"
#include "clip/work_folder.h"
#include "clip_messages.h"
#include "progress_bar.h"
#include "quicktime/base/file_spec.h"
#include "quicktime/base/four_char_code.h"
#include "quicktime/base/service_status.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"

namespace fs = std::filesystem;

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int) { stopRequested = 1; }

// A work folder of this conversion's own, removed with its frame files
// whatever way the conversion ends.
class PrivateWorkFolder {
  public:
    bool Create(std::string& problem) {
        std::string pattern = (fs::temp_directory_path() / "kvdconvert-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            problem = "cannot make a work folder in " + fs::temp_directory_path().string() + ".";
            return false;
        }
        path_ = pattern + "/";
        return true;
    }
    ~PrivateWorkFolder() {
        if (path_.empty()) return;
        ClearFrameFilesIn(path_);
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

OSErr ShowMovieProgress(Movie, std::int16_t message, std::int16_t, Fixed fraction, long refcon) {
    auto* bar = reinterpret_cast<ProgressBar*>(refcon);
    if (message == 1) bar->Update(static_cast<std::uint32_t>(fraction));
    return StopRequested() ? userCanceledErr : noErr;
}

struct MovieDisposer {
    void operator()(MovieObject* movie) const { DisposeMovie(movie); }
};

// The engine's status in words, for the messages a person reads.
std::string StatusWords(OSErr status) {
    switch (status) {
        case dskFulErr:
            return "the disk is full";
        case ioErr:
            return "a read or write failed";
        case dupFNErr:
            return "the file exists already";
        case fnfErr:
        case dirNFErr:
            return "its folder does not exist";
        case wPrErr:
        case wrPermErr:
        case permErr:
            return "writing there is not permitted";
        case memFullErr:
            return "not enough memory";
        default:
            return "status " + std::to_string(status);
    }
}

bool Refuse(std::string& problem, const std::string& why) {
    problem = why;
    return false;
}

}  // namespace

bool StopRequested() { return stopRequested != 0; }

void WatchForStopRequests() {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    // Past a file-size limit a write then fails, and the conversion says
    // so, instead of the process being killed with its work files left.
    std::signal(SIGXFSZ, SIG_IGN);
}

std::string MoviePathForClip(const std::string& clipPath, const std::string& folder) {
    fs::path clip(clipPath);
    std::string name = clip.filename().string();
    if (name.size() > 4 && (name.ends_with(".kvd") || name.ends_with(".KVD")))
        name.resize(name.size() - 4);
    name += ".mov";
    return ((folder.empty() ? clip.parent_path() : fs::path(folder)) / name).string();
}

bool ConvertClipToMovie(const MovieConversion& job, std::string& announce, std::string& problem) {
    OpenedClip clip;
    if (!OpenClip(job.clipPath, clip, problem)) return false;
    const ClipHeader& header = clip.header;
    const TimeScale fps = ClipMovieTimeScale(header.frameRate);
    if (fps <= 0)
        return Refuse(problem, clip.stream.path() + " cannot be converted: its frame rate (" +
                                   std::to_string(header.frameRate) +
                                   ") is below one frame per second.");

    std::error_code error;
    const std::string moviePath = fs::absolute(job.moviePath, error).lexically_normal().string();
    FileSpec movieSpec;
    if (error || !SetFileSpecPath(movieSpec, moviePath))
        return Refuse(problem, "cannot write " + job.moviePath +
                                   ": movie paths are limited to 255 characters.");
    if (fs::equivalent(clip.stream.path(), moviePath, error))
        return Refuse(problem,
                      moviePath + " is the clip itself; choose another name for the movie.");
    if (!job.replace && fs::exists(moviePath, error))
        return Refuse(problem, moviePath + " exists already; give -f to replace it.");
    ReportShortClip(clip, "converting");

    PrivateWorkFolder work;
    if (!work.Create(problem)) return false;
    {
        ProgressBar bar(stderr, "Writing frames ", clip.framesInFile);
        auto onFrame = [&](std::uint32_t n) {
            bar.Update(n);
            return !StopRequested();
        };
        if (!WriteClipFrames(clip, work.path(), onFrame, problem)) return false;
    }
    clip.stream.Close();

    OSErr status = noErr;
    std::unique_ptr<MovieObject, MovieDisposer> movie;
    {
        ProgressBar bar(stderr, "Importing frames", 0x10000);
        movie.reset(ImportClipFrames(work.path(), header.frameRate, status, ShowMovieProgress,
                                     reinterpret_cast<long>(&bar)));
    }
    if (!movie)
        return Refuse(problem, StopRequested()
                                   ? "The conversion of " + clip.stream.path() + " was stopped."
                                   : "cannot import the frames of " + clip.stream.path() + ": " +
                                         StatusWords(status) + ".");
    {
        ProgressBar bar(stderr, "Writing movie   ", 0x10000);
        SetMovieProgressProc(movie.get(), ShowMovieProgress, reinterpret_cast<long>(&bar));
        std::int32_t createFlags =
            createMovieFileDontCreateMovie | createMovieFileDontCreateResFile;
        if (job.replace) createFlags |= createMovieFileDeleteCurFile;
        Movie flattened = FlattenMovieData(
            movie.get(), flattenAddMovieToDataFork | flattenForceMovieResourceBeforeMovieData,
            &movieSpec, FOUR_CC("TVOD"), 0, createFlags);
        // Read before any other movie call, each of which sets it anew.
        status = GetMoviesError();
        DisposeMovie(flattened);
    }
    if (status != noErr)
        return Refuse(problem, status == userCanceledErr
                                   ? "The conversion of " + clip.stream.path() + " was stopped."
                                   : "cannot write the movie " + moviePath + ": " +
                                         StatusWords(status) + ".");
    announce = clip.stream.path() + " -> " + moviePath + " (" + std::to_string(clip.framesInFile) +
               " frames at " + std::to_string(fps) + " frames per second)";
    return true;
}
