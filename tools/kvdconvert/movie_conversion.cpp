// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie_conversion.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include "clip/clip_frame_source.h"
#include "clip/clip_frames.h"
#include "clip/clip_movie.h"
#include "clip/clip_reader.h"
#include "clip/work_folder.h"
#include "clip_messages.h"
#include "movie_placement.h"
#include "progress_bar.h"
#include "quicktime/atoms/movie_file_writer.h"
#include "quicktime/base/service_status.h"
#include "quicktime/movie/data_source.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movie_progress.h"
#include "quicktime/movie/movies.h"
#include "run_files.h"
#include "status_words.h"
#include "stop_signals.h"

namespace fs = std::filesystem;

namespace {

// A work folder of this conversion's own, removed with its frame files
// whatever way the conversion ends.
class PrivateWorkFolder {
  public:
    // Leftovers of dead runs go first. mkdtemp then writes the real name over the six X characters
    // in pattern's own buffer, so pattern names the new folder afterwards. path_ is set only on
    // success, which leaves Remove nothing to do after a failure.
    bool Create(std::string& problem) {
        const std::string parent = TemporaryFolder();
        RemoveDeadRunsWorkFolders(parent);
        std::string pattern = (fs::path(parent) / (WorkFolderPrefix() + "XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            problem = "cannot make a work folder in " + parent + ": " + FileErrorWords(errno) + ".";
            return false;
        }
        path_ = pattern + "/";
        return true;
    }
    ~PrivateWorkFolder() { Remove(); }
    // An empty path_ means there is nothing to remove, so the destructor's call after an earlier
    // Remove has no effect. The frame files go first because rmdir takes only an empty folder.
    void Remove() {
        if (path_.empty()) return;
        ClearFrameFilesIn(path_);
        ::rmdir(path_.c_str());
        path_.clear();
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The movie engine's progress procedure while a movie is built or written
// (the engine itself starts the file's write-back as it grows).
OSErr ShowMovieProgress(Movie, std::int16_t message, std::int16_t, Fixed fraction, long refcon) {
    // Only percent messages move the bar. The refcon is the bar's address, so the bar must live as
    // long as the procedure is in use.
    if (message == movieProgressUpdatePercent)
        reinterpret_cast<ProgressBar*>(refcon)->Update(static_cast<std::uint32_t>(fraction));
    // Every call, whatever its message, is a point where a stop can take effect.
    // ConvertClipToMovie knows userCanceledErr as a stop, not as a failed write.
    return StopRequested() ? userCanceledErr : noErr;
}

using MovieHolder = std::unique_ptr<MovieObject, MovieDisposer>;

// Returns false so that a caller can give the reason and fail in one statement. `why` may be built
// from the old `problem`, since that string is complete before the assignment.
bool Refuse(std::string& problem, const std::string& why) {
    problem = why;
    return false;
}

std::uint32_t MovieFileNow() {
    // The engine's clock when a test set one, else the system's.
    MovieFileClock clock = SetMovieFileClock({});
    // The clock can only be read by swapping in another, so the one just taken out is put back at
    // once.
    SetMovieFileClock(clock);
    if (clock) return clock();
    // Movie files count seconds from 1904, the system from 1970. The 66 years between hold 17 leap
    // days: 66 * 365 + 17 = 24107 days, times 86400 is 2082844800.
    constexpr std::uint64_t k1904To1970 = 2082844800u;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::time(nullptr)) + k1904To1970);
}

// The movie straight from the clip's frames.
MovieHolder BuildDirect(OpenedClip& clip, std::shared_ptr<ClipFrameSource>& frames,
                        std::string& problem) {
    // Copied before the stream is moved into the frame source, because the message below still
    // needs it.
    const std::string clipPath = clip.stream.path();
    // Filled through the reference so that the caller keeps a share of the source and can later
    // ask it why a frame could not be read.
    frames =
        std::make_shared<ClipFrameSource>(std::move(clip.stream), clip.header, clip.framesInFile);
    OSErr status = noErr;
    MovieHolder movie(BuildClipMovieFromFrames(frames, clip.header, clip.framesInFile, status));
    if (!movie)
        problem = "cannot build the movie of " + clipPath + ": " + StatusWords(status) + ".";
    return movie;
}

// The movie the way the program's Import builds it: frame bitmaps, then the
// image importer.
MovieHolder BuildViaBitmaps(OpenedClip& clip, PrivateWorkFolder& work, std::string& problem) {
    // The folder belongs to the caller, so the frame files outlive this function and go when the
    // caller removes them.
    if (!work.Create(problem)) return nullptr;
    // The system's limits, checked before any frame is written.
    if (std::string why = PathLimitProblem(FrameFilePathIn(work.path(), clip.framesInFile));
        !why.empty()) {
        // The last frame's path was tried because the names carry the frame number, and a later
        // number never has fewer digits: temp_1000.bmp is longer than temp_1.bmp. If that path
        // fits, the others do too.
        problem = "cannot write frame files into " + work.path() + ": " + why;
        return nullptr;
    }
    {
        // The braces end this bar's life before the import's bar is made, so the two are not alive
        // on standard error together.
        ProgressBar bar(stderr, "Writing frames ", clip.framesInFile);
        auto onFrame = [&](std::uint32_t n) {
            bar.Update(n);
            // The answer carries a stop request into the writing of the frames: true while it may
            // go on, false once a stop was asked for.
            return !StopRequested();
        };
        if (!WriteClipFrames(clip, work.path(), onFrame, problem)) return nullptr;
    }
    // All frames are in the work folder by now, so the import does not need the clip's file. The
    // stream still supplies its path for the messages below.
    clip.stream.Close();
    OSErr status = noErr;
    // The total is 0x10000 because ShowMovieProgress passes on the engine's 16.16 fixed-point
    // fraction unscaled: 0x8000 is half the bar, 0x10000 the whole.
    ProgressBar bar(stderr, "Importing frames", clip.framesInFile, 0x10000);
    MovieHolder movie(ImportClipFrames(work.path(), clip.header.frameRate, status,
                                       ShowMovieProgress, reinterpret_cast<long>(&bar)));
    // A null movie after a stop request is told as a stop, whatever the status says; only
    // otherwise do the status words explain the failure.
    if (!movie)
        problem = StopRequested() ? "The conversion of " + clip.stream.path() + " was stopped."
                                  : "cannot import the frames of " + clip.stream.path() + ": " +
                                        StatusWords(status) + ".";
    return movie;
}

// Writes the movie into `file`, flushed to the disk.
OSErr WriteMovieFile(Movie movie, const TemporaryMovie& file) {
    // The file is opened again by its path, apart from the descriptor that the TemporaryMovie
    // holds.
    std::shared_ptr<FileDataSource> out;
    if (OSErr err = FileDataSource::Open(file.path(), true, out); err != noErr) return err;
    ProgressBar bar(stderr, "Writing movie   ", MovieFrameCount(movie), 0x10000);
    SetMovieProgressProc(movie, ShowMovieProgress, reinterpret_cast<long>(&bar));
    MovieProgress progress(movie, progressOpFlatten);
    OSErr err = WriteFlattenedMovie(*movie, *out, true, false, MovieFileNow(), progress);
    // The procedure's refcon points at the local bar. It is taken off on success and failure
    // alike, or later work on the movie could call back with the address of a bar that is gone.
    SetMovieProgressProc(movie, nullptr, 0);
    return err;
}

// An empty answer means the rate can be used: ClipMovieTimeScale gives a value above zero for it.
// For the others, 1.0 only picks the wording, so 0.5 is told as too slow and a huge rate as too
// large.
std::string FrameRateProblem(const std::string& clipPath, double rate) {
    if (ClipMovieTimeScale(rate) > 0) return {};
    const std::string shown = "its frame rate (" + FrameRateText(rate) + ")";
    if (rate < 1.0)
        return clipPath + " cannot be converted: " + shown + " is below one frame per second.";
    return clipPath + " cannot be converted: " + shown +
           " is more than a movie's time scale holds (2147483647 units a second).";
}

// Opens the clip and refuses one no movie can be made of.
bool OpenConvertibleClip(const std::string& path, OpenedClip& clip, std::string& problem) {
    if (!OpenClip(path, clip, problem)) return false;
    const std::string clipPath = clip.stream.path();
    const ClipHeader& header = clip.header;
    if (std::string why = FrameRateProblem(clipPath, header.frameRate); !why.empty())
        return Refuse(problem, why);
    // framesInFile is tested, not the header's count, because it tells what can be read. A header
    // that says 30 over a file without one whole frame gets the words about the early end; a
    // header that says 0 gets the plain sentence.
    if (clip.framesInFile == 0)
        return Refuse(
            problem,
            clipPath + " cannot be converted: it holds no frames" +
                (header.frameCount > 0 ? " (the file ends before its first whole frame)." : "."));
    return true;
}

}  // namespace

// Lets the unique_ptr give the movie back to the engine, which made it, where the default deleter
// would call delete.
void MovieDisposer::operator()(MovieObject* movie) const { DisposeMovie(movie); }

// Defined here because the header only forward-declares ClipFrameSource. The source is null until
// a movie has been built from frames, and then there is no read problem to tell.
std::string ClipMovieInMemory::ReadProblem() const {
    return source ? source->problem() : std::string();
}

bool MakeClipMovieInMemory(const std::string& clipPath, const std::string& destination,
                           ClipMovieInMemory& made, std::string& problem) {
    OpenedClip clip;
    if (!OpenConvertibleClip(clipPath, clip, problem)) return false;
    // The folder is tried before any work, in the words a conversion into
    // it would use.
    const std::string folder = fs::path(destination).parent_path().string();
    // Making a file in a folder takes both write and search permission, so both are asked for. A
    // destination without a folder part has an empty parent path, which stands for the current
    // folder.
    if (::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) != 0)
        return Refuse(problem, "cannot write the movie " + destination +
                                   ": cannot write into the folder " +
                                   (folder.empty() ? std::string(".") : folder) + ": " +
                                   FileErrorWords(errno) + ".");
    // What killed runs left there goes, as before a conversion.
    RemoveDeadRunsMovies(folder);
    ReportShortClip(clip, "converting");
    // Taken before BuildDirect, which moves the stream out of the clip.
    made.clipPath = clip.stream.path();
    made.frames = clip.framesInFile;
    // The movie is made in memory in a moment; its stage is still the
    // conversion's, as people and programs reading the progress know it.
    ProgressBar bar(stderr, "Writing movie   ", made.frames);
    bar.Update(0);
    // made.source gets a share of the frame source, so ReadProblem can answer for reads that
    // happen later, while an export takes the frames.
    made.movie = BuildDirect(clip, made.source, problem);
    if (!made.movie) return false;
    bar.Update(made.frames);
    bar.Finish();
    // BuildDirect is given no progress procedure, so a stop is looked for once it is back. On this
    // refusal `made` still owns the movie and disposes of it when it is destroyed itself.
    if (StopRequested())
        return Refuse(problem, "The conversion of " + made.clipPath + " was stopped.");
    return true;
}

// /a/trip.kvd with an empty folder gives /a/trip.mov. Only the two spellings tested are cut, so
// trip.Kvd becomes trip.Kvd.mov. The length test keeps a file named just ".kvd" from losing its
// whole name; it becomes .kvd.mov.
std::string MoviePathForClip(const std::string& clipPath, const std::string& folder) {
    fs::path clip(clipPath);
    std::string name = clip.filename().string();
    if (name.size() > 4 && (name.ends_with(".kvd") || name.ends_with(".KVD")))
        name.resize(name.size() - 4);
    name += ".mov";
    return ((folder.empty() ? clip.parent_path() : fs::path(folder)) / name).string();
}

// PATH_MAX counts the terminating null and NAME_MAX does not, hence >= for the path and > for a
// name. With a PATH_MAX of 4096, a path of 4095 bytes passes and one of 4096 is refused.
std::string PathLimitProblem(const std::string& path) {
    if (path.size() >= PATH_MAX)
        return "its path has " + std::to_string(path.size()) +
               " characters, and the system takes " + std::to_string(PATH_MAX - 1) + ".";
    for (const fs::path& part : fs::path(path))
        if (part.string().size() > NAME_MAX)
            return "the name " + part.string() + " has " + std::to_string(part.string().size()) +
                   " characters, and a file name holds at most " + std::to_string(NAME_MAX) + ".";
    return {};
}

// The refusals that need no frame work come first. From there on an early return needs no clean-up
// of its own: the temporary file, the work folder and the movie are each released by their owner's
// destructor.
bool ConvertClipToMovie(const MovieConversion& job, std::string& announce, std::string& problem) {
    OpenedClip clip;
    if (!OpenConvertibleClip(job.clipPath, clip, problem)) return false;
    const std::string clipPath = clip.stream.path();
    const ClipHeader& header = clip.header;
    const std::string& moviePath = job.moviePath;
    if (std::string why = PathLimitProblem(moviePath); !why.empty())
        return Refuse(problem, "cannot write the movie " + moviePath + ": " + why);
    std::error_code error;
    // This compares the files, not the spelling of the paths, so a link to the clip is caught too.
    // It holds even with `replace`. When the movie does not exist yet, the answer is false and the
    // conversion goes on.
    if (fs::equivalent(clipPath, moviePath, error))
        return Refuse(problem,
                      moviePath + " is the clip itself; choose another name for the movie.");
    // symlink_status looks at a link itself, so even a link that leads nowhere counts as existing.
    // This early answer saves the work; Place decides again at the end.
    if (!job.replace && fs::exists(fs::symlink_status(moviePath, error)))
        return Refuse(problem, moviePath + " exists already; give -f to replace it.");

    // The temporary file goes into the target's own folder because a rename cannot cross file
    // systems.
    const std::string folder = fs::path(moviePath).parent_path().string();
    RemoveDeadRunsMovies(folder);
    TemporaryMovie temporary;
    if (!temporary.Create(folder, problem))
        return Refuse(problem, "cannot write the movie " + moviePath + ": " + problem);
    ReportShortClip(clip, "converting");

    // Above zero here, since OpenConvertibleClip has refused the rates for which it is not.
    const TimeScale fps = ClipMovieTimeScale(header.frameRate);
    const std::uint32_t frames = clip.framesInFile;
    PrivateWorkFolder work;
    std::shared_ptr<ClipFrameSource> source;
    // source stays null on the way through bitmaps, which is why it is tested before its problem
    // is asked for below.
    MovieHolder movie =
        job.viaBitmaps ? BuildViaBitmaps(clip, work, problem) : BuildDirect(clip, source, problem);
    if (!movie) return false;
    // The imported movie refers to the spool alone: the frame files go while
    // the movie is written.
    std::jthread removal;
    // `removal` is declared after `work`, so it is destroyed first, and a jthread joins when
    // destroyed. The thread therefore never outlives the folder object, even if an exception skips
    // the join below.
    if (job.viaBitmaps) removal = std::jthread([&work] { work.Remove(); });
    OSErr status = WriteMovieFile(movie.get(), temporary);
    if (removal.joinable()) removal.join();
    // The reasons are tried in order: a stop, then the clip, then the movie file. On the direct
    // way the frames are read during the write, so a bad read shows up as a failed write and the
    // source's words name the real cause.
    if (status != noErr) {
        if (status == userCanceledErr || StopRequested())
            return Refuse(problem, "The conversion of " + clipPath + " was stopped.");
        if (source && !source->problem().empty()) return Refuse(problem, source->problem());
        return Refuse(problem,
                      "cannot write the movie " + moviePath + ": " + StatusWords(status) + ".");
    }
    movie.reset();
    source.reset();
    // A stop during the last flush still keeps the movie from its place.
    if (StopRequested()) return Refuse(problem, "The conversion of " + clipPath + " was stopped.");
    // Only this step gives the movie its name. When it fails, `temporary` still owns its file and
    // removes it on return.
    if (!temporary.Place(moviePath, job.replace, problem)) return false;
    announce = clipPath + " -> " + moviePath + " (" + std::to_string(frames) + " frames at " +
               std::to_string(fps) + " frames per second)";
    return true;
}

// Track indices start at 1, so the count itself is a valid index. The first video track decides,
// even one without samples. A negative count becomes 0, where the bare cast would turn -1 into
// 4294967295.
std::uint32_t MovieFrameCount(Movie movie) {
    for (long i = 1; i <= GetMovieTrackCount(movie); ++i) {
        Media media = GetTrackMedia(GetMovieIndTrack(movie, i));
        if (media != nullptr && GetMediaType(media) == VideoMediaType) {
            const long samples = GetMediaSampleCount(media);
            return samples > 0 ? static_cast<std::uint32_t>(samples) : 0;
        }
    }
    return 0;
}
