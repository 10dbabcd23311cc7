// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// kvdconvert: the program's clip conversion from the command line.
//
//   kvdconvert [-f] [--via-bitmaps] [-o MOVIE | -d DIR] CLIP.kvd [CLIP.kvd ...]
//   kvdconvert --info CLIP.kvd
//   kvdconvert --bitmaps [-f] DIR CLIP.kvd
//   kvdconvert --thumbnail [-s SIZE] CLIP.kvd IMAGE.png
//   kvdconvert --help | --version
//
// Exit status: 0 done, 1 a clip was refused or a movie could not be written
// (the reason on standard error; the other clips are still converted) or the
// run was stopped before every clip was converted, 2 the command line was
// not understood.
//
// This front program reads clips and writes frame bitmaps and thumbnails
// itself; movies (and the whole usage, which lists the export options) it
// leaves to kvdconvert-movies, which it runs in its place: beside it in the
// build tree, in the program's private folder (lib/kazmo-clip-converter/)
// once installed. The movie engine's shared libraries (FFmpeg's and Qt's,
// some 30 MB once mapped and relocated) are then loaded only by the runs
// that need them.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "clip_commands.h"
#include "clip_thumbnail.h"
#include "command_line.h"
#include "resources/program_version.h"
#include "stop_signals.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kHelperName = "kvdconvert-movies";

// The helper beside this program, else in the program's private folder
// relative to it; never one found on the search path.
std::vector<fs::path> HelperPlaces() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    const fs::path folder = self.parent_path();
    return {folder / kHelperName,
            (folder / KAZMO_HELPER_FROM_BIN / kHelperName).lexically_normal()};
}

int RunMovieConversion(char** argv) {
    const std::vector<fs::path> places = HelperPlaces();
    for (const fs::path& place : places) {
        if (::access(place.c_str(), X_OK) != 0) continue;
        ::execv(place.c_str(), argv);
        return Refuse("cannot run " + place.string() + ": " + std::strerror(errno) + ".");
    }
    return Refuse("cannot run " + std::string(kHelperName) + ": it is neither at " +
                  places[0].string() + " nor at " + places[1].string() + ".");
}

int Run(int argc, char** argv) {
    const std::vector<std::string> args =
        SplitCommandValue(std::vector<std::string>(argv + 1, argv + argc));
    if (AsksForVersion(args) && !AsksForHelp(args)) {
        std::printf("kvdconvert %s\n", kProgramVersion);
        return 0;
    }
    if (AsksForHelp(args)) return RunMovieConversion(argv);
    if (!args.empty() && args[0] == "--info") {
        if (args.size() != 2) return UsageError("--info takes one clip (--info CLIP.kvd).");
        return PrintInfo(args[1]);
    }
    if (IsBitmapsCommand(args)) {
        BitmapsCommand bitmaps;
        std::string why;
        if (!ParseBitmapsCommand(args, bitmaps, why)) return UsageError(why);
        return WriteBitmaps(bitmaps);
    }
    if (!args.empty() && args[0] == "--thumbnail") return WriteClipThumbnail(args);
    if (args.empty()) return UsageError("no clip is given.");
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
