// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recent_list_reader.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <QXmlStreamReader>

#include <fstream>
#include <sstream>

#include "glib_bookmarks.h"

namespace {

// Elements are matched by namespace address, not prefix, so a list that binds other prefixes reads
// the same.
const QString kBookmarkNs =
    QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");

}  // namespace

const ListedBookmark* ListedRecentDocuments::Find(const std::string& path) const {
    for (const ListedBookmark& bookmark : bookmarks) {
        if (QUrl(bookmark.href).toLocalFile() == QString::fromStdString(path)) return &bookmark;
    }
    return nullptr;
}

ListedRecentDocuments ReadRecentList(const std::filesystem::path& file) {
    ListedRecentDocuments list;
    QByteArray bytes = QByteArray::fromStdString(ReadText(file));
    QXmlStreamReader reader(bytes);
    // The root is at depth 1 and its bookmarks at 2. In a usual entry the mime type is at 5 and an
    // application at 6.
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            if (depth == 1 && reader.name() != QLatin1String("xbel")) {
                list.error = "root is " + reader.name().toString();
                return list;
            }
            if (depth == 2 && reader.name() == QLatin1String("bookmark")) {
                ListedBookmark bookmark;
                bookmark.href = reader.attributes().value("href").toString();
                bookmark.added = reader.attributes().value("added").toString();
                bookmark.modified = reader.attributes().value("modified").toString();
                bookmark.visited = reader.attributes().value("visited").toString();
                list.bookmarks.push_back(bookmark);
            }
            // Elements arrive in document order, so a nested one belongs to the bookmark opened
            // last. The empty check covers nested elements that come before the first bookmark.
            if (depth > 2 && !list.bookmarks.empty()) {
                ListedBookmark& bookmark = list.bookmarks.back();
                if (reader.namespaceUri() == kMimeNs && reader.name() == QLatin1String("mime-type"))
                    bookmark.mimeType = reader.attributes().value("type").toString();
                if (reader.namespaceUri() == kBookmarkNs &&
                    reader.name() == QLatin1String("application")) {
                    // Keyed by name, so a second application element with the same name overwrites
                    // the first instead of adding one.
                    ListedApplication& application =
                        bookmark.applications[reader.attributes().value("name").toString()];
                    application.exec = reader.attributes().value("exec").toString();
                    application.modified = reader.attributes().value("modified").toString();
                    application.count = reader.attributes().value("count").toString();
                }
            }
        } else if (reader.isEndElement()) {
            // An element like <bookmark/> reports a start and an end as well, so the depth stays
            // balanced.
            --depth;
        }
    }
    // The loop also ends on a parse error, and this tells the two apart. Bookmarks read before the
    // error stay in the list.
    list.wellFormed = !reader.hasError();
    if (reader.hasError()) list.error = reader.errorString();
    return list;
}

// Binary mode keeps line ends and zero bytes, which the exact comparisons rely on. A file that
// cannot be opened gives an empty string.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the old content. The stream closes on return, so the next reader sees the bytes.
void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// A second opinion from GLib's own parser. Where the library cannot be had, the check is passed
// over and the test goes on.
void ExpectGlibAccepts(const std::filesystem::path& file, int bookmarks) {
    const GlibBookmarks* glib = GlibBookmarks::Get();
    if (!glib) return;
    std::string error;
    EXPECT_TRUE(glib->Load(file.string(), error)) << error;
    EXPECT_EQ(glib->Size(file.string()), bookmarks);
}
