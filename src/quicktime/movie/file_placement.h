// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Putting a finished file in place, in one step, so that the name always
// holds either what was there or the whole new file; and the temporary
// files written before that step.

// Moves `from` to `to`. Without `replace` an existing `to` is never
// overwritten, even one that appeared a moment before (renameat2 with
// RENAME_NOREPLACE, or a hard link and then an unlink where the file system
// does not offer it): EEXIST then. With `replace` it is a rename. Answers 0
// or the errno.
int PlaceFile(const std::filesystem::path& from, const std::filesystem::path& to, bool replace);

// Flushes a folder's entries to the disk, so that a file placed in it
// survives a power cut ("" is the current folder).
void SyncFolder(const std::filesystem::path& folder);

// A temporary file of this process for `target`, in its folder:
//   .<target's name>.kazmo-<pid>-<number><suffix>
// The process id lets a later process tell the leftovers of one that died
// (SIGKILL, a power cut) from the files of one still running. The target's
// name is cut (at a character's start) so that the whole name stays within
// NAME_MAX whatever the target's length. `suffix` is ".part" or ".tmp".
std::filesystem::path TemporaryPathFor(const std::filesystem::path& target, unsigned number,
                                       std::string_view suffix);

// The process id a temporary file's name carries, 0 when the name is not
// one of ours. Besides the form above, exports' names of earlier versions
// (.<name>.<pid>.<number>.part) are read.
long TemporaryFileOwner(std::string_view name);

// Removes from `folder` ("" for the current folder) the temporary files of
// processes that no longer run: regular files of this user with a name
// TemporaryFileOwner reads, never one of a live process. Answers how many.
int RemoveDeadProcessesTemporaries(const std::filesystem::path& folder);

// Whether a process with this id runs (or exists under another user).
bool ProcessIsAlive(long pid);
