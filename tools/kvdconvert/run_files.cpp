// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_files.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "clip/work_folder.h"
#include "quicktime/movie/file_placement.h"

namespace fs = std::filesystem;

namespace {

// Builds temporary names that carry the process id, and later reads that id back to delete what
// dead processes left behind. The two prefixes are shared by the functions that make names and
// those that sweep, so changing one side alone would leave files unrecognised. A sweep deletes an
// entry only when its name yields an id above 0 and ProcessIsAlive denies that process.
constexpr std::string_view kWorkPrefix = "kvdconvert-";
constexpr std::string_view kMoviePrefix = ".kvdconvert-";
constexpr std::string_view kMovieSuffix = ".tmp";

// The process id at the start of `rest` when it is followed by '-'; 0
// otherwise.
long PidBeforeDash(std::string_view rest) {
    long pid = 0;
    std::size_t i = 0;
    // Ten digits at most are read. An eleventh digit then stands where the dash must be, so the
    // name is refused.
    for (; i < rest.size() && i < 10 && rest[i] >= '0' && rest[i] <= '9'; ++i)
        pid = pid * 10 + (rest[i] - '0');
    // "812-ab" gives 812; "812" and "-ab" give 0.
    return i > 0 && i < rest.size() && rest[i] == '-' ? pid : 0;
}

// Earlier versions put the movie an export was made from beside it as
// ".<export's name>.kvdconvert-<pid>.mov".
long ConvertedMovieOwner(std::string_view name) {
    constexpr std::string_view mark = ".kvdconvert-", suffix = ".mov";
    if (!name.starts_with('.') || !name.ends_with(suffix)) return 0;
    const std::string_view stem = name.substr(0, name.size() - suffix.size());
    // The last mark counts, since the export's own name may contain the same text.
    // ".a.mov.kvdconvert-812.mov" gives 812; a mark at position 0 leaves no export name and is
    // refused.
    const std::size_t at = stem.rfind(mark);
    if (at == std::string_view::npos || at == 0) return 0;
    const std::string_view digits = stem.substr(at + mark.size());
    if (digits.empty() || digits.size() > 10 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
        return 0;
    return std::stol(std::string(digits));
}

bool IsDeadRuns(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return false;
    const long pid = PidBeforeDash(name.substr(prefix.size()));
    return pid > 0 && !ProcessIsAlive(pid);
}

}  // namespace

std::string TemporaryFolder() {
    const char* tmpdir = std::getenv("TMPDIR");
    struct stat info {};
    // stat follows symbolic links, so a link to a folder is accepted too.
    if (tmpdir != nullptr && *tmpdir != '\0' && ::stat(tmpdir, &info) == 0 && S_ISDIR(info.st_mode))
        return tmpdir;
    return "/tmp";
}

void UseUsableTemporaryFolder() {
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string usable = TemporaryFolder();
    // An unset TMPDIR stays unset.
    if (tmpdir != nullptr && usable != tmpdir) ::setenv("TMPDIR", usable.c_str(), 1);
}

std::string WorkFolderPrefix() {
    return std::string(kWorkPrefix) + std::to_string(::getpid()) + "-";
}

std::string TemporaryMoviePath(const std::string& folder) {
    // The counter keeps names apart within the process, the process id between processes. Process
    // 812 gets ".kvdconvert-812-1.tmp" first.
    static std::atomic<unsigned> counter{0};
    std::string name = std::string(kMoviePrefix) + std::to_string(::getpid()) + "-" +
                       std::to_string(++counter) + std::string(kMovieSuffix);
    return folder.empty() ? name : (fs::path(folder) / name).string();
}

int RemoveDeadRunsWorkFolders(const std::string& folder) {
    int removed = 0;
    std::error_code error;
    // With the error argument, a folder that cannot be opened gives an empty range instead of an
    // exception, and the answer is 0.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        std::error_code kindError;
        // Hidden ones are the frame sets --bitmaps writes before placing them.
        if (!entry.is_directory(kindError) || entry.is_symlink(kindError) ||
            !(IsDeadRuns(name, kWorkPrefix) || IsDeadRuns(name, kMoviePrefix)))
            continue;
        // Only what a conversion puts there: its frame files, then the
        // folder itself, which fails if anything else was left in it.
        ClearFrameFilesIn(entry.path().string() + "/");
        if (::rmdir(entry.path().c_str()) == 0) ++removed;
    }
    return removed;
}

int RemoveDeadRunsMovies(const std::string& folder) {
    // The loop below knows only the ".mov" names of ConvertedMovieOwner, so names ending in ".tmp"
    // are left to this call.
    int removed = RemoveDeadProcessesTemporaries(folder);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder.empty() ? "." : folder, error)) {
        const std::string name = entry.path().filename().string();
        std::error_code kindError;
        // is_regular_file follows links, so the second test is what passes over a link to a movie.
        if (!entry.is_regular_file(kindError) || entry.is_symlink(kindError)) continue;
        const long owner = ConvertedMovieOwner(name);
        if (owner > 0 && !ProcessIsAlive(owner) && ::unlink(entry.path().c_str()) == 0) ++removed;
    }
    return removed;
}
