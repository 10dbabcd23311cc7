// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

// GLib's bookmark-file parser, the reader GTK desktops use for the
// recently-used list, loaded at run time from the libglib-2.0 that Qt itself
// links. Tests use it as a second, stricter reader of what we write, and
// g_filename_to_uri as the reference for file URIs.

struct GlibApplicationInfo {
    std::string exec;  // expanded by GLib for the bookmark's file
    unsigned count = 0;
    long long stamp = 0;
};

class GlibBookmarks {
  public:
    // Null when libglib cannot be loaded.
    static const GlibBookmarks* Get();

    // Loads `file`; false with GLib's message in `error` when it refuses it.
    bool Load(const std::string& file, std::string& error) const;
    int Size(const std::string& file) const;
    bool HasItem(const std::string& file, const std::string& uri) const;
    std::optional<std::string> MimeType(const std::string& file, const std::string& uri) const;
    std::optional<GlibApplicationInfo> ApplicationInfo(const std::string& file,
                                                       const std::string& uri,
                                                       const std::string& application) const;
    std::optional<std::string> FilenameToUri(const std::string& path) const;

    struct Functions;

  private:
    GlibBookmarks() = default;
    const Functions* functions_ = nullptr;
};
