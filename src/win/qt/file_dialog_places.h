// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <string>
#include <vector>

// The places of the file dialogs' sidebar, as a desktop's own file dialogs
// offer them: the computer, the home folder, the person's folders (Desktop,
// Documents, Videos, Pictures, Music, Downloads), the folders the desktop
// keeps as bookmarks, the mounted drives and the folders this program used
// recently.

struct PlaceSources {
    QString home;
    QStringList userFolders;    // the XDG user directories, in sidebar order
    QString bookmarksFile;      // gtk-3.0/bookmarks; need not exist
    QStringList drives;         // mount points of removable and other drives
    QStringList recentFolders;  // most recent first
};

// Where the places come from on this desktop: QStandardPaths for home and
// the user directories, $XDG_CONFIG_HOME/gtk-3.0/bookmarks, the mounted
// volumes under /media, /run/media and /mnt, and the folders of
// `recentFiles` (the files this program used recently, newest first).
PlaceSources DesktopPlaceSources(const std::vector<std::string>& recentFiles);

// The sidebar's entries: "file:" (the computer) first, then each folder of
// `sources` that exists, once, in the order above. A user directory that is
// the home folder itself (an unset one) is left out. Only local bookmarks
// count; a bookmarks file larger than kMaxBookmarksBytes is ignored.
inline constexpr qint64 kMaxBookmarksBytes = 1 << 20;
QList<QUrl> SidebarPlaces(const PlaceSources& sources);

// The folders named in the bookmarks file at `path`, as written (one
// "file:///path optional label" per line); missing or unreadable: none.
QStringList BookmarkedFolders(const QString& path);

// The local files this program used recently (from the desktop's
// recently-used list), the newest first, at most `limit`.
std::vector<std::string> RecentFilesOfThisProgram(std::size_t limit);
