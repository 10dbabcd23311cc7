// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Movie files: the table of open movie files and the operations on them.
#include "quicktime/movie/movie_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <map>
#include <string>

#include "base/unique_fd.h"
#include "quicktime/atoms/movie_file_writer.h"
#include "quicktime/atoms/movie_reader.h"
#include "quicktime/demux/foreign_movie.h"
#include "quicktime/files/file_access.h"  // fsWrPerm
#include "quicktime/movie/file_placement.h"
#include "quicktime/movie/movie_errors.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movie_progress.h"

namespace {

// Keeps a table from small reference numbers to open files, and reads, saves, flattens and deletes
// movies. A number from OpenMovieFile leads the read and save calls to a shared data source; a
// movie read through it holds the same source, so closing the number drops only the table's share.
// Flattening and deleting go by path and never consult the table. The table, the number counter
// and the clock are function statics shared by all calls, with no locking of their own.
struct OpenMovieFileEntry {
    std::filesystem::path path;
    std::shared_ptr<FileDataSource> file;
};

std::map<std::int16_t, OpenMovieFileEntry>& OpenFiles() {
    static std::map<std::int16_t, OpenMovieFileEntry> files;
    return files;
}

// Goes on from the last number given, so a number just closed is not handed out again until the
// range wraps. The loop tries each of 1 to 32767 once; 0 means all are taken, which is why it is
// never a valid number.
std::int16_t NextRefNum() {
    static std::int16_t next = 0;
    auto& files = OpenFiles();
    for (int tries = 0; tries < 0x7FFF; ++tries) {
        // Wraps before the 16-bit range ends: after 32767 comes 1, never 0 or a negative number.
        next = static_cast<std::int16_t>(next >= 0x7FFF ? 1 : next + 1);
        if (!files.count(next)) return next;
    }
    return 0;
}

MovieFileClock& Clock() {
    static MovieFileClock clock;
    return clock;
}

std::uint32_t Now() {
    // An empty function tests false, which is how the system clock gets restored.
    if (Clock()) return Clock()();
    // Seconds from 1904-01-01 to 1970-01-01.
    constexpr std::uint64_t k1904To1970 = 2082844800u;
    // The sum is made in 64 bits and cut to 32: Unix time 0 gives 2082844800, and the result wraps
    // to 0 at Unix time 2212122496, in 2040.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::time(nullptr)) + k1904To1970);
}

// Sets `path` only on success; a null spec and an empty name both give paramErr.
OSErr SpecPath(const FileSpec* spec, std::filesystem::path& path) {
    if (!spec) return paramErr;
    std::string name = FileSpecPath(*spec);
    if (name.empty()) return paramErr;
    path = name;
    return noErr;
}

// A new file beside `target`, created exclusively so nothing else is
// overwritten; the mode follows the umask like any new file. What saves
// that were killed left in the folder goes first.
OSErr CreateTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temp) {
    (void)RemoveDeadProcessesTemporaries(target.parent_path());
    // Shared by all calls, so two saves to one target in this process try different numbers.
    static std::atomic<unsigned> counter{0};
    for (int tries = 0; tries < 100; ++tries) {
        temp = TemporaryPathFor(target, ++counter, ".tmp");
        // The file stays behind empty and holds the name; FlattenMovieData opens it again by path.
        UniqueFd fd(::open(temp.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666));
        if (fd) return noErr;
        // Only a name already taken is worth another number. A missing folder or a refused
        // permission would fail the same way each time.
        if (errno != EEXIST) return errno == ENOENT || errno == ENOTDIR ? fnfErr : ioErr;
    }
    return ioErr;
}

}  // namespace

MovieFileClock SetMovieFileClock(MovieFileClock clock) {
    // A moved-from function has an unspecified value, so the assignment must follow before
    // anything calls Now.
    MovieFileClock old = std::move(Clock());
    Clock() = std::move(clock);
    return old;
}

OSErr OpenMovieFile(const FileSpec* spec, std::int16_t* resRefNum, std::int8_t permission) {
    std::filesystem::path path;
    if (!resRefNum || SpecPath(spec, path) != noErr) return SetMoviesError(paramErr);
    *resRefNum = 0;
    bool writable;
    switch (permission) {
        case fsRdPerm:
            writable = false;
            break;
        case fsWrPerm:
        case fsRdWrPerm:
            writable = true;
            break;
        default:
            return SetMoviesError(paramErr);
    }
    std::shared_ptr<FileDataSource> file;
    if (OSErr err = FileDataSource::Open(path, writable, file); err != noErr)
        return SetMoviesError(err);
    std::int16_t ref = NextRefNum();
    // The table is full; `file` is released on return and the caller's number stays 0.
    if (ref == 0) return SetMoviesError(memFullErr);
    OpenFiles()[ref] = OpenMovieFileEntry{path, std::move(file)};
    *resRefNum = ref;
    return SetMoviesError(noErr);
}

OSErr CloseMovieFile(std::int16_t resRefNum) {
    // Movies made from the file keep their own reference to its data.
    return SetMoviesError(OpenFiles().erase(resRefNum) ? noErr : rfNumErr);
}

OSErr NewMovieFromDataSource(Movie* movie, const DataSourceRef& source, std::int16_t flags) {
    if (!movie || !source) return SetMoviesError(paramErr);
    *movie = nullptr;
    // Owned here until the read succeeds, so an error return frees it and leaves the caller's
    // movie null.
    std::unique_ptr<MovieObject> read;
    // The QuickTime reader goes first. Its error is the one reported unless the source is another
    // container; then the second reader's result counts.
    if (OSErr err = ReadMovie(source, read); err != noErr) {
        // Other containers are read by libavformat's demuxers.
        if (!IsForeignMovieFile(source)) return SetMoviesError(err);
        if (OSErr foreign = ReadForeignMovie(source, read); foreign != noErr)
            return SetMoviesError(foreign);
    }
    read->active = (flags & newMovieActive) != 0;
    *movie = read.release();
    return SetMoviesError(noErr);
}

OSErr NewMovieFromFile(Movie* movie, std::int16_t resRefNum, std::int16_t* resId,
                       unsigned char* resName, std::int16_t flags, bool* dataRefWasChanged) {
    if (!movie) return SetMoviesError(paramErr);
    *movie = nullptr;
    auto it = OpenFiles().find(resRefNum);
    if (it == OpenFiles().end()) return SetMoviesError(rfNumErr);
    // Our files hold one movie, in their data: ids 0 (the first) and -1.
    std::int16_t wanted = resId ? *resId : 0;
    if (wanted != 0 && wanted != movieInDataForkResID) return SetMoviesError(resNotFound);
    if (OSErr err = NewMovieFromDataSource(movie, it->second.file, flags); err != noErr) return err;
    (*movie)->file = it->second.file;
    if (resId) *resId = movieInDataForkResID;
    if (resName) resName[0] = 0;
    if (dataRefWasChanged) *dataRefWasChanged = false;
    return SetMoviesError(noErr);
}

OSErr UpdateMovieResource(Movie movie, std::int16_t resRefNum, std::int16_t, const unsigned char*) {
    if (!movie) return SetMoviesError(paramErr);
    auto it = OpenFiles().find(resRefNum);
    if (it == OpenFiles().end()) return SetMoviesError(rfNumErr);
    const std::shared_ptr<FileDataSource>& file = it->second.file;
    if (!file->writable()) return SetMoviesError(wrPermErr);
    // A movie read from another container is saved as a new movie file.
    if (IsForeignMovieFile(file)) return SetMoviesError(invalidMovie);
    OSErr err = UpdateMovieInFile(*movie, file, Now());
    // Changed only after a successful save, so a failed one leaves the movie tied to its earlier
    // file.
    if (err == noErr) movie->file = file;
    return SetMoviesError(err);
}

Movie FlattenMovieData(Movie movie, std::int32_t movieFlattenFlags, const FileSpec* to, OSType,
                       std::int16_t, std::int32_t createMovieFileFlags) {
    std::filesystem::path target;
    if (!movie || SpecPath(to, target) != noErr) {
        RecordMoviesError(paramErr);
        return nullptr;
    }
    // With `ec`, a failing check answers false instead of throwing, and the work goes on to the
    // steps below.
    std::error_code ec;
    if (std::filesystem::exists(target, ec) &&
        !(createMovieFileFlags & createMovieFileDeleteCurFile)) {
        RecordMoviesError(dupFNErr);
        return nullptr;
    }
    std::filesystem::path temp;
    // The temporary shares the target's folder so that it can be renamed into place rather than
    // copied.
    if (OSErr err = CreateTemporaryBeside(target, temp); err != noErr) {
        RecordMoviesError(err);
        return nullptr;
    }
    OSErr err;
    {
        // Both `out` and `progress` end with this block, before the file is placed under its final
        // name.
        std::shared_ptr<FileDataSource> out;
        err = FileDataSource::Open(temp, true, out);
        if (err == noErr) {
            MovieProgress progress(movie, progressOpFlatten);
            err = WriteFlattenedMovie(
                *movie, *out, (movieFlattenFlags & flattenForceMovieResourceBeforeMovieData) != 0,
                (movieFlattenFlags & flattenActiveTracksOnly) != 0, Now(), progress);
        }
    }
    // The check above spares the work; placing without replacing holds it
    // against a file that appeared at `target` while the movie was written.
    if (err == noErr) {
        const int placed =
            PlaceFile(temp, target, (createMovieFileFlags & createMovieFileDeleteCurFile) != 0);
        if (placed == 0) {
            SyncFolder(target.parent_path());
        } else {
            // PlaceFile answers an errno value. A file that appeared meanwhile gives EEXIST and so
            // dupFNErr, the same answer as the early check.
            err = placed == EEXIST                        ? dupFNErr
                  : placed == EACCES || placed == EPERM   ? wrPermErr
                  : placed == ENOENT || placed == ENOTDIR ? fnfErr
                  : placed == ENOSPC || placed == EDQUOT  ? dskFulErr
                                                          : ioErr;
        }
    }
    // Failures of opening, writing and placing all meet here, so the temporary is removed in one
    // place.
    if (err != noErr) {
        ::unlink(temp.c_str());
        RecordMoviesError(err);
        return nullptr;
    }
    // Null is also the successful answer here; only the last error, noErr, tells it from a
    // failure.
    if (createMovieFileFlags & createMovieFileDontCreateMovie) {
        RecordMoviesError(noErr);
        return nullptr;
    }
    std::shared_ptr<FileDataSource> file;
    Movie result = nullptr;
    // Opened read-only from its final path, so the returned movie takes its samples from the new
    // file, not from the source movie's data.
    err = FileDataSource::Open(target, false, file);
    if (err == noErr) err = NewMovieFromDataSource(&result, file, newMovieActive);
    if (err != noErr) {
        RecordMoviesError(err);
        return nullptr;
    }
    result->file = file;
    result->progressProc = nullptr;
    return result;
}

OSErr DeleteMovieFile(const FileSpec* spec) {
    std::filesystem::path path;
    if (SpecPath(spec, path) != noErr) return SetMoviesError(paramErr);
    if (::unlink(path.c_str()) != 0)
        return SetMoviesError(errno == ENOENT || errno == ENOTDIR ? fnfErr : ioErr);
    return SetMoviesError(noErr);
}
