/*
 * Names the files of a running conversion and clears away those whose process has gone. The
 * process id written into each name is what links the two halves: the naming functions put it
 * after a fixed prefix, and the sweeps read it back and ask the system whether that process
 * exists. The prefixes must therefore stay the same on both sides.
 */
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

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kWorkPrefix = "kvdconvert-";
constexpr std::string_view kMoviePrefix = ".kvdconvert-";
constexpr std::string_view kMovieSuffix = ".tmp";

// The process id at the start of `rest` when it is followed by '-'; 0
// otherwise.
long PidBeforeDash(std::string_view rest) {
    // Given 4242-a1B2c3 this yields 4242. At most ten digits are read, so a longer number meets a
    // digit where the dash should be and yields 0, as does a name with no digits.
    long pid = 0;
    std::size_t i = 0;
    for (; i < rest.size() && i < 10 && rest[i] >= '0' && rest[i] <= '9'; ++i)
        pid = pid * 10 + (rest[i] - '0');
    return i > 0 && i < rest.size() && rest[i] == '-' ? pid : 0;
}

bool IsDeadRuns(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return false;
    const long pid = PidBeforeDash(name.substr(prefix.size()));
    // Zero means no id was found, and kill would take it as the caller's own process group, so
    // such names are left alone.
    return pid > 0 && !ProcessIsAlive(pid);
}

}  // namespace

// Signal 0 delivers nothing and only checks that the process exists; EPERM means it does but
// belongs to someone else.
bool ProcessIsAlive(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

std::string TemporaryFolder() {
    const char* tmpdir = std::getenv("TMPDIR");
    struct stat info {};
    if (tmpdir != nullptr && *tmpdir != '\0' && ::stat(tmpdir, &info) == 0 && S_ISDIR(info.st_mode))
        return tmpdir;
    return "/tmp";
}

void UseUsableTemporaryFolder() {
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string usable = TemporaryFolder();
    if (tmpdir != nullptr && usable != tmpdir) ::setenv("TMPDIR", usable.c_str(), 1);
}

std::string WorkFolderPrefix() {
    return std::string(kWorkPrefix) + std::to_string(::getpid()) + "-";
}

std::string TemporaryMoviePath(const std::string& folder) {
    // Shared by the whole process, so repeated calls give different names, even from several
    // threads.
    static std::atomic<unsigned> counter{0};
    std::string name = std::string(kMoviePrefix) + std::to_string(::getpid()) + "-" +
                       std::to_string(++counter) + std::string(kMovieSuffix);
    return folder.empty() ? name : (fs::path(folder) / name).string();
}

int RemoveDeadRunsWorkFolders(const std::string& folder) {
    int removed = 0;
    std::error_code error;
    // A folder that cannot be opened gives an empty loop and a count of 0.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        std::error_code kindError;
        // is_directory follows links, so links are ruled out separately and their targets are left
        // untouched.
        if (!entry.is_directory(kindError) || entry.is_symlink(kindError) ||
            !IsDeadRuns(name, kWorkPrefix))
            continue;
        // Only what a conversion puts there: its frame files, then the
        // folder itself, which fails if anything else was left in it.
        ClearFrameFilesIn(entry.path().string() + "/");
        if (::rmdir(entry.path().c_str()) == 0) ++removed;
    }
    return removed;
}

int RemoveDeadRunsMovies(const std::string& folder) {
    int removed = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder.empty() ? "." : folder, error)) {
        const std::string name = entry.path().filename().string();
        std::error_code kindError;
        if (!name.ends_with(kMovieSuffix) || !entry.is_regular_file(kindError) ||
            entry.is_symlink(kindError) || !IsDeadRuns(name, kMoviePrefix))
            continue;
        if (::unlink(entry.path().c_str()) == 0) ++removed;
    }
    return removed;
}
