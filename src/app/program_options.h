#pragma once

// The program's own options, beside the movie names of its command line.

// What `kazmo-clip-converter --help` prints.
extern const char* const kProgramUsage;

// True when `option` is one of the arguments.
bool HasOption(int argc, char** argv, const char* option);

inline constexpr const char* kHelpOption = "--help";
inline constexpr const char* kQuitWhenShownOption = "--quit-when-shown";
