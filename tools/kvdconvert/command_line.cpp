// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <cstdio>

// Turns the words of the command line into settings by way of a table of options. The handlers
// built here keep a reference to the settings, which must outlive the table; ParseArguments finds
// a word's row, settles its value and calls the handler, and collects other words as clips. Help
// lines are read by code as well: the first run of two or more spaces parts the option and its
// value from the description, and OptionHelp and HelpBody split there. SplitCommandValue and the
// help and version tests look at the bare words and need no table.
OptionTable ConversionOptions(ConvertSettings& s) {
    return {
        {"-o", true, "-o MOVIE      write the movie of the one clip to MOVIE",
         // Movies are written in place and renamed: standard output cannot
         // take one, and a file named "-" is more likely a slip.
         [&s](const std::string& v) { return !v.empty() && v != "-" && (s.movie = v, true); }},
        {"-d", true, "-d DIR        write each movie into DIR (default: beside its clip)",
         [&s](const std::string& v) { return !v.empty() && (s.folder = v, true); }},
        {"-f", false, "-f            replace movie files that exist already",
         [&s](const std::string&) { return s.replace = true; }},
        {"--via-bitmaps", false,
         "--via-bitmaps  go through frame bitmaps and the image importer, as Import does",
         [&s](const std::string&) { return s.viaBitmaps = true; }},
        {"-j", true, "-j N          convert N clips at once (1 to 256; one per processor)",
         [&s](const std::string& v) {
             // Three digits at most, so stoi can neither throw nor overflow. 0 and 257 to 999 get
             // this far and are refused by the range below, even though 0 is the field's default.
             if (v.empty() || v.size() > 3 || v.find_first_not_of("0123456789") != v.npos)
                 return false;
             s.jobs = std::stoi(v);
             return s.jobs >= 1 && s.jobs <= kMostJobs;
         }},
        {"--skip-existing", false,
         "--skip-existing  pass over clips whose movie exists (to resume a batch)",
         [&s](const std::string&) { return s.skipExisting = true; }},
        {"--json", false, "--json        print each clip's events as JSON lines on standard output",
         [&s](const std::string&) { return s.json = true; }},
    };
}

namespace {

// Names must match in full, so "-j4" is not found as "-j". The pointer goes into the table and
// holds only while the table is left unchanged.
const CommandOption* FindOption(const OptionTable& options, const std::string& name) {
    for (const CommandOption& o : options)
        if (o.name == name) return &o;
    return nullptr;
}

// The value's name in the option's help line ("-o MOVIE" gives MOVIE).
std::string ValueName(const CommandOption& option) {
    const std::string& help = option.help;
    // The name can only be found if the help line begins with the option itself, followed by a
    // space; other lines give the general word VALUE.
    if (help.compare(0, option.name.size(), option.name) != 0) return "VALUE";
    const std::size_t start = help.find_first_not_of(' ', option.name.size());
    if (start == std::string::npos || start == option.name.size()) return "VALUE";
    const std::size_t end = help.find(' ', start);
    return help.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The help line without its run of spaces: "-o MOVIE: write ...".
std::string HelpBody(const std::string& help) {
    // "-d DIR        write each movie" becomes "-d DIR: write each movie"; a line without a double
    // space is given back whole.
    const std::size_t gap = help.find("  ");
    if (gap == std::string::npos) return help;
    const std::size_t rest = help.find_first_not_of(' ', gap);
    return rest == std::string::npos ? help.substr(0, gap)
                                     : help.substr(0, gap) + ": " + help.substr(rest);
}

}  // namespace

bool ParseArguments(const std::vector<std::string>& args, const OptionTable& options,
                    std::vector<std::string>& clips, std::string& problem) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            clips.insert(clips.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            return true;
        }
        // A lone "-" and an empty word count as clips here; judging them is left to whoever takes
        // the clips.
        if (a.size() < 2 || a[0] != '-') {
            clips.push_back(a);
            continue;
        }
        std::string name = a, value;
        bool joinedValue = false;
        // Only words with two dashes are split, at their first '=', so a value may itself contain
        // '='. "-o=x" stays whole and is reported as unknown.
        if (const std::size_t equals = a.find('='); a.rfind("--", 0) == 0 && equals != a.npos) {
            name = a.substr(0, equals);
            value = a.substr(equals + 1);
            joinedValue = true;
        }
        const CommandOption* option = FindOption(options, name);
        if (option == nullptr) {
            problem = "unknown option '" + name + "'.";
            return false;
        }
        if (joinedValue && !option->takesValue) {
            problem = "option '" + name + "' takes no value.";
            return false;
        }
        if (option->takesValue && !joinedValue) {
            if (i + 1 >= args.size()) {
                problem = "option '" + name + "' needs a value (" + name + " " +
                          ValueName(*option) + ").";
                return false;
            }
            // The next word is taken whatever it looks like: in "-o -f" the movie is named "-f",
            // and the flag is not set.
            value = args[++i];
        }
        // Handlers run as the words are met, so a repeated -o keeps its last value, and options
        // ahead of a refused one have already been applied.
        if (!option->apply(value)) {
            if (!option->takesValue)
                problem = "option '" + name + "' is refused here.";
            else if (name == "-o" && value == "-")
                problem =
                    "-o '-': movies are written to files, not to standard output "
                    "(./- names a file '-').";
            else
                problem = "invalid value '" + value + "' for " + name + " (" +
                          HelpBody(option->help) + ").";
            return false;
        }
    }
    return true;
}

std::string OptionHelp(const OptionTable& options) {
    // The option and its value in one column, what it does in the next.
    constexpr std::size_t kColumn = 24;
    std::string help;
    for (const CommandOption& o : options) {
        const std::size_t gap = o.help.find("  ");
        const std::size_t rest =
            gap == std::string::npos ? std::string::npos : o.help.find_first_not_of(' ', gap);
        const std::string left = o.help.substr(0, gap);
        help += "  " + left;
        if (rest != std::string::npos) {
            // A left part of 20 characters or more moves its description to a new line. "-o MOVIE"
            // has 8, so 2 spaces before it and 24 - 2 - 8 = 14 after it bring the description to
            // column 24.
            if (left.size() + 2 >= kColumn - 2)
                help += "\n" + std::string(kColumn, ' ');
            else
                help += std::string(kColumn - 2 - left.size(), ' ');
            help += o.help.substr(rest);
        }
        help += "\n";
    }
    return help;
}

namespace {

// An option word before any "--": a clip named "--help" stays a clip.
bool HasOptionWord(const std::vector<std::string>& args, const char* a, const char* b) {
    // Words are compared without regard to the option before them, so "--help" counts even where
    // it would be another option's value.
    for (const std::string& word : args) {
        if (word == "--") return false;
        if (word == a || (b != nullptr && word == b)) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> SplitCommandValue(std::vector<std::string> args) {
    if (args.empty()) return args;
    for (const char* command : {"--info", "--bitmaps", "--sdp"}) {
        const std::string joined = std::string(command) + "=";
        if (args[0].rfind(joined, 0) == 0) {
            // Only the first '=' parts the word: "--info=a=b" becomes "--info" and "a=b", and
            // "--info=" leaves an empty word as the value.
            const std::string value = args[0].substr(joined.size());
            args[0] = command;
            args.insert(args.begin() + 1, value);
            break;
        }
    }
    return args;
}

bool AsksForHelp(const std::vector<std::string>& args) {
    return HasOptionWord(args, "--help", "-h");
}

bool AsksForVersion(const std::vector<std::string>& args) {
    return HasOptionWord(args, "--version", nullptr);
}

int UsageError(const std::string& problem) {
    std::fprintf(stderr, "kvdconvert: %s\n%s\n", problem.c_str(), kHelpHint);
    return kExitUsage;
}
