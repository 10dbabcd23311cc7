// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

// kvdconvert's command line: a table of options, each with a handler, so
// that further options are added as rows (by whoever owns their settings)
// rather than as branches of one parser.

struct ConvertSettings {
    std::string movie;          // -o: the movie of the one clip
    std::string folder;         // -d: where the movies go
    bool replace = false;       // -f
    bool viaBitmaps = false;    // --via-bitmaps
    int jobs = 0;               // -j: clips converted at once (0: one per processor)
    bool skipExisting = false;  // --skip-existing
    bool json = false;          // --json
    std::vector<std::string> clips;
};

// The most clips -j converts at once.
inline constexpr int kMostJobs = 256;

struct CommandOption {
    std::string name;  // "-f", "--via-bitmaps"
    bool takesValue = false;
    std::string help;  // one line for the usage text, with its value's name
    // Takes the option's value (empty without one); false refuses it.
    // A refused value is named with the option's help line beside it.
    std::function<bool(const std::string& value)> apply;
};

using OptionTable = std::vector<CommandOption>;

// The options of a conversion, writing into `settings`.
OptionTable ConversionOptions(ConvertSettings& settings);

// Applies the arguments: options from the table (a value either as the next
// word or after '=': "--format=mp4"), anything else a clip, and everything
// after "--" a clip. False for an unknown option, a missing or refused
// value, with `problem` naming the word.
[[nodiscard]] bool ParseArguments(const std::vector<std::string>& args, const OptionTable& options,
                                  std::vector<std::string>& clips, std::string& problem);

// The usage lines of the table's options.
std::string OptionHelp(const OptionTable& options);

// The words with a command's value after '=' made a word of its own
// ("--info=walk.kvd" as "--info walk.kvd"), for the commands that take one
// (--info, --bitmaps, --sdp) in first place.
std::vector<std::string> SplitCommandValue(std::vector<std::string> args);

// Whether the words ask for the usage (--help, -h) or the version.
bool AsksForHelp(const std::vector<std::string>& args);
bool AsksForVersion(const std::vector<std::string>& args);

// The conventional line after a usage error, and the status it ends with.
inline constexpr const char* kHelpHint = "Try 'kvdconvert --help' for more information.";
inline constexpr int kExitUsage = 2;

// Says `problem` and the hint on standard error; answers kExitUsage.
int UsageError(const std::string& problem);
