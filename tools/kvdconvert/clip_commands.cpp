// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clip_commands.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "clip/clip_frames.h"
#include "clip/clip_reader.h"
#include "clip_messages.h"
#include "frame_file_set.h"

namespace fs = std::filesystem;

// Carries out the commands that only read a clip: printing its header, and writing its frames as
// bitmap files. Each checks the clip's name, opens it, and on the first problem leaves through
// Refuse, whose result is the exit status. The words of the bitmaps command are recognised and
// parsed separately, before any file is touched.
int Refuse(const std::string& problem) {
    std::fprintf(stderr, "kvdconvert: %s\n", problem.c_str());
    return kExitRefused;
}

int PrintInfo(const std::string& path) {
    std::string problem;
    OpenedClip clip;
    // The name is checked before the file is opened, and `problem` holds the reason of whichever
    // step failed.
    if (!AcceptClipName(path, problem) || !OpenClip(path, clip, problem)) return Refuse(problem);
    const ClipHeader& h = clip.header;
    std::printf("%s\n", clip.stream.path().c_str());
    std::printf("  width:             %u pixels\n", h.width);
    std::printf("  height:            %u pixels\n", h.height);
    std::printf("  frame record size: %" PRIu32 " bytes (records %" PRIu64 " bytes apart)\n",
                h.frameByteCount, ClipRecordSize(h));
    std::printf("  frame count:       %" PRIu32 "\n", h.frameCount);
    std::printf("  frame rate:        %s frames per second\n", FrameRateText(h.frameRate).c_str());
    std::printf("  whole frames:      %" PRIu32 "\n", clip.framesInFile);
    ReportShortClip(clip, "reading");
    return 0;
}

bool ParseBitmapsCommand(const std::vector<std::string>& args, BitmapsCommand& command,
                         std::string& problem) {
    std::vector<std::string> words;
    bool command_seen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Everything after "--" is a plain word, so a folder or clip whose name begins with "-"
        // can still be given.
        if (a == "--") {
            words.insert(words.end(), args.begin() + long(i) + 1, args.end());
            break;
        }
        // A second --bitmaps falls through to the unknown-option error.
        if (a == "--bitmaps" && !command_seen) {
            command_seen = true;
        } else if (a == "-f") {
            command.replace = true;
        } else if (a.size() > 1 && a[0] == '-') {
            problem = "unknown option '" + a + "' for --bitmaps.";
            return false;
        } else {
            words.push_back(a);
        }
    }
    // The words "-f --bitmaps out a.kvd" leave two here, "out" and "a.kvd", with replace set.
    if (words.size() != 2) {
        problem = "--bitmaps takes a folder and one clip (--bitmaps [-f] DIR CLIP.kvd).";
        return false;
    }
    command.folder = words[0];
    command.clip = words[1];
    return true;
}

bool IsBitmapsCommand(const std::vector<std::string>& args) {
    // A lone --bitmaps is recognised too, so that the parser can answer it with the usage message.
    return (!args.empty() && args[0] == "--bitmaps") ||
           (args.size() > 1 && args[0] == "-f" && args[1] == "--bitmaps");
}

int WriteBitmaps(const BitmapsCommand& command) {
    std::string problem;
    OpenedClip clip;
    // The clip is checked before the folder is touched, so a refused clip
    // leaves an earlier run's frame files as they were.
    if (!AcceptClipName(command.clip, problem) || !OpenClip(command.clip, clip, problem))
        return Refuse(problem);
    // An empty name becomes "./" and "out" becomes "out/"; the replacement also keeps back() from
    // being called on an empty string.
    std::string folder = command.folder.empty() ? "." : command.folder;
    if (folder.back() != '/') folder += '/';
    std::error_code error;
    fs::create_directories(folder, error);
    // This check decides, not the result of create_directories. It also overwrites `error`, so a
    // plain file of that name is refused without a system reason.
    if (!fs::is_directory(folder, error))
        return Refuse("cannot use the folder " + folder + " for frame files" +
                      (error ? ": " + error.message() : std::string()) + ".");
    ReportShortClip(clip, "reading");
    if (!WriteFrameFileSet(clip, folder, command.replace, problem)) return Refuse(problem);
    // Told apart because the other message would name a range from temp_1.bmp to temp_0.bmp.
    if (clip.framesInFile == 0)
        std::printf("%s holds no frames; no frame files written to %s\n",
                    clip.stream.path().c_str(), folder.c_str());
    else
        std::printf("Wrote %" PRIu32 " frame bitmaps to %s (temp_1.bmp to temp_%" PRIu32 ".bmp)\n",
                    clip.framesInFile, folder.c_str(), clip.framesInFile);
    return 0;
}
