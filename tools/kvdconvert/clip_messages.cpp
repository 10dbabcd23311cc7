// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clip_messages.h"

#include <cinttypes>
#include <cstdio>

bool AcceptClipName(const std::string& path, std::string& problem) {
    if (IsClipFileName(path)) return true;
    // Standard input is no file: a clip is read by its name.
    if (path == "-") {
        problem = "-: clips are read from files, not from standard input; give the clip's name.";
        return false;
    }
    problem = path + ": this file is not in the " + std::string(kClipFormatName) +
              " format (.kvd): a clip's name ends in .kvd or .KVD.";
    return false;
}

void ReportShortClip(const OpenedClip& clip, const char* doing) {
    // Equal counts print nothing; 100 announced with 60 whole frames does.
    if (clip.framesInFile < clip.header.frameCount)
        std::fprintf(stderr,
                     "kvdconvert: %s: the header announces %" PRIu32
                     " frames but the file holds only %" PRIu32
                     " whole frames (it was cut short); %s those.\n",
                     clip.stream.path().c_str(), clip.header.frameCount, clip.framesInFile, doing);
}
