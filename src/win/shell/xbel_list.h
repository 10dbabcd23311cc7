// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <string>

#include "win/shell/xml_tree.h"

// The desktop's recently-used list in its XBEL form, as GLib's bookmark file
// reads and writes it:
//
//   <xbel version="1.0" xmlns:bookmark="..." xmlns:mime="...">
//     <bookmark href="file:///..." added="..." modified="..." visited="...">
//       <info>
//         <metadata owner="http://freedesktop.org">
//           <mime:mime-type type="video/quicktime"/>
//           <bookmark:applications>
//             <bookmark:application name="..." exec="..." modified="..." count="1"/>
//
// Only what belongs to one bookmark is changed; every other bookmark and
// everything we do not know stays as it was read.

inline constexpr char kBookmarkNamespace[] =
    "http://www.freedesktop.org/standards/desktop-bookmarks";
inline constexpr char kMimeNamespace[] = "http://www.freedesktop.org/standards/shared-mime-info";

struct RecentEntry {
    std::string uri;          // the file's URI, as FileUriFromPath makes it
    QString mimeType;         // "video/quicktime"
    QString applicationName;  // identifies our application element among others
    QString applicationExec;  // command line with %f, stored shell-quoted as GLib does
    QDateTime when;           // added / modified / visited, in UTC
};

// An empty list with the namespaces declared.
XmlDocument NewRecentList();

// Whether a parsed document is a bookmark list at all (root element "xbel").
[[nodiscard]] bool IsRecentList(const XmlDocument& document);

enum class RecentChange { kAdded, kRefreshed };

// Refreshes the bookmark of entry.uri (its modified and visited times, our
// application's count and time) or, when the list has none, appends one.
// URIs are compared after decoding, so an entry another program wrote with
// other escapes is still found.
RecentChange AddOrRefreshBookmark(XmlDocument& list, const RecentEntry& entry);

// Removes the bookmarks seen longest ago (never the one of keepUri) until the
// list would be written in at most maxBytes and read back within
// limits.maxNodes, with some room left so the next additions do not trim
// again. Answers whether the list now fits.
[[nodiscard]] bool TrimRecentList(XmlDocument& list, std::size_t maxBytes, const XmlLimits& limits,
                                  const std::string& keepUri);

struct ComposedRecentList {
    QByteArray bytes;  // the new list, which reads back within the limits
    RecentChange change = RecentChange::kAdded;
    bool keepOldAside = false;  // the old list could not be carried over
};

// The new content of the list after adding `entry` to the old content
// `old` (empty: no list yet). When `oldUnusable` is set (it was too large to
// read), or the old content does not read as a list within `limits`, or what
// would be written from it does not read back (the reader is laxer about
// some inputs than about our rewrite of them), the new list holds only the
// entry and keepOldAside tells the caller to keep the old file.
ComposedRecentList ComposeRecentList(const QByteArray& old, bool oldUnusable,
                                     const RecentEntry& entry, std::size_t maxBytes,
                                     const XmlLimits& limits);

// "2024-05-01T12:34:56.789Z": ISO 8601 in UTC, as the list stores times.
QString RecentListTime(const QDateTime& when);

// The text in single quotes, each ' written as '\'' (what GLib's unquoting
// expects of an exec attribute).
QString ShellQuote(const QString& text);
