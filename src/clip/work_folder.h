// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "base/unique_fd.h"
#include "clip/clip_format.h"

// The work folder into which each frame of a clip is written as
// "temp_<n>.bmp" before the movie is built from them.
//
// It is a folder of this run's own, "run-XXXXXX/", inside a base folder:
// "temp/" beside the executable, or, when that cannot be created or written
// (an installed program), "kazmo-clip-converter/" in the user's cache
// directory ($XDG_CACHE_HOME, else ~/.cache). Two copies of the program
// running at once therefore never import, or clear, each other's frame
// files. A run holds a lock on its folder's ".lock" file for as long as it
// lives; a later run removes the folders whose lock nobody holds (runs that
// ended without clearing up), and only those.

// This run's folder, with forward slashes and a final slash. Empty until set
// up (and when no base folder could be written at all).
extern std::string workFolderPath;
// Set once the work folder has been set up in this run; never cleared.
extern bool workFolderReady;

// Sets up `workFolderPath`: the first base folder that takes a run folder.
// An existing base folder is simply used. Never reports anything: with no
// writable base the path is empty and every frame file fails to be written.
void SetUpWorkFolder();

// The two base folders, in the order they are tried. An installed program
// (its executable in the "bin" folder of a prefix) keeps nothing beside
// itself and goes to the cache at once; one run from its build tree keeps
// its work folder beside it.
std::string WorkFolderBaseBesideExecutable();
bool RunsInstalled();
// Empty when neither $XDG_CACHE_HOME (absolute) nor $HOME is set.
std::string WorkFolderBaseInCache();

// A run's hold on its folder inside a base folder.
struct WorkFolderClaim {
    std::string path;  // the run folder, ending in a slash; empty when none
    UniqueFd lock;     // holds the run's lock on path + ".lock"
};

// Creates the base folder if needed (its own last level only, or the whole
// chain for the cache), removes the folders of ended runs in it, and makes a
// new locked run folder there. False when the base cannot take one.
[[nodiscard]] bool ClaimWorkFolder(const std::string& base, bool createParents,
                                   WorkFolderClaim& claim);

// Removes the run folders inside `base` whose runs have ended (no lock
// held), with their frame files. Answers how many were removed.
int RemoveEndedRunFolders(const std::string& base);

// Ends this run's hold on its folder and forgets the setting up, as a new
// run would start (tests run several "runs" in one process). The folder's
// files stay, for the next run to remove.
void ResetWorkFolder();

// At the end of a run: removes this run's folder with its frame files and
// its lock. The run has no work folder from then on (the path is empty; it
// stays set up, so that no new one is made). Anything else put into the
// folder stays, and so does the folder then.
void RemoveWorkFolder();

// `folder` + "temp_" + n + ".bmp", n in decimal without leading zeros.
std::string FrameFilePathIn(const std::string& folder, std::uint32_t n);
std::string FrameFilePath(std::uint32_t n);

// Removes temp_1.bmp, temp_2.bmp, ... from `folder`, stopping at the first
// number whose removal fails. Returns how many were removed.
std::uint32_t ClearFrameFilesIn(const std::string& folder);
// The same for the work folder, setting it up first when needed.
std::uint32_t ClearFrameFiles();

// Writes frame file n of the work folder from one frame record.
[[nodiscard]] bool WriteFrameBitmap(std::uint32_t n, const ClipHeader& header,
                                    const std::uint8_t* frameData, std::string& problem);
