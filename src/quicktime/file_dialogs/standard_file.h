// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quicktime/base/file_spec.h"
#include "quicktime/base/four_char_code.h"

class Prompter;

// The engine's file dialogs: the open-file dialog (a type list, a filter
// asked about each directory entry, and a preview with a thumbnail of a
// movie's poster frame or of an image) and the save-file dialog. Both are
// put to the person through the window layer's Prompter, so tests script
// them.

// The prompter the dialogs go through. Without one set here they use the
// live window layer's; with neither every dialog answers "cancelled".
void SetStandardFilePrompter(Prompter* prompter);

// What a dialog answers. The FileSpec names the chosen file by
// its full path, with the real folder id of its folder as parent id, so a
// FileSpec made from its volume and parent id with a bare name lands beside it.
struct StandardFileReply {
    bool sfGood = false;       // false: cancelled
    bool sfReplacing = false;  // save: the file exists and the person chose to replace it
    OSType sfType = 0;         // open: the chosen file's type
    FileSpec sfFile;
    std::int16_t sfScript = 0;
};

// Catalog information of a directory entry, as the filter receives it.
struct CInfoPBRec {
    unsigned char ioNamePtr[256] = {};  // the entry's name (counted), not its path
    std::int16_t ioVRefNum = 0;
    std::int32_t ioDirID = 0;     // the folder holding the entry
    std::uint8_t ioFlAttrib = 0;  // 0x10 for a folder
    OSType fdType = 0;            // a file's type ('MooV', 'PNGf' ...), 0 for a folder
};
inline constexpr std::uint8_t kioFlAttribDirMask = 0x10;

// True hides the entry.
using FileFilterProcPtr = bool (*)(CInfoPBRec* entry);

// The open-file dialog: `numTypes` types from `typeList` (-1 or 0 with a
// null list: every type), `filter` (may be null) asked per entry.
void StandardGetFile(FileFilterProcPtr filter, std::int16_t numTypes, const OSType* typeList,
                     StandardFileReply* reply);
// The same with the preview of the chosen entry.
void StandardGetFilePreview(FileFilterProcPtr filter, std::int16_t numTypes, const OSType* typeList,
                            StandardFileReply* reply);

// The save-file dialog with a prompt and a proposed name (counted strings).
void StandardPutFile(const unsigned char* prompt, const unsigned char* defaultName,
                     StandardFileReply* reply);
