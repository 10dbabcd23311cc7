// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

// file:// URIs for local paths, as the desktop's recently-used list stores
// them.

// The file URI of an absolute local path. The path is taken as bytes (Linux
// file names need not be UTF-8); every byte outside the characters that may
// stand unescaped in a URI path is written as %XX with upper-case hex digits.
// The set kept unescaped is the one GLib uses, so the URI of a file equals
// the one GTK programs write for it and desktops see one entry, not two.
// Answers nothing for a relative or empty path or one holding a zero byte.
std::optional<std::string> FileUriFromPath(const std::string& absolutePath);

// The local path of a file:// URI (empty or "localhost" authority), every
// %XX decoded. Answers nothing for other URIs, a malformed escape or an
// escaped zero byte.
std::optional<std::string> PathFromFileUri(const std::string& uri);
