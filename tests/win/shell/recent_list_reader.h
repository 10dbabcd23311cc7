// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Reads a recently-used list the way a desktop does, with a plain
// QXmlStreamReader and nothing of the code under test, so the tests check
// the file itself.

struct ListedApplication {
    QString exec;
    QString modified;
    QString count;
};

struct ListedBookmark {
    QString href;
    QString added;
    QString modified;
    QString visited;
    QString mimeType;
    std::map<QString, ListedApplication> applications;  // by name
};

struct ListedRecentDocuments {
    bool wellFormed = false;
    QString error;
    std::vector<ListedBookmark> bookmarks;

    // The bookmark whose href names `path` (decoded by QUrl), or null.
    const ListedBookmark* Find(const std::string& path) const;
};

ListedRecentDocuments ReadRecentList(const std::filesystem::path& file);
std::string ReadText(const std::filesystem::path& file);
void WriteText(const std::filesystem::path& file, const std::string& text);

// GLib's bookmark parser (the one GTK desktops use) accepts the list and
// finds `bookmarks` entries in it; the check is left out when libglib cannot
// be loaded.
void ExpectGlibAccepts(const std::filesystem::path& file, int bookmarks);
