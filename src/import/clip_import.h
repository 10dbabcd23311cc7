// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The Import command (File / Import, 40002): a clip chosen by the person is
// written out as numbered frame bitmaps in the work folder while the import
// progress dialog counts along, then imported as an image sequence into a
// new movie shown in a movie window titled "<whole rate> fps <name>".

// The last chosen clip's name is kept as `clipBaseName` among the shell's
// values, where the export command reads it.
// The frame rate of the last clip read.
extern double clipFrameRate;
// The last conversion wrote all frames of a clip.
extern bool clipConverted;

// The handler of command 40002: sets up the work folder, closes every movie
// window (each may ask about its changes), removes the earlier frame files,
// converts the clip the person chooses in the open dialog and builds its
// movie, then closes the progress dialog.
void ImportClip();
// The same for the clip at `path`, asking nothing: the program was handed
// the clip (`--import CLIP.kvd`).
void ImportClipFile(const std::string& path);

// Asks for a clip (file type 'KVD ') and converts it; sets `clipConverted`
// when it was chosen, accepted and written out.
void ConvertClip();
// Converts the clip at `path` as if it had been chosen in the dialog.
void ConvertChosenClip(const std::string& path);

// Builds the movie and its window from the frame files; only after a
// conversion.
void BuildClipMovie();

// The clip named after "--import" in the program's arguments; empty when
// there is none.
std::string ImportArgument(int argc, char** argv);
