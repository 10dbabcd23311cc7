// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/shell/shell.h"

#include <QFile>
#include <QMimeDatabase>

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <memory>

#include "win/shell/recent_documents.h"

namespace {

bool NamesSomething(const std::string& path) {
    struct stat info;
    return !path.empty() && path.find('\0') == std::string::npos &&
           ::stat(path.c_str(), &info) == 0;
}

}  // namespace

std::string FileTypeDescription(const std::string& path) {
    if (!NamesSomething(path)) return {};
    QMimeType type =
        QMimeDatabase().mimeTypeForFile(QFile::decodeName(QByteArray::fromStdString(path)));
    // shared-mime-info calls it "QuickTime video"; the program's callers
    // compare with the name the desktop of its origin gives.
    if (type.name() == QLatin1String("video/quicktime")) return "QuickTime Movie";
    return type.comment().toStdString();
}

std::string FileDisplayName(const std::string& path) {
    if (!NamesSomething(path)) return {};
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    if (trimmed == "/") return trimmed;
    std::string name = trimmed.substr(trimmed.rfind('/') + 1);
    if (name == "." || name == "..") {
        // These stand for a folder whose own name the path does not hold.
        std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
        if (!real) return {};
        std::string resolved = real.get();
        return resolved == "/" ? resolved : resolved.substr(resolved.rfind('/') + 1);
    }
    return name;
}

bool AddRecentDocument(const std::string& path) {
    std::string list = DefaultRecentListPath();
    if (list.empty()) return false;
    return RecentDocuments(list, ThisApplication()).Add(path).ok();
}
