// kvdconvert: the program's clip conversion from the command line.
//
//   kvdconvert [-f] [--via-bitmaps] [-o MOVIE | -d DIR] CLIP.kvd [CLIP.kvd ...]
//   kvdconvert --info CLIP.kvd
//   kvdconvert --bitmaps DIR CLIP.kvd
//
// Exit status: 0 done, 1 a clip was refused or a movie could not be written
// (the reason on standard error; the other clips are still converted) or the
// run was stopped before every clip was converted, 2 the command line was
// not understood.
//
// This front program reads clips and writes frame bitmaps itself; movies it
// leaves to kvdconvert-movies beside it, which it runs in its place. The
// movie engine's shared libraries (FFmpeg's and Qt's, some 30 MB once
// mapped and relocated) are then loaded only by the runs that need them.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "clip_commands.h"
#include "stop_signals.h"

namespace {

constexpr int kExitUsage = 2;

int Usage() {
    std::fprintf(stderr,
                 "usage: kvdconvert --info CLIP.kvd\n"
                 "       kvdconvert --bitmaps DIR CLIP.kvd\n"
                 "       kvdconvert [options] CLIP.kvd [CLIP.kvd ...]  (kvdconvert -h lists "
                 "them)\n");
    return kExitUsage;
}

int RunMovieConversion(char** argv) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string movies = (self.parent_path() / "kvdconvert-movies").string();
    ::execv(movies.c_str(), argv);
    return Refuse("cannot run " + movies + ": " + std::strerror(errno) + ".");
}

int Run(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--info")
        return args.size() == 2 ? PrintInfo(args[1]) : Usage();
    if (!args.empty() && args[0] == "--bitmaps")
        return args.size() == 3 ? WriteBitmaps(args[1], args[2]) : Usage();
    return RunMovieConversion(argv);
}

}  // namespace

int main(int argc, char** argv) {
    WatchForStopRequests();
    // Nothing escapes: whatever goes wrong is said, with a failing status.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        return Refuse("there is not enough memory.");
    } catch (const std::exception& e) {
        return Refuse(std::string("an unexpected error: ") + e.what());
    } catch (...) {
        return Refuse("an unexpected error.");
    }
}
