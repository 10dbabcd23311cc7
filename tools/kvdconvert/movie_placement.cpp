// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie_placement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "quicktime/movie/file_placement.h"
#include "run_files.h"

std::string FileErrorWords(int error) {
    if (error == EACCES || error == EPERM) return "permission denied";
    return std::strerror(error);
}

// path_ is empty before Create succeeds and after Place has, so only a file still owned here is
// removed.
TemporaryMovie::~TemporaryMovie() {
    if (!path_.empty()) ::unlink(path_.c_str());
}

bool TemporaryMovie::Create(const std::string& folder, std::string& problem) {
    folder_ = folder;
    for (int tries = 0; tries < 100; ++tries) {
        std::string path = TemporaryMoviePath(folder);
        // O_EXCL refuses a name already in use instead of opening that file. EEXIST then leads to
        // another try, 100 at most, while any other error ends the search at once. The mode 0666,
        // less the umask, is what an ordinary new file gets.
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
    const int error = PlaceFile(path_, target, replace);
    if (error == EEXIST) {
        problem = target + " exists already; give -f to replace it.";
        return false;
    }
    if (error != 0) {
        problem = "cannot write the movie " + target + ": " + FileErrorWords(error) + ".";
        return false;
    }
    // The name is given up first, so the destructor has nothing to unlink. The folder is flushed
    // last because its entry must be in place by then.
    path_.clear();
    fd_ = UniqueFd();
    SyncFolder(folder_);
    return true;
}
