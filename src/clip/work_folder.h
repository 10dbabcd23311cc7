#pragma once

#include <cstdint>
#include <string>

#include "clip/clip_format.h"

// The work folder "temp/" beside the executable, into which each frame of a
// clip is written as "temp_<n>.bmp" before the movie is built from them.

// The folder holding the running executable, with forward slashes and a
// final slash, followed by "temp/". Empty until set up.
extern std::string workFolderPath;
// Set once the work folder has been set up in this run; never cleared.
extern bool workFolderReady;

// Computes `workFolderPath` from the executable's real path and creates the
// folder (one level; an existing folder is simply used).
void SetUpWorkFolder();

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
