// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// What the desktop shell knows about files: their type, their name as shown,
// and the recently-used list. Paths are bytes in the system's encoding.

// The description of the file's type from the MIME database (the type's
// comment, in the user's language). A QuickTime movie answers exactly
// "QuickTime Movie", whatever the database calls it; a path that names
// nothing answers "". Like the desktop, the name's extension decides before
// the content: a text file named "x.mov" is a QuickTime Movie, a folder never.
std::string FileTypeDescription(const std::string& path);

// The file's name as a file manager shows it (the last part of the path,
// trailing slashes ignored); "" when the path names nothing.
std::string FileDisplayName(const std::string& path);

// Adds the file to the desktop's recently-used list, or refreshes its entry
// there. False when the list could not be updated (turned off, unwritable,
// busy); the list is never left damaged. See recent_documents.h.
[[nodiscard]] bool AddRecentDocument(const std::string& path);
