// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "win/shell/xml_tree.h"

// The desktop's recently-used list (freedesktop recently-used.xbel), kept by
// a read-modify-write that never leaves the file half written and never
// drops what another writer put in it.
//
// A list file we cannot trust (not XML, truncated, larger than
// kMaxRecentListBytes, deeper or bigger than the tree limits, a DOCTYPE that
// declares entities, a root that is not "xbel", or content whose rewrite
// would not read back) is never parsed further, never trimmed and never
// deleted: it is kept beside the list as
// "recently-used.xbel.unreadable-<UTC time>" (a hard link, so the original
// bytes stay exactly as they were) and a fresh list holding our entry takes
// its place. A list that is not a regular file (a folder, or a link to
// /dev/null, the usual way to turn the history off) or that we may not read
// is left alone and nothing is added.

// What the list may make us read and build; beyond either bound the file
// counts as unreadable. Real lists stay far below: a thousand entries take
// under 1 MiB and about 15,000 nodes (some 40 bytes a node, so the two bounds
// meet at about the same size).
inline constexpr std::size_t kMaxRecentListBytes = 16u << 20;
inline constexpr std::size_t kMaxRecentListNodes = 400000;

// The program as the list names it: `name` tells our entries from other
// programs' and `exec` is a command line that opens a file (with %f).
struct RecentApplication {
    QString name;
    QString exec;
};

struct RecentDocumentsOptions {
    std::function<QDateTime()> clock;  // UTC now when empty
    std::size_t maxListBytes = kMaxRecentListBytes;
    XmlLimits limits{64, kMaxRecentListNodes};
    std::chrono::milliseconds lockPatience{5000};
    // Runs once per attempt, after the new list is written and before it
    // replaces the old one (tests: another writer, or a crash, at that point).
    std::function<void()> beforeReplace;
};

enum class RecentStatus {
    kAdded,
    kRefreshed,
    kBadPath,         // empty, a zero byte, or no absolute form
    kListDisabled,    // the list is not a regular file: left alone
    kListUnreadable,  // no permission to read it: left alone
    kWriteFailed,     // the folder or file cannot be written; the old list is as it was
    kBusy,            // our lock was held too long, or the list kept changing under us
};

struct RecentUpdate {
    RecentStatus status = RecentStatus::kWriteFailed;
    std::string keptAsidePath;  // where an unreadable list was kept, if one was

    [[nodiscard]] bool ok() const {
        return status == RecentStatus::kAdded || status == RecentStatus::kRefreshed;
    }
};

class RecentDocuments {
  public:
    // `listPath` is the list file; its folder is created when missing.
    RecentDocuments(std::string listPath, RecentApplication application,
                    RecentDocumentsOptions options = {});

    // Adds `path` (made absolute against the current folder) to the list, or
    // refreshes its entry. A path that names no file is added all the same,
    // typed by its name, as the desktop's own recent-files store does.
    [[nodiscard]] RecentUpdate Add(const std::string& path) const;

    const std::string& listPath() const { return listPath_; }

  private:
    std::string listPath_;
    RecentApplication application_;
    RecentDocumentsOptions options_;
};

// $XDG_DATA_HOME/recently-used.xbel, or ~/.local/share/recently-used.xbel
// when XDG_DATA_HOME is unset or not absolute. Empty when there is no home.
std::string DefaultRecentListPath();

// This program: the application name when one is set, else the executable's
// file name; exec runs the executable with the file.
RecentApplication ThisApplication();
