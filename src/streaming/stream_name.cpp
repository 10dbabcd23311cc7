// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "streaming/stream_name.h"

#include <filesystem>

// Builds a served movie's escaped name and its URL; StreamUrl inserts the name as given, so it
// must be escaped beforehand.
std::string StreamNameOf(const std::string& moviePath) {
    const std::string file = std::filesystem::path(moviePath).filename().string();
    static const char kHex[] = "0123456789ABCDEF";
    std::string name;
    // Unsigned, so a byte of 0x80 or more stays positive and c >> 4 stays within kHex.
    for (const unsigned char c : file) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            name += char(c);
        } else {
            // A blank, 0x20, becomes %20.
            name += '%';
            name += kHex[c >> 4];
            name += kHex[c & 0xF];
        }
    }
    return name;
}

std::string StreamUrl(const std::string& address, int port, const std::string& name) {
    // Without brackets, an IPv6 address's colons would run into the port's.
    const bool v6 = address.find(':') != std::string::npos;
    return "rtsp://" + (v6 ? "[" + address + "]" : address) + ":" + std::to_string(port) + "/" +
           name;
}
