/*
 * Parses the command line against a table of options, knowing nothing itself about what each one
 * means. A row's handler stores the value in the settings and answers whether it was acceptable;
 * ParseArguments stops at the first refusal, leaving earlier settings applied.
 */
#include "command_line.h"

// The handlers hold a reference to s, so it must outlive the table.
OptionTable ConversionOptions(ConvertSettings& s) {
    return {
        {"-o", true, "-o MOVIE      write the movie of the one clip to MOVIE",
         [&s](const std::string& v) { return !v.empty() && (s.movie = v, true); }},
        {"-d", true, "-d DIR        write each movie into DIR (default: beside its clip)",
         [&s](const std::string& v) { return !v.empty() && (s.folder = v, true); }},
        {"-f", false, "-f            replace movie files that exist already",
         [&s](const std::string&) { return s.replace = true; }},
        {"--via-bitmaps", false,
         "--via-bitmaps go through frame bitmaps and the image importer, as Import does",
         [&s](const std::string&) { return s.viaBitmaps = true; }},
    };
}

bool ParseArguments(const std::vector<std::string>& args, const OptionTable& options,
                    std::vector<std::string>& clips) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            clips.insert(clips.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            return true;
        }
        // An empty argument counts as a clip, while a lone "-" is looked up as an option.
        if (a.empty() || a[0] != '-') {
            clips.push_back(a);
            continue;
        }
        const CommandOption* option = nullptr;
        for (const CommandOption& o : options)
            if (o.name == a) option = &o;
        if (option == nullptr) return false;
        std::string value;
        if (option->takesValue) {
            if (i + 1 >= args.size()) return false;
            // Advancing i keeps the value from being read again as an argument. It is taken as it
            // stands: "-o -f" names the movie "-f".
            value = args[++i];
        }
        if (!option->apply(value)) return false;
    }
    return true;
}

std::string OptionHelp(const OptionTable& options) {
    std::string help;
    for (const CommandOption& o : options) help += "  " + o.help + "\n";
    return help;
}
