// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "json_line.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace {

// The length of the well-formed UTF-8 sequence at `at` (shortest form, no
// surrogates, at most U+10FFFF); 0 when the byte there starts none.
std::size_t Utf8Length(const std::string& s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = byte(at);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (c < 0x80) return 1;
    // Lead bytes 0x80 to 0xC1 fall through to 0: they are continuation bytes, or could only begin
    // an overlong form of an ASCII character.
    if (c >= 0xC2 && c <= 0xDF)
        length = 2, code = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF)
        length = 3, code = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4)
        length = 4, code = c & 0x07;
    else
        return 0;
    // A sequence cut off by the end of the string counts as malformed; this also keeps the loop
    // below inside the string.
    if (at + length > s.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Encoded surrogates are refused so that ED B2 80 is escaped as three single bytes and comes
    // back as those three.
    if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

std::string Escape(unsigned value) {
    // Six characters and the terminator fit as long as the value has at most four hex digits; the
    // largest passed here is 0xDCFF.
    char text[8];
    std::snprintf(text, sizeof text, "\\u%04x", value);
    return text;
}

void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// A single forward cursor over a string it only refers to, which must outlive it. A failed read
// does not rewind, so the caller gives up on the line; only Take can fail and be followed by
// another try, having skipped nothing but white space.
class Reader {
  public:
    explicit Reader(const std::string& s) : s_(s) {}

    void Space() {
        while (at_ < s_.size() &&
               (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\r' || s_[at_] == '\n'))
            ++at_;
    }
    bool Take(char c) {
        Space();
        if (at_ < s_.size() && s_[at_] == c) return ++at_, true;
        return false;
    }
    bool AtEnd() {
        Space();
        return at_ == s_.size();
    }
    bool Hex4(std::uint32_t& value) {
        // Checked once for all four digits, so the loop can index freely.
        if (at_ + 4 > s_.size()) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = s_[at_++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= std::uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= std::uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= std::uint32_t(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }
    // Appends to `out`, so the caller passes an empty string; after a failure it may hold part of
    // the text.
    bool String(std::string& out) {
        if (!Take('"')) return false;
        while (at_ < s_.size()) {
            const char c = s_[at_++];
            if (c == '"') return true;
            // Without the cast, bytes from 0x80 up would be negative where char is signed and be
            // refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= s_.size()) return false;
            const char e = s_[at_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    std::uint32_t code = 0;
                    if (!Hex4(code)) return false;
                    if (code >= 0xDC80 && code <= 0xDCFF) {
                        out += char(code - 0xDC00);  // a byte that was not UTF-8
                    } else if (code >= 0xD800 && code <= 0xDBFF) {
                        std::uint32_t low = 0;
                        if (at_ + 2 > s_.size() || s_[at_] != '\\' || s_[at_ + 1] != 'u')
                            return false;
                        at_ += 2;
                        if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        AppendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
                    } else if (code >= 0xDC00 && code <= 0xDFFF) {
                        return false;
                    } else {
                        AppendUtf8(out, code);
                    }
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }
    // The text is kept as written, not converted. An empty run fails, which is how true, null and
    // nested objects are refused.
    bool Number(std::string& out) {
        Space();
        const std::size_t start = at_;
        while (at_ < s_.size() &&
               (std::string_view("+-.eE0123456789").find(s_[at_]) != std::string_view::npos))
            ++at_;
        out = s_.substr(start, at_ - start);
        return !out.empty();
    }
    bool Value(std::string& out) {
        Space();
        if (at_ < s_.size() && s_[at_] == '"') return String(out);
        return Number(out);
    }

  private:
    const std::string& s_;
    std::size_t at_ = 0;
};

}  // namespace

std::string JsonQuoted(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8Length(text, i);
        if (length == 0) {
            // Only bytes from 0x80 up get here, since ASCII has length 1, so the escape stays
            // within the range that String turns back into a byte.
            out += Escape(0xDC00 + c);
            ++i;
            continue;
        }
        if (length > 1) {
            out.append(text, i, length);
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            out += Escape(c);
        } else {
            out += char(c);
        }
        i += length;
    }
    return out + "\"";
}

std::string JsonObject(const std::vector<JsonField>& fields) {
    std::string out = "{";
    for (const JsonField& f : fields) {
        // Anything beyond the opening brace means a field was already written.
        if (out.size() > 1) out += ",";
        out += JsonQuoted(f.name) + ":" + (f.number ? f.value : JsonQuoted(f.value));
    }
    return out + "}";
}

// Fields read before a failure stay in `fields`, and entries already there are not cleared; a
// repeated name keeps its last value.
bool ReadJsonObject(const std::string& line, std::map<std::string, std::string>& fields) {
    Reader r(line);
    if (!r.Take('{')) return false;
    if (r.Take('}')) return r.AtEnd();
    do {
        // Fresh strings for each pair, because String appends.
        std::string name, value;
        if (!r.String(name) || !r.Take(':') || !r.Value(value)) return false;
        fields[name] = value;
    } while (r.Take(','));
    // A comma must be followed by another pair, so a trailing one is refused, as is anything but
    // white space after the closing brace.
    return r.Take('}') && r.AtEnd();
}
