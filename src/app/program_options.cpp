/*
 * Holds the help text and a test for bare option words on the command line. The test keeps no
 * state, so main can ask for its options in whatever order it needs.
 */
#include "app/program_options.h"

#include <cstring>

const char* const kProgramUsage =
    "Usage: kazmo-clip-converter [MOVIE ...] [--import CLIP.kvd] [--quit-when-shown]\n"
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
    "                     does (give it after the movies' names)\n"
    "  --help             print this and end\n";

// Starts at 1 to pass over the program's name. The match is exact and case counts, so "--HELP"
// does not find "--help".
bool HasOption(int argc, char** argv, const char* option) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], option) == 0) return true;
    return false;
}
