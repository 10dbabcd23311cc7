// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Files a conversion keeps while it runs, named after its process so that a
// later run can tell the leftovers of a run that died (SIGKILL, a power cut)
// from those of one still running:
//   work folders  <temporary folder>/kvdconvert-<pid>-XXXXXX/
//   frame sets    <frame files' folder>/.kvdconvert-<pid>-XXXXXX/
//   movies        <movie's folder>/.kvdconvert-<pid>-<n>.tmp
// The movie engine's temporary files (exports, hints) carry the process id
// too (quicktime/movie/file_placement.h).

// The folder for temporary files: $TMPDIR when it names a folder, else
// /tmp, as is the convention.
std::string TemporaryFolder();
// Sets TMPDIR to TemporaryFolder() when it is set to anything else, so that
// every part of the process uses the same usable folder.
void UseUsableTemporaryFolder();

// The name prefix of this process's work folders.
std::string WorkFolderPrefix();

// A new temporary movie name in `folder` for this process ("" for the
// current folder).
std::string TemporaryMoviePath(const std::string& folder);

// Removes, from `folder`, the work folders and frame sets (with their frame
// files) or the temporary movies of kvdconvert processes that no longer run;
// never those of a live process; the movies' sweep takes the engine's temporary files
// of dead processes with them. Answers how many were removed.
int RemoveDeadRunsWorkFolders(const std::string& folder);
int RemoveDeadRunsMovies(const std::string& folder);
