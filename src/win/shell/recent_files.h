// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

#include "win/shell/recent_documents.h"

// What this program put into the desktop's recently-used list, read back for
// the file dialogs' places. Reading only: the list is never locked, changed
// or kept aside here. A list that is missing, not a regular file, unreadable,
// larger than kMaxRecentListBytes or not a list within the tree limits
// answers nothing.

// The local files of the bookmarks that name `applicationName` among their
// applications, the most recently used first (by our application's own time,
// else the bookmark's), at most `limit` of them. Entries that are not local
// file URIs are skipped; whether the files still exist is not checked.
std::vector<std::string> RecentFilesOf(const std::string& listPath, const QString& applicationName,
                                       std::size_t limit);

// The folders of `files` in their order, each once.
std::vector<std::string> FoldersOf(const std::vector<std::string>& files);
