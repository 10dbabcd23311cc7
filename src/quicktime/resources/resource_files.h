// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quicktime/base/file_spec.h"
#include "quicktime/base/four_char_code.h"
#include "quicktime/base/service_status.h"
#include "quicktime/memory/handles.h"

// Resource files. The program's own executable holds the resources that
// were registered as built in (built_in_resources.h); any other file holds
// none. Open files form a chain: a lookup searches the current file, then
// the files opened before it.

// Opens the file of `spec` as a resource file (any permission) and makes
// it current; answers its reference number, or -1 with ResError: -43 when
// the file does not exist, -193 when it has no resources. Opening the same
// file again answers the number it already has.
std::int16_t FSpOpenResFile(const FileSpec* spec, std::int8_t permission);

// Closes a resource file and releases the resources read from it; the
// current file becomes the one opened before it when it was current.
void CloseResFile(std::int16_t refNum);

// Makes an open resource file current (0: the engine's own, which holds
// nothing); ResError -193 for a number that is not open.
void UseResFile(std::int16_t refNum);
// The current resource file (0 when none of the program's is open).
std::int16_t CurResFile();

// The result of the last resource call.
[[nodiscard]] OSErr ResError();

// A resource's bytes in a handle owned by its resource file (the same
// handle each time until released); null with ResError -192 when no file
// in the chain has it. Get1Resource looks in the current file only.
Handle GetResource(OSType type, std::int16_t id);
Handle Get1Resource(OSType type, std::int16_t id);
// Releases a handle given by GetResource; the next GetResource reads the
// resource again.
void ReleaseResource(Handle resource);

// Entry `index` (from 1) of string list `listId` as a counted string into
// `text` (256 bytes); an empty string when the list or entry is missing.
void GetIndString(unsigned char* text, std::int16_t listId, std::int16_t index);
