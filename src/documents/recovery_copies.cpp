// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/recovery_copies.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/full_io.h"
#include "base/unique_fd.h"
#include "quicktime/base/four_char_code.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "shell/window_record.h"
#include "win/win32.h"

namespace {

constexpr const char* kStateFolderName = "kazmo-clip-converter/recovered/";
// One line a movie: "<window title>\t<recovery copy's path>\n".
constexpr const char* kNoteName = "recovered.txt";
// A note longer than this is not ours to read whole.
constexpr off_t kMaxNoteSize = 1 << 20;
// Room for " 999.mov" and more within a file name.
constexpr std::size_t kMaxBaseName = 200;

constexpr std::int32_t kFlattenFlags =
    flattenAddMovieToDataFork | flattenForceMovieResourceBeforeMovieData;
// Never over an existing file: a name that is taken gets the next number.
constexpr std::int32_t kCreateFlags = createMovieFileDontCreateResFile;

// Every folder of the path, each made when missing, private to the user.
bool MakeFolders(const std::string& path) {
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        (void)::mkdir(path.substr(0, at).c_str(), 0700);
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A file name from a window's title: no slashes or control characters,
// no leading dot, not too long, without a ".mov" it already ends in.
std::string BaseNameFor(std::string title) {
    for (char& c : title)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '_';
    while (!title.empty() && (title.front() == '.' || title.front() == ' ')) title.erase(0, 1);
    if (title.size() > 4 && title.ends_with(".mov")) title.resize(title.size() - 4);
    if (title.size() > kMaxBaseName) {
        std::size_t cut = kMaxBaseName;
        while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80) --cut;
        title.resize(cut);
    }
    return title.empty() ? std::string("untitled") : title;
}

std::string WindowTitle(HWND window) {
    char text[512] = {};
    const int length = GetWindowTextA(window, text, sizeof text);
    return std::string(text, length > 0 ? std::size_t(length) : 0);
}

// The movie flattened into a new file of the folder; its path, or empty.
std::string WriteCopy(Movie movie, const std::string& folder, const std::string& base) {
    // The copy is written without the progress window: nothing is shown now.
    const MovieProgressProcPtr proc = movie->progressProc;
    const long refcon = movie->progressRefcon;
    SetMovieProgressProc(movie, nullptr, 0);
    std::string written;
    for (int n = 1; n < 1000 && written.empty(); ++n) {
        const std::string path =
            folder + base + (n == 1 ? std::string() : " " + std::to_string(n)) + ".mov";
        FileSpec spec;
        if (!SetFileSpecPath(spec, path)) break;
        Movie copy = FlattenMovieData(movie, kFlattenFlags, &spec, FOUR_CC("TVOD"), -1,
                                      kCreateFlags | createMovieFileDontCreateMovie);
        const OSErr error = GetMoviesError();
        if (copy != nullptr) DisposeMovie(copy);
        if (error == noErr)
            written = path;
        else if (error != dupFNErr)
            break;
    }
    SetMovieProgressProc(movie, proc, refcon);
    return written;
}

void AppendToNote(const std::string& folder, const std::string& line) {
    UniqueFd note(::open((folder + kNoteName).c_str(),
                         O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (note) (void)WriteFully(note.get(), line.data(), line.size());
}

std::string ReadNote(const std::string& path) {
    UniqueFd note(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat info {};
    if (!note || ::fstat(note.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > kMaxNoteSize)
        return {};
    std::string text(std::size_t(info.st_size), '\0');
    const IoResult read = ReadFully(note.get(), text.data(), text.size());
    text.resize(read.count);
    return text;
}

}  // namespace

std::string RecoveryFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string root;
    if (state != nullptr && state[0] == '/') {
        root = state;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        root = std::string(home) + "/.local/state";
    } else {
        return {};
    }
    if (root.back() != '/') root += '/';
    return root + kStateFolderName;
}

int WriteRecoveryCopies() {
    std::vector<std::pair<HWND, Movie>> unsaved;
    for (HWND window = ActiveMovieWindow(); window != nullptr; window = NextWindow(window)) {
        WindowRecordHandle record = WindowRecordOf(window);
        if (record == nullptr) continue;
        const WindowRecord* fields = RecordPointer(record);
        if (fields->isDirty && fields->movie != nullptr)
            unsaved.emplace_back(window, fields->movie);
    }
    const std::string folder = RecoveryFolder();
    if (unsaved.empty() || folder.empty() || !MakeFolders(folder)) return 0;
    int written = 0;
    for (const auto& [window, movie] : unsaved) {
        const std::string title = WindowTitle(window);
        const std::string path = WriteCopy(movie, folder, BaseNameFor(title));
        if (path.empty()) continue;
        std::string shown = title.empty() ? std::string("untitled") : title;
        for (char& c : shown)
            if (c == '\t' || c == '\n') c = ' ';
        AppendToNote(folder, shown + "\t" + path + "\n");
        ++written;
    }
    return written;
}

void ForgetUnsavedChanges() {
    for (HWND window = ActiveMovieWindow(); window != nullptr; window = NextWindow(window))
        if (WindowRecordHandle record = WindowRecordOf(window)) RecordPointer(record)->isDirty = 0;
}

void ReportRecoveredMovies() {
    const std::string folder = RecoveryFolder();
    if (folder.empty()) return;
    const std::string notePath = folder + kNoteName;
    const std::string note = ReadNote(notePath);
    std::string list;
    for (std::size_t at = 0; at < note.size();) {
        std::size_t end = note.find('\n', at);
        if (end == std::string::npos) end = note.size();
        const std::string line = note.substr(at, end - at);
        at = end + 1;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        list += "\n" + line.substr(0, tab) + ": " + line.substr(tab + 1);
    }
    if (!list.empty()) {
        const std::string text =
            "The program was ended before these movies were saved. Their unsaved changes were "
            "recovered into these files:\n" +
            list;
        (void)MessageBoxA(frameWindow, text.c_str(), appTitle.c_str(), MB_OK | MB_ICONINFORMATION);
    }
    // Only once it was said: a program ended while the message is up says
    // it again next time.
    (void)::unlink(notePath.c_str());
}
