// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The name a movie is served under, rtsp://ADDRESS:PORT/NAME: its file's
// name, each byte other than letters, digits and "-._~" escaped as %XX, so
// that a name with blanks, "?", "#" or "/"-like bytes stays one path part.
std::string StreamNameOf(const std::string& moviePath);

// The URL of a stream: an IPv6 address goes in brackets.
std::string StreamUrl(const std::string& address, int port, const std::string& name);
