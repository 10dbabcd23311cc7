// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/shell/file_uri.h"

#include <string_view>

namespace {

// Characters GLib leaves as they are in the path of a file URI: letters,
// digits and - _ . ! ~ * ' ( ) / : @ & = + $ ,
bool StaysUnescaped(unsigned char c) {
    // Fixed ASCII ranges keep the answer independent of the locale; bytes from 0x80 up match
    // nothing and get escaped.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("-_.!~*'()/:@&=+$,").find(static_cast<char>(c)) !=
           std::string_view::npos;
}

// Accepts both letter cases, although FileUriFromPath writes upper case only; -1 marks anything
// else.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> FileUriFromPath(const std::string& absolutePath) {
    if (absolutePath.empty() || absolutePath.front() != '/') return std::nullopt;
    if (absolutePath.find('\0') != std::string::npos) return std::nullopt;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // Room for the worst case, in which every byte becomes three characters.
    uri.reserve(uri.size() + absolutePath.size() * 3);
    // The bytes must be unsigned so that c >> 4 stays within 0 to 15 as an index: 0xC3 becomes
    // "%C3".
    for (unsigned char c : absolutePath) {
        if (StaysUnescaped(c)) {
            uri.push_back(static_cast<char>(c));
        } else {
            uri.push_back('%');
            uri.push_back(kHex[c >> 4]);
            uri.push_back(kHex[c & 0xF]);
        }
    }
    return uri;
}

std::optional<std::string> PathFromFileUri(const std::string& uri) {
    std::string_view rest(uri);
    constexpr std::string_view kScheme = "file://";
    constexpr std::string_view kLocalhost = "localhost";
    if (rest.substr(0, kScheme.size()) != kScheme) return std::nullopt;
    rest.remove_prefix(kScheme.size());
    // A longer host such as "localhostess/a" leaves "ess/a", which the check for a leading slash
    // then rejects, like any other host name.
    if (rest.substr(0, kLocalhost.size()) == kLocalhost) rest.remove_prefix(kLocalhost.size());
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    std::string path;
    path.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path.push_back(rest[i]);
            continue;
        }
        // Both digits must exist: in "/a%4" the sign is at 2 and the size is 4, so it is refused.
        if (i + 2 >= rest.size()) return std::nullopt;
        int high = HexValue(rest[i + 1]);
        int low = HexValue(rest[i + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
        path.push_back(static_cast<char>(high * 16 + low));
        // Skips the two digits; the loop's own step passes the percent sign.
        i += 2;
    }
    return path;
}
