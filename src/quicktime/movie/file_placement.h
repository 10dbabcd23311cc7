#pragma once

#include <filesystem>

// Putting a finished file in place, in one step, so that the name always
// holds either what was there or the whole new file.

// Moves `from` to `to`. Without `replace` an existing `to` is never
// overwritten, even one that appeared a moment before (renameat2 with
// RENAME_NOREPLACE, or a hard link and then an unlink where the file system
// does not offer it): EEXIST then. With `replace` it is a rename. Answers 0
// or the errno.
int PlaceFile(const std::filesystem::path& from, const std::filesystem::path& to, bool replace);

// Flushes a folder's entries to the disk, so that a file placed in it
// survives a power cut ("" is the current folder).
void SyncFolder(const std::filesystem::path& folder);
