// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/file_dialog_places.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>

#include "win/qt/qt_text.h"
#include "win/shell/recent_documents.h"
#include "win/shell/recent_files.h"

namespace {

// How many recently used folders the sidebar shows.
constexpr std::size_t kRecentFolders = 5;

// Where desktops mount drives for the person: /media/NAME or
// /media/USER/NAME, /run/media/USER/NAME, /mnt/NAME. Deeper mounts and
// memory file systems are the system's own business.
bool IsDriveMountPoint(const QStorageInfo& volume) {
    // A volume that is not ready is refused before its type and path are looked at.
    if (!volume.isValid() || !volume.isReady()) return false;
    const QByteArray type = volume.fileSystemType();
    if (type == "tmpfs" || type == "ramfs" || type == "overlay" || type == "squashfs") return false;
    const QString root = QDir::cleanPath(volume.rootPath());
    struct Parent {
        const char* path;
        int fewest, most;  // components below it
    };
    // The bounds count the path components left after the prefix: /media/USER/DISK leaves two and
    // passes, while /mnt/a/b leaves two where /mnt/ allows one and is refused. /media itself never
    // matches, because cleanPath leaves it without the closing slash that the prefix has.
    for (const Parent& parent :
         {Parent{"/media/", 1, 2}, Parent{"/run/media/", 2, 2}, Parent{"/mnt/", 1, 1}}) {
        const QLatin1String prefix(parent.path);
        if (!root.startsWith(prefix)) continue;
        const qsizetype depth =
            root.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts).size();
        // None of the prefixes begins another, so the first match settles the answer.
        return depth >= parent.fewest && depth <= parent.most;
    }
    return false;
}

// Gives the one spelling by which SidebarPlaces compares folders, so "/data/clips/" and
// "/data/clips" count as the same. An empty, relative or missing path, or one that is no folder,
// gives an empty string. Symbolic links are not resolved, so a link and its target stay two
// folders.
QString CleanFolder(const QString& path) {
    if (path.isEmpty()) return {};
    const QFileInfo info(path);
    if (!info.isAbsolute() || !info.isDir()) return {};
    return QDir::cleanPath(info.absoluteFilePath());
}

}  // namespace

QStringList BookmarkedFolders(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBookmarksBytes) return {};
    // The limit is given to the read as well, so a file that grows after the size check still
    // cannot bring in more.
    const QByteArray bytes = file.read(kMaxBookmarksBytes);
    QStringList folders;
    for (const QByteArray& line : bytes.split('\n')) {
        // The URI ends at the first blank; a label may follow.
        const QByteArray uri = line.trimmed().split(' ').value(0);
        if (uri.isEmpty()) continue;
        const QUrl url = QUrl::fromEncoded(uri, QUrl::StrictMode);
        if (!url.isValid() || !url.isLocalFile()) continue;
        folders << url.toLocalFile();
    }
    return folders;
}

std::vector<std::string> RecentFilesOfThisProgram(std::size_t limit) {
    return RecentFilesOf(DefaultRecentListPath(), ThisApplication().name, limit);
}

PlaceSources DesktopPlaceSources(const std::vector<std::string>& recentFiles) {
    PlaceSources sources;
    sources.home = QDir::homePath();
    for (QStandardPaths::StandardLocation location :
         {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation,
          QStandardPaths::MoviesLocation, QStandardPaths::PicturesLocation,
          QStandardPaths::MusicLocation, QStandardPaths::DownloadLocation})
        sources.userFolders << QStandardPaths::writableLocation(location);
    sources.bookmarksFile =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/gtk-3.0/bookmarks");
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (IsDriveMountPoint(volume)) sources.drives << volume.rootPath();
    }
    for (const std::string& folder : FoldersOf(recentFiles)) {
        // Counts the folders accepted, so one that has since been deleted does not use up a place.
        // Duplicates of other places are dropped later, in SidebarPlaces, so fewer than five may
        // appear.
        if (std::size_t(sources.recentFolders.size()) == kRecentFolders) break;
        if (QFileInfo(QtPath(folder)).isDir()) sources.recentFolders << QtPath(folder);
    }
    return sources;
}

QList<QUrl> SidebarPlaces(const PlaceSources& sources) {
    // Put in directly, since add() takes only paths of existing folders.
    QList<QUrl> places{QUrl(QStringLiteral("file:"))};
    QStringList seen;
    const QString home = CleanFolder(sources.home);
    auto add = [&](const QString& path) {
        const QString folder = CleanFolder(path);
        // The first source to name a folder decides its position; a later bookmark, drive or
        // recent folder with the same path adds nothing.
        if (folder.isEmpty() || seen.contains(folder)) return;
        seen << folder;
        places << QUrl::fromLocalFile(folder);
    };
    add(home);
    for (const QString& folder : sources.userFolders) {
        if (CleanFolder(folder) != home) add(folder);
    }
    for (const QString& folder : BookmarkedFolders(sources.bookmarksFile)) add(folder);
    for (const QString& drive : sources.drives) add(drive);
    for (const QString& folder : sources.recentFolders) add(folder);
    return places;
}
