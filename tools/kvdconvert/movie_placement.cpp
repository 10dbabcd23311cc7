#include "movie_placement.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "run_files.h"

namespace {

// Places without replacing; answers 0 or an errno.
int MoveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    // File systems without the flag: a hard link fails on an existing name.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

void SyncFolder(const std::string& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string FileErrorWords(int error) {
    if (error == EACCES || error == EPERM) return "permission denied";
    return std::strerror(error);
}

TemporaryMovie::~TemporaryMovie() {
    if (!path_.empty()) ::unlink(path_.c_str());
}

bool TemporaryMovie::Create(const std::string& folder, std::string& problem) {
    folder_ = folder;
    for (int tries = 0; tries < 100; ++tries) {
        std::string path = TemporaryMoviePath(folder);
        UniqueFd fd(::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666));
        if (fd) {
            fd_ = std::move(fd);
            path_ = std::move(path);
            return true;
        }
        if (errno != EEXIST) {
            problem = "cannot write into the folder " +
                      (folder.empty() ? std::string(".") : folder) + ": " + FileErrorWords(errno) +
                      ".";
            return false;
        }
    }
    problem = "cannot make a temporary file in " + folder + ".";
    return false;
}

bool TemporaryMovie::Place(const std::string& target, bool replace, std::string& problem) {
    const int error = replace ? (::rename(path_.c_str(), target.c_str()) == 0 ? 0 : errno)
                              : MoveWithoutReplacing(path_, target);
    if (error == EEXIST) {
        problem = target + " exists already; give -f to replace it.";
        return false;
    }
    if (error != 0) {
        problem = "cannot write the movie " + target + ": " + FileErrorWords(error) + ".";
        return false;
    }
    path_.clear();
    fd_ = UniqueFd();
    SyncFolder(folder_);
    return true;
}
