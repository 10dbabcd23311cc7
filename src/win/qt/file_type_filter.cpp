// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/file_type_filter.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// Packs four characters with the first in the highest byte, so "MooV" gives 0x4D6F6F56. The array
// of five counts the closing null, so a literal of another length does not compile. The casts keep
// a character above 127 from spreading its sign over the other bytes.
constexpr FileTypeCode Code(const char (&text)[5]) {
    return (FileTypeCode(static_cast<unsigned char>(text[0])) << 24) |
           (FileTypeCode(static_cast<unsigned char>(text[1])) << 16) |
           (FileTypeCode(static_cast<unsigned char>(text[2])) << 8) |
           FileTypeCode(static_cast<unsigned char>(text[3]));
}

// `kind` is the text shown before the patterns in a filter; `extensions` are in lower case and
// without a dot, as SaveNameFilters compares them and NamePatternsOfType expects them.
struct TypeEntry {
    FileTypeCode type;
    const char* kind;
    std::vector<std::string> extensions;
};

// Extensions under which the desktop keeps files of each type. Movies in
// QuickTime's own container carry .mov, older ones .qt.
const std::array<TypeEntry, 9>& TypeTable() {
    // Built once and kept until the program ends, so the pointers to its entries that FindType
    // hands out stay valid. A further row needs the 9 raised here and in the return type.
    static const std::array<TypeEntry, 9> table = {{
        {Code("MooV"), "Movies", {"mov", "qt"}},
        {Code("qtif"), "QuickTime images", {"qtif", "qti"}},
        {Code("BMPf"), "BMP images", {"bmp"}},
        {Code("PNGf"), "PNG images", {"png"}},
        {Code("JPEG"), "JPEG images", {"jpg", "jpeg", "jpe"}},
        {Code("GIFf"), "GIF images", {"gif"}},
        {Code("TIFF"), "TIFF images", {"tif", "tiff"}},
        {Code("PICT"), "PICT images", {"pict", "pct", "pic"}},
        {Code("KVD "), "Kazmo Video Data clips", {"kvd"}},
    }};
    return table;
}

// Null for a type not in the table, which callers turn into an empty list or name.
const TypeEntry* FindType(FileTypeCode type) {
    for (const TypeEntry& entry : TypeTable()) {
        if (entry.type == type) return &entry;
    }
    return nullptr;
}

// Blanks separate the patterns because that is how Qt's name filters list them within the
// brackets.
std::string JoinPatterns(const std::vector<std::string>& patterns) {
    std::string joined;
    for (const std::string& pattern : patterns) {
        if (!joined.empty()) joined += ' ';
        joined += pattern;
    }
    return joined;
}

constexpr char kEveryFile[] = "All files (*)";

}  // namespace

std::vector<std::string> NamePatternsOfType(FileTypeCode type) {
    std::vector<std::string> patterns;
    if (const TypeEntry* entry = FindType(type)) {
        for (const std::string& extension : entry->extensions) patterns.push_back("*." + extension);
    }
    return patterns;
}

std::string KindNameOfType(FileTypeCode type) {
    const TypeEntry* entry = FindType(type);
    return entry ? entry->kind : std::string();
}

std::vector<std::string> NameFiltersOfTypes(const std::vector<FileTypeCode>& types) {
    std::vector<std::string> filters;
    std::vector<std::string> all;
    std::vector<std::string> kinds;
    for (FileTypeCode type : types) {
        std::vector<std::string> patterns = NamePatternsOfType(type);
        // A type without known extensions gets no filter of its own; "All files" still covers it.
        if (patterns.empty()) continue;
        std::string kind = KindNameOfType(type) + " (" + JoinPatterns(patterns) + ")";
        // A type asked for twice is skipped before its patterns reach `all`, so the combined
        // filter does not repeat them either.
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) continue;
        kinds.push_back(kind);
        all.insert(all.end(), patterns.begin(), patterns.end());
    }
    // With a single kind the combined filter would only repeat it. MooV and GIFf together give
    // "Supported files (*.mov *.qt *.gif)", then "Movies (*.mov *.qt)", "GIF images (*.gif)" and
    // "All files (*)".
    if (kinds.size() > 1) filters.push_back("Supported files (" + JoinPatterns(all) + ")");
    filters.insert(filters.end(), kinds.begin(), kinds.end());
    filters.push_back(kEveryFile);
    return filters;
}

std::vector<std::string> SaveNameFilters(const std::string& proposedName) {
    const std::string::size_type slash = proposedName.rfind('/');
    // Only the last path component is searched for a dot, so one in a folder's name is not taken
    // for the start of an extension.
    const std::string name =
        slash == std::string::npos ? proposedName : proposedName.substr(slash + 1);
    const std::string::size_type dot = name.rfind('.');
    // A leading dot names a hidden file, not an extension.
    std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot + 1);
    // The table is in lower case, so "CLIP.MOV" has to be lowered to be found. The lambda takes an
    // unsigned char because tolower is undefined for negative values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Movies are the answer for a name with no extension or with one that is not plain.
    const TypeEntry* type = FindType(Code("MooV"));
    // Only letters and digits make a pattern of their own: anything else
    // would change what the filter's text means.
    const bool plain = std::all_of(extension.begin(), extension.end(),
                                   [](unsigned char c) { return std::isalnum(c) != 0; });
    // The test for empty is needed as well, since all_of is true for an empty string.
    if (!extension.empty() && plain) {
        // Cleared so that an extension missing from the table leaves null and gets a filter made
        // from itself below.
        type = nullptr;
        for (const TypeEntry& entry : TypeTable()) {
            const auto& known = entry.extensions;
            if (std::find(known.begin(), known.end(), extension) != known.end()) type = &entry;
            if (type) break;
        }
    }
    std::vector<std::string> filters;
    if (type) {
        // Offers all the extensions of the type, not just the proposed one: "photo.JPG" gives
        // "JPEG images (*.jpg *.jpeg *.jpe)".
        filters.push_back(std::string(type->kind) + " (" +
                          JoinPatterns(NamePatternsOfType(type->type)) + ")");
    } else {
        // Reached only with a plain extension that is not empty: "notes.abc" gives "ABC files
        // (*.abc)".
        std::string upper = extension;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return char(std::toupper(c)); });
        filters.push_back(upper + " files (*." + extension + ")");
    }
    filters.push_back(kEveryFile);
    return filters;
}
