// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/shell/recent_files.h"

#include <QDateTime>

#include <algorithm>
#include <optional>
#include <utility>

#include "win/shell/file_uri.h"
#include "win/shell/list_file.h"
#include "win/shell/xbel_list.h"
#include "win/shell/xml_tree.h"

namespace {

// Reads the recently-used list and answers which local files one application has used, newest
// first, and which folders they lie in. The bytes go through the same size and tree limits as in
// the writer, then each bookmark is kept only if it has an element for the application and a URI
// that yields a path. The kept pairs of time and path are sorted, and only then freed of
// duplicates and cut to the limit. The folder step works on plain paths and needs no list.
const QString kNone;
const QString kBookmarkNs = QString::fromLatin1(kBookmarkNamespace);

// The pointer leads into the parent's own children and holds only while that vector is unchanged.
const XmlNode* ChildElement(const XmlNode& parent, const QString& ns, const QString& name) {
    const std::ptrdiff_t at = parent.FindChild(ns, name);
    return at < 0 ? nullptr : &parent.children[static_cast<std::size_t>(at)];
}

// Our application's element under bookmark/info/metadata/applications.
const XmlNode* ApplicationElement(const XmlNode& bookmark, const QString& name) {
    const XmlNode* info = ChildElement(bookmark, kNone, QStringLiteral("info"));
    if (!info) return nullptr;
    // Looks through each metadata block whatever its owner, and goes on to the next when one has
    // no matching application.
    for (const XmlNode& metadata : info->children) {
        if (!metadata.Is(kNone, QStringLiteral("metadata"))) continue;
        const XmlNode* applications =
            ChildElement(metadata, kBookmarkNs, QStringLiteral("applications"));
        if (!applications) continue;
        for (const XmlNode& application : applications->children) {
            if (application.Is(kBookmarkNs, QStringLiteral("application")) &&
                application.Attribute(QStringLiteral("name")) == name)
                return &application;
        }
    }
    return nullptr;
}

QDateTime TimeAttribute(const XmlNode& node, const char* name) {
    // A missing or malformed attribute gives an invalid QDateTime, which LastUse takes as the sign
    // to try its next source.
    return QDateTime::fromString(node.Attribute(QLatin1String(name)), Qt::ISODate);
}

// When we last used the file: our application's time, older GLib's seconds
// since 1970, else the bookmark's own.
QDateTime LastUse(const XmlNode& bookmark, const XmlNode& application) {
    // The first valid time wins, even if a later source holds a newer one: the bookmark's times
    // may stem from another program's use of the file.
    QDateTime when = TimeAttribute(application, "modified");
    if (!when.isValid()) {
        bool number = false;
        const qint64 seconds =
            application.Attribute(QStringLiteral("timestamp")).toLongLong(&number);
        if (number) when = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    }
    if (!when.isValid()) when = TimeAttribute(bookmark, "visited");
    if (!when.isValid()) when = TimeAttribute(bookmark, "modified");
    return when;
}

}  // namespace

std::vector<std::string> RecentFilesOf(const std::string& listPath, const QString& applicationName,
                                       std::size_t limit) {
    // An empty name would match application elements without a name, since a null QString equals
    // an empty one. A limit of 0 would never be met by the equality test after the first push
    // below.
    if (listPath.empty() || applicationName.isEmpty() || limit == 0) return {};
    const ListFileContent content = ReadListFile(listPath, kMaxRecentListBytes);
    if (content.status != ListReadStatus::kOk) return {};
    XmlDocument list;
    // Refers to content.bytes without copying, so content has to live until the parse is done.
    const QByteArray bytes =
        QByteArray::fromRawData(content.bytes.data(), static_cast<qsizetype>(content.bytes.size()));
    if (ReadXmlDocument(bytes, XmlLimits{64, kMaxRecentListNodes}, list) != XmlReadStatus::kOk ||
        !IsRecentList(list))
        return {};

    std::vector<std::pair<QDateTime, std::string>> used;
    for (const XmlNode& bookmark : list.root.children) {
        if (!bookmark.Is(kNone, QStringLiteral("bookmark"))) continue;
        const XmlNode* application = ApplicationElement(bookmark, applicationName);
        if (!application) continue;
        std::optional<std::string> path =
            PathFromFileUri(bookmark.Attribute(QStringLiteral("href")).toStdString());
        if (!path || path->empty()) continue;
        used.emplace_back(LastUse(bookmark, *application), std::move(*path));
    }
    // Newest first; an entry without a readable time goes last.
    std::stable_sort(used.begin(), used.end(), [](const auto& a, const auto& b) {
        // Validity is compared first so that times are only weighed against each other when both
        // or neither can be read; ties keep the list's order.
        if (a.first.isValid() != b.first.isValid()) return a.first.isValid();
        return a.first > b.first;
    });
    std::vector<std::string> files;
    for (auto& entry : used) {
        // Two bookmarks can lead to one path. As the times are sorted by now, the first one seen
        // is the newest: with a limit of 2, the paths a, a, b, c give a, b, because a skipped
        // duplicate does not count.
        if (std::find(files.begin(), files.end(), entry.second) != files.end()) continue;
        files.push_back(std::move(entry.second));
        if (files.size() == limit) break;
    }
    return files;
}

// The order of first appearance is kept, so folders of the newest files lead: "/a/x", "/b/y",
// "/a/z" give "/a", "/b". A name without a slash has no folder to offer and is skipped.
std::vector<std::string> FoldersOf(const std::vector<std::string>& files) {
    std::vector<std::string> folders;
    for (const std::string& file : files) {
        const std::string::size_type slash = file.rfind('/');
        if (slash == std::string::npos) continue;
        std::string folder = slash == 0 ? std::string("/") : file.substr(0, slash);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    }
    return folders;
}
