// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program_options.h"

#include <cstddef>

// Sorts the program's arguments into flags, one clip path and movie-name words, then rebuilds a
// command line from the name words alone. The parse is a single pass from left to right that stops
// at the first refusal and leaves `options` partly filled, so a caller uses them only after a true
// result. Files are looked up only through `exists`, and only for a word that looks like an
// unknown option.
const char* const kProgramUsage =
    "Usage: kazmo-clip-converter [OPTION ...] [MOVIE ...]\n"
    "\n"
    "Turns the video clips of a handheld (.kvd) into QuickTime movies and shows\n"
    "each movie in a window of its own.\n"
    "\n"
    "  MOVIE              a movie file to open; names are separated by single\n"
    "                     spaces, and a name with spaces is found whole\n"
    "  --import CLIP.kvd  import the clip as File / Import does, without asking\n"
    "                     for it\n"
    "  --quit-when-shown  for benchmarks: once the frame, the movies named and the\n"
    "                     imported clip are painted on the screen, quit as Ctrl+Q\n"
    "                     does\n"
    "  --help, -h         print this and end\n"
    "  --version          print the program's version and end\n"
    "  --                 every word after it is part of a movie name\n"
    "\n"
    "Kazmo Clip Converter is free software under the GNU General Public License,\n"
    "version 3 or later; it comes with no warranty. See kazmo-clip-converter(1).\n";

namespace {

constexpr const char* kImportOption = "--import";

// A lone "-" or an empty word is not option-like, so it joins the movie names without a file
// lookup.
bool IsOptionLike(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

// The longest path the system opens: no longer run of words can name a file.
constexpr std::size_t kLongestPath = 4096;

// Whether word `at` lies inside a run of words that, joined by single
// spaces, names an existing file: then it is part of that name, not an
// option.
bool IsInsideAName(const std::vector<std::string>& words, std::size_t at,
                   const NameExists& exists) {
    // Starts at the word itself and works back to the first one; testing before the decrement lets
    // the unsigned index reach 0 without wrapping. For "take" and "-2.mov" with `at` 1, "-2.mov"
    // is tried first, then "take -2.mov".
    for (std::size_t first = at + 1; first-- > 0;) {
        std::string run;
        for (std::size_t i = first; i < at; ++i) run += words[i] + ' ';
        // An earlier start only makes the run longer, so the whole search can end here.
        if (run.size() > kLongestPath) break;
        for (std::size_t last = at; last < words.size(); ++last) {
            run += words[last];
            if (run.size() > kLongestPath) break;
            if (exists(run)) return true;
            run += ' ';
        }
    }
    return false;
}

}  // namespace

bool ParseProgramOptions(const std::vector<std::string>& arguments, const NameExists& exists,
                         ProgramOptions& options, std::string& problem) {
    options = ProgramOptions();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (word == "--") {
            options.nameWords.insert(options.nameWords.end(), arguments.begin() + long(i) + 1,
                                     arguments.end());
            return true;
        }
        // Known options are matched before any file lookup, so a movie name holding the separate
        // word "--help" needs "--" before it. The loop goes on after a match, so a bad word later
        // still refuses the whole line.
        if (word == "--help" || word == "-h") {
            options.help = true;
        } else if (word == "--version") {
            options.version = true;
        } else if (word == "--quit-when-shown") {
            options.quitWhenShown = true;
        } else if (word == kImportOption || word.rfind("--import=", 0) == 0) {
            std::string clip;
            if (word == kImportOption) {
                if (i + 1 >= arguments.size()) {
                    problem = "--import needs a clip (--import CLIP.kvd).";
                    return false;
                }
                // Takes the next word whatever it looks like: "--import --help" sets the clip to
                // "--help" and leaves the help flag off.
                clip = arguments[++i];
            } else {
                clip = word.substr(std::string(kImportOption).size() + 1);
            }
            if (clip.empty()) {
                problem = "--import needs a clip (--import CLIP.kvd).";
                return false;
            }
            if (!options.importClip.empty()) {
                problem = "--import is given twice; the program imports one clip.";
                return false;
            }
            options.importClip = clip;
        } else if (IsOptionLike(word) && !IsInsideAName(arguments, i, exists)) {
            problem = "unknown option '" + word + "'.";
            return false;
        } else {
            options.nameWords.push_back(word);
        }
    }
    return true;
}

std::string NamesCommandLine(const ProgramOptions& options) {
    std::string line = kProgramName;
    for (const std::string& word : options.nameWords) line += ' ' + word;
    return line;
}
