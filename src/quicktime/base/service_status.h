// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/base/movie_status.h"
#include "quicktime/base/status.h"

// Status codes of the engine's services (files, memory, resources,
// components, codecs and its start-up), beside the shared ones.

// Files.
inline constexpr OSErr bdNamErr = -37;       // a name that is empty or too long
inline constexpr OSErr posErr = -40;         // a position before the start of the file
inline constexpr OSErr tmfoErr = -42;        // too many files open
inline constexpr OSErr wPrErr = -44;         // the volume is read-only
inline constexpr OSErr fBsyErr = -47;        // the folder is not empty
inline constexpr OSErr permErr = -54;        // the file cannot be opened with this permission
inline constexpr OSErr dirNFErr = -120;      // the folder does not exist
inline constexpr OSErr notAFileErr = -1302;  // a folder or a device where a file was expected

// Memory.
inline constexpr OSErr nilHandleErr = -109;  // the handle's block was released or emptied
inline constexpr OSErr memWZErr = -111;      // not a handle of the engine
inline constexpr OSErr memLockedErr = -117;  // a locked block would have to move

// Resources.
inline constexpr OSErr resFNotFound = -193;  // the file has no resources

// Components and handlers.
inline constexpr OSErr cantFindHandler = -2003;      // no importer for this kind of data
inline constexpr OSErr invalidComponentID = -3000;   // not an open component of that kind
inline constexpr OSErr validInstancesExist = -3001;  // the component still has open instances

// Codecs.
inline constexpr OSErr codecErr = -8960;         // the decoder failed
inline constexpr OSErr noCodecErr = -8961;       // no decoder for the sample's format
inline constexpr OSErr codecBadDataErr = -8969;  // the sample's bytes are damaged

// Start-up.
inline constexpr OSErr qtmlDllLoadErr = -2092;     // the codec libraries cannot be used
inline constexpr OSErr qtmlUninitialized = -2093;  // the engine was not initialised
