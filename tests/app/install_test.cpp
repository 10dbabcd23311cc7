// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program as `cmake --install` lays it out in a prefix: the desktop
// entries, the clip type, the icons, the metainfo, the manual pages, the
// bash completion, the thumbnailer, and the programs running from there.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QMimeType>
#include <QPainter>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "test_clip.h"

namespace fs = std::filesystem;

namespace {

// Installs the build into a scratch prefix and checks what lands there with the desktop's own
// tools, with Qt and ffmpeg, and by running the installed programs. The fixture installs anew for
// each test, so a test may move or delete installed files without touching another's. The
// functions between the tests read what was installed, or write clips and decode pictures to
// compare pixel by pixel. ReadText gives an empty text for a file it cannot open, which then shows
// up as a failed search. Environment variables set by a test stay set for the rest of its process.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The keys of one group ("[Desktop Entry]") of a key file, as desktop
// entries and thumbnailer entries are written.
std::map<std::string, std::string> KeyFileGroup(const fs::path& path, const std::string& group) {
    // Keys are kept while the last group header read was the one asked for; those ahead of any
    // header or in another group are dropped. A key given twice keeps its later value, and spaces
    // around '=' stay part of key and value.
    std::map<std::string, std::string> keys;
    std::istringstream lines(ReadText(path));
    std::string line;
    bool inGroup = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.front() == '[') {
            // Each header line sets this again, so a following group such as "[Desktop Action
            // New]" ends the one being read. The comparison takes in the brackets and would fail
            // on trailing blanks.
            inGroup = line == group;
        } else if (const auto equals = line.find('='); inGroup && equals != std::string::npos) {
            keys[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return keys;
}

std::map<std::string, std::string> DesktopEntryKeys(const fs::path& path) {
    return KeyFileGroup(path, "[Desktop Entry]");
}

// Empty items are dropped, so "a;b;" gives a and b with no third item for the closing ';', and a
// run of spaces separates like one. Quotes have no meaning here: a quoted argument with a space in
// it would come apart.
std::vector<std::string> SplitList(const std::string& list, char separator) {
    std::vector<std::string> items;
    std::istringstream in(list);
    std::string item;
    while (std::getline(in, item, separator)) {
        if (!item.empty()) items.push_back(item);
    }
    return items;
}

bool Contains(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

// GoogleTest makes a new object of this class for each test, so each has its own scratch folder
// and its own install. That folder is the prefix itself: clips and pictures a test writes lie
// beside bin and share.
class InstalledProgramTest : public ::testing::Test {
  protected:
    // --prefix overrides the prefix the build was configured with. KAZMO_BUILD_DIR must already be
    // built, since an install compiles nothing. When the ASSERT fails, GoogleTest skips the test's
    // body.
    void SetUp() override {
        const ProcessResult r =
            RunProcess(KAZMO_CMAKE, {"--install", KAZMO_BUILD_DIR, "--prefix", prefix().string()});
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    }

    const fs::path& prefix() const { return scratch_.path(); }
    fs::path share() const { return prefix() / "share"; }

    ScratchFolder scratch_;
};

TEST_F(InstalledProgramTest, DesktopEntriesValidateAndOpenMoviesAndClips) {
    const fs::path applications = share() / "applications";
    const fs::path movies = applications / "kazmo-clip-converter.desktop";
    const fs::path clips = applications / "kazmo-clip-converter-import.desktop";
    for (const fs::path& entry : {movies, clips}) {
        const ProcessResult r = RunProcess("desktop-file-validate", {entry.string()});
        EXPECT_EQ(r.exitCode, 0) << entry << ": " << r.out << r.err;
        // The validator can print warnings or hints and still end with 0, so its output must be
        // empty as well.
        EXPECT_EQ(r.out + r.err, "") << entry;

        // Looking up an absent key in this map adds an empty string, so a missing entry fails its
        // comparison and nothing is thrown. The map cannot be const for that reason.
        auto keys = DesktopEntryKeys(entry);
        EXPECT_EQ(keys["Type"], "Application") << entry;
        EXPECT_EQ(keys["Name"], "Kazmo Clip Converter") << entry;
        EXPECT_EQ(keys["Icon"], "kazmo-clip-converter") << entry;
        EXPECT_EQ(keys["Categories"], "AudioVideo;Video;AudioVideoEditing;") << entry;
        // The command the entry starts is the one installed beside it.
        const std::vector<std::string> exec = SplitList(keys["Exec"], ' ');
        ASSERT_FALSE(exec.empty()) << entry;
        EXPECT_TRUE(fs::is_regular_file(prefix() / "bin" / exec.front())) << exec.front();
    }

    auto movieKeys = DesktopEntryKeys(movies);
    EXPECT_EQ(movieKeys["Exec"], "kazmo-clip-converter %F");
    EXPECT_TRUE(Contains(SplitList(movieKeys["MimeType"], ';'), "video/quicktime"));
    EXPECT_NE(movieKeys["NoDisplay"], "true") << "the menu lists the program";

    auto clipKeys = DesktopEntryKeys(clips);
    // %f hands over one file for each start, where the %F above takes a whole list; that suits
    // --import, which is refused when it is given twice.
    EXPECT_EQ(clipKeys["Exec"], "kazmo-clip-converter --import %f");
    EXPECT_TRUE(Contains(SplitList(clipKeys["MimeType"], ';'), "video/x-kazmo-kvd"));

    // The desktop's own index of the entries hands each type to its entry:
    // a clip never goes to the entry that opens it as a movie.
    const ProcessResult r = RunProcess("update-desktop-database", {applications.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string cache = ReadText(applications / "mimeinfo.cache");
    EXPECT_NE(cache.find("video/quicktime=kazmo-clip-converter.desktop;"), std::string::npos)
        << cache;
    EXPECT_NE(cache.find("video/x-kazmo-kvd=kazmo-clip-converter-import.desktop;"),
              std::string::npos)
        << cache;
}

TEST_F(InstalledProgramTest, ClipTypeCompilesAndNamesClipsByExtension) {
    const fs::path mime = share() / "mime";
    ASSERT_TRUE(fs::is_regular_file(mime / "packages" / "kazmo-clip-converter.xml"));
    const ProcessResult compiled = RunProcess("update-mime-database", {mime.string()});
    ASSERT_EQ(compiled.exitCode, 0) << compiled.out << compiled.err;

    bool mapped = false;
    for (const std::string& line : SplitList(ReadText(mime / "globs2"), '\n')) {
        const std::vector<std::string> fields = SplitList(line, ':');
        // A globs2 line has the form weight:type:pattern, for example 50:video/x-kazmo-kvd:*.kvd.
        // The count of fields is checked first, since other lines may have fewer and fields[1]
        // would then be out of range.
        if (fields.size() >= 3 && fields[1] == "video/x-kazmo-kvd") {
            EXPECT_EQ(fields[2], "*.kvd") << line;
            // Without this flag a table that lacks the type would pass, as the check inside the
            // loop would never run.
            mapped = true;
        }
    }
    EXPECT_TRUE(mapped) << ReadText(mime / "globs2");

    // A desktop reading only this prefix's types names a clip by its name;
    // its content (no signature of its own) plays no part.
    const fs::path clip = scratch_ / "walk.kvd";
    const ProcessResult made =
        RunProcess(ToolPath("make-test-clip").string(),
                   {"--frames", "2", "--width", "8", "--height", "8", clip.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const fs::path empty = scratch_ / "no-user-data";
    fs::create_directories(empty);
    // Qt finds its type folders through these two variables, so they are set before the first
    // lookup. The empty data home keeps types of the user running the tests out of the answer.
    setenv("XDG_DATA_DIRS", share().c_str(), 1);
    setenv("XDG_DATA_HOME", empty.c_str(), 1);
    const QMimeDatabase types;
    const QMimeType type = types.mimeTypeForFile(QString::fromStdString(clip.string()));
    EXPECT_EQ(type.name().toStdString(), "video/x-kazmo-kvd");
    EXPECT_EQ(type.comment().toStdString(), "Kazmo Video Data");
    // MatchExtension goes by the name alone, so no such file has to exist; the capitals show that
    // the pattern is matched without regard to case.
    EXPECT_EQ(types.mimeTypeForFile(QStringLiteral("UPPER.KVD"), QMimeDatabase::MatchExtension)
                  .name()
                  .toStdString(),
              "video/x-kazmo-kvd");
}

TEST_F(InstalledProgramTest, IconIsAPngOfEveryThemeSize) {
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const fs::path file =
            share() / "icons" / "hicolor" / folder / "apps" / "kazmo-clip-converter.png";
        QImageReader reader(QString::fromStdString(file.string()));
        EXPECT_EQ(reader.format().toStdString(), "png") << file;
        const QImage icon = reader.read();
        ASSERT_FALSE(icon.isNull()) << file << ": " << reader.errorString().toStdString();
        EXPECT_EQ(icon.width(), size) << file;
        EXPECT_EQ(icon.height(), size) << file;
        // The film strip: clear corners around an opaque picture.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << file;
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255) << file;
    }
}

// kvdconvert's movie helper is no command: it is installed in the program's
// private folder, and the installed kvdconvert finds it there.
TEST_F(InstalledProgramTest, InstalledKvdconvertRunsItsOwnMovieHelper) {
    EXPECT_FALSE(fs::exists(prefix() / "bin" / "kvdconvert-movies"));
    const fs::path clip = scratch_ / "walk.kvd";
    const ProcessResult made =
        RunProcess(ToolPath("make-test-clip").string(),
                   {"--frames", "3", "--width", "16", "--height", "8", clip.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    // Moved away from where it was installed, with nothing of the build tree
    // on the search path: the installed copy must bring what it runs.
    const fs::path moved = scratch_ / "moved";
    fs::create_directories(moved);
    // bin and lib keep their places relative to each other, so the helper can be found from
    // kvdconvert's new location and not from the prefix given at install time. Both ends lie in
    // the scratch folder, as a rename cannot cross file systems.
    for (const char* folder : {"bin", "lib"}) fs::rename(prefix() / folder, moved / folder);
    setenv("PATH", "/usr/bin:/bin", 1);
    const std::string kvdconvert = (moved / "bin" / "kvdconvert").string();

    const fs::path movie = scratch_ / "walk.mov";
    ProcessResult r = RunProcess(kvdconvert, {"-o", movie.string(), clip.string()});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    // -count_frames makes ffprobe decode the stream and report nb_read_frames, so the 3 is what
    // can be read, not what the file's header announces.
    r = RunProcess("ffprobe",
                   {"-v", "error", "-select_streams", "v", "-count_frames", "-show_entries",
                    "stream=width,height,nb_read_frames", "-of", "default=nw=1", movie.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "width=16\nheight=8\nnb_read_frames=3\n");

    // Without its installed helper it stops: it never falls back on another.
    const fs::path helper = moved / "lib" / "kazmo-clip-converter" / "kvdconvert-movies";
    // remove returns false when there was nothing to remove, so this also proves that the helper
    // had been installed at this path.
    ASSERT_TRUE(fs::remove(helper));
    r = RunProcess(kvdconvert, {"-o", (scratch_ / "again.mov").string(), clip.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(helper.string()), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(scratch_ / "again.mov"));
}

// The option words a usage text names ("--format", "-o", ...).
std::vector<std::string> OptionWords(const std::string& usage) {
    // Goes from dash to dash and gathers the words that begin like an option, each once and in
    // order of appearance. In "[-o MOVIE] --format=mp4" it finds "-o" after the bracket and
    // "--format", which ends at '='; in "kvdconvert-movies" the dash follows a letter, so nothing
    // is taken.
    std::vector<std::string> words;
    for (std::size_t at = 0; (at = usage.find('-', at)) != std::string::npos;) {
        const bool starts =
            at == 0 || std::string(" \t\n[|,(").find(usage[at - 1]) != std::string::npos;
        std::size_t end = at;
        while (end < usage.size() &&
               (usage[end] == '-' || std::islower(static_cast<unsigned char>(usage[end]))))
            ++end;
        const std::string word = usage.substr(at, end - at);
        // A bare "-" or "--" has no character other than a dash and is dropped. That test stands
        // ahead of the index, since find_first_not_of gives npos for such a word.
        if (starts && word.find_first_not_of('-') != std::string::npos && word.size() >= 2 &&
            word[word.find_first_not_of('-') - 1] == '-' && !Contains(words, word))
            words.push_back(word);
        at = std::max(end, at + 1);
    }
    return words;
}

TEST_F(InstalledProgramTest, ManualPagesRenderAndNameEveryOptionOfTheUsage) {
    struct Page {
        const char* program;
        fs::path command;
    };
    for (const Page& page :
         {Page{"kazmo-clip-converter", prefix() / "bin" / "kazmo-clip-converter"},
          Page{"kvdconvert", prefix() / "bin" / "kvdconvert"}}) {
        const fs::path file = share() / "man" / "man1" / (std::string(page.program) + ".1.gz");
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        // The wide page keeps lines from being broken in the middle of an option, which the
        // searches below would miss. --warnings sends formatting complaints to standard error,
        // which has to stay empty.
        const ProcessResult shown = RunProcess(
            "env", {"LANG=C", "MANWIDTH=1000", "man", "--warnings", "-l", file.string()});
        ASSERT_EQ(shown.exitCode, 0) << shown.err;
        EXPECT_EQ(shown.err, "") << file;
        EXPECT_NE(shown.out.find("NAME"), std::string::npos) << shown.out;
        EXPECT_NE(shown.out.find(KAZMO_VERSION), std::string::npos) << "the page's version";
        const ProcessResult help =
            RunProcess("env", {"QT_QPA_PLATFORM=offscreen", page.command.string(), "--help"});
        ASSERT_EQ(help.exitCode, 0) << help.err;
        const std::vector<std::string> options = OptionWords(help.out);
        // Should OptionWords find nothing, the loop below would pass without checking; the lower
        // limit rules that out.
        EXPECT_GE(options.size(), 4u) << help.out;
        for (const std::string& option : options)
            EXPECT_NE(shown.out.find(option), std::string::npos)
                << page.program << "(1) does not name " << option;
    }
}

// What bash offers after the words typed, with the installed completion.
std::vector<std::string> Completions(const fs::path& script, const std::string& function,
                                     const std::vector<std::string>& words, const fs::path& cwd) {
    std::string line;
    for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
    std::string array;
    // The single quotes keep an empty last word as an element of the array. A word that holds such
    // a quote itself would break the script.
    for (const std::string& word : words) array += " '" + word + "'";
    // Sets by hand what bash would set at a press of Tab, with the last word as the one being
    // completed, then calls the function as bash does: command, current word, previous word. The
    // previous word is at size() - 2, so words needs at least two. The cd makes file names
    // complete from cwd.
    const std::string program = "source /usr/share/bash-completion/bash_completion; source '" +
                                script.string() + "'; cd '" + cwd.string() + "'; COMP_WORDS=(" +
                                array + "); COMP_CWORD=" + std::to_string(words.size() - 1) +
                                "; COMP_LINE='" + line + "'; COMP_POINT=${#COMP_LINE}; " +
                                function + " '" + words.front() + "' '" + words.back() + "' '" +
                                words[words.size() - 2] + "'; printf '%s\\n' \"${COMPREPLY[@]}\"";
    const ProcessResult r = RunProcess("bash", {"-c", program});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // With no offers printf still prints one empty line, which SplitList drops, so the result is
    // an empty list. Sorting takes the order of the offers out of the comparison.
    std::vector<std::string> offered = SplitList(r.out, '\n');
    std::sort(offered.begin(), offered.end());
    return offered;
}

TEST_F(InstalledProgramTest, BashCompletesOptionsFormatsAndFiles) {
    if (!fs::exists("/usr/share/bash-completion/bash_completion"))
        GTEST_SKIP() << "bash-completion is not installed";
    const fs::path completions = share() / "bash-completion" / "completions";
    const fs::path files = scratch_ / "files";
    fs::create_directories(files / "movies");
    for (const char* name : {"walk.kvd", "run.KVD", "walk.mov", "notes.txt"})
        std::ofstream(files / name).put('x');
    using List = std::vector<std::string>;
    struct Case {
        const char* program;
        const char* function;
        std::vector<std::string> words;
        List offered;
    };
    // Offers are listed in sorted byte order, capitals first, as Completions returns them. After
    // "--format=" the offer is the value alone. -f takes no value, so clips follow it, while -d
    // takes a folder and is offered no files. Folders come along with files so that one can go on
    // into them.
    const Case cases[] = {
        {"kvdconvert", "_kvdconvert", {"kvdconvert", "--fo"}, {"--format"}},
        {"kvdconvert",
         "_kvdconvert",
         {"kvdconvert", "--format", ""},
         {"avi", "bmp", "jpeg", "mov", "mp4", "png"}},
        {"kvdconvert", "_kvdconvert", {"kvdconvert", "--format=m"}, {"mov", "mp4"}},
        {"kvdconvert", "_kvdconvert", {"kvdconvert", "-f", ""}, {"movies", "run.KVD", "walk.kvd"}},
        {"kvdconvert", "_kvdconvert", {"kvdconvert", "-d", ""}, {"movies"}},
        {"kazmo-clip-converter",
         "_kazmo_clip_converter",
         {"kazmo-clip-converter", "--im"},
         {"--import"}},
        {"kazmo-clip-converter",
         "_kazmo_clip_converter",
         {"kazmo-clip-converter", "--import", ""},
         {"movies", "run.KVD", "walk.kvd"}},
        {"kazmo-clip-converter",
         "_kazmo_clip_converter",
         {"kazmo-clip-converter", ""},
         {"movies", "walk.mov"}},
    };
    for (const Case& c : cases) {
        std::string typed;
        for (const std::string& word : c.words) typed += word + " ";
        EXPECT_EQ(Completions(completions / c.program, c.function, c.words, files), c.offered)
            << typed;
    }
}

TEST_F(InstalledProgramTest, MetainfoValidatesAndNamesWhatIsInstalled) {
    const fs::path folder = share() / "metainfo";
    ASSERT_TRUE(fs::is_directory(folder));
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path());
    ASSERT_EQ(found.size(), 1u);
    const ProcessResult r = RunProcess("appstreamcli", {"validate", "--no-net", found[0].string()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;

    const std::string text = ReadText(found[0]);
    for (const char* part :
         {"<project_license>GPL-3.0-or-later</project_license>",
          "<mediatype>video/x-kazmo-kvd</mediatype>", "<binary>kazmo-clip-converter</binary>",
          "<binary>kvdconvert</binary>", "<release version=\"" KAZMO_VERSION "\"",
          "<launchable type=\"desktop-id\">kazmo-clip-converter.desktop</launchable>"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    for (const char* binary : {"kazmo-clip-converter", "kvdconvert"})
        EXPECT_TRUE(fs::is_regular_file(prefix() / "bin" / binary)) << binary;
    EXPECT_TRUE(fs::is_regular_file(share() / "applications" / "kazmo-clip-converter.desktop"));
}

// The scalable icon is the 32-pixel drawing itself: its squares, painted,
// give the theme's 32-pixel PNG pixel for pixel.
TEST_F(InstalledProgramTest, ScalableIconDrawsTheProgramsIcon) {
    QFile file(QString::fromStdString(
        (share() / "icons" / "hicolor" / "scalable" / "apps" / "kazmo-clip-converter.svg")
            .string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader svg(&file);
    // Starts clear, so squares that no rect covers stay transparent, as they must be in the PNG
    // too. Rects are painted in the order of the file, later over earlier.
    QImage drawn(32, 32, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    int rects = 0;
    bool sized = false;
    while (!svg.atEnd()) {
        if (svg.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes a = svg.attributes();
        if (svg.name() == QStringLiteral("svg")) {
            // With this view box one drawing unit is one pixel, which is why the numbers of a rect
            // can be used below as pixel positions without scaling.
            sized = a.value("viewBox") == QStringLiteral("0 0 32 32");
        } else if (svg.name() == QStringLiteral("rect")) {
            ++rects;
            QPainter painter(&drawn);
            painter.fillRect(a.value("x").toInt(), a.value("y").toInt(), a.value("width").toInt(),
                             a.value("height").toInt(), QColor(a.value("fill").toString()));
        }
    }
    // atEnd is also true after a parse error, so a drawing cut off by one must be caught here
    // before it is compared.
    ASSERT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    EXPECT_TRUE(sized);
    EXPECT_GT(rects, 0);
    const QImage png = QImage(QString::fromStdString((share() / "icons" / "hicolor" / "32x32" /
                                                      "apps" / "kazmo-clip-converter.png")
                                                         .string()))
                           .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(png.size(), drawn.size());
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(drawn.pixel(x, y), png.pixel(x, y)) << x << "," << y;
}

std::map<std::string, std::string> ThumbnailerKeys(const fs::path& path) {
    return KeyFileGroup(path, "[Thumbnailer Entry]");
}

// A clip of one frame whose pixels the test chooses, 5-6-5 big-endian.
void WriteOneFrameClip(const fs::path& path, std::uint16_t width, std::uint16_t height,
                       const std::function<std::uint16_t(int x, int y)>& pixel) {
    std::vector<std::uint8_t> bytes = TestClipHeader(TestClipSpec{width, height, 1, 15.0, 0, 0});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bytes.push_back(std::uint8_t(pixel(x, y) >> 8));
            bytes.push_back(std::uint8_t(pixel(x, y)));
        }
    // Fills up with zeros to a whole number of 512-byte blocks behind the first 512 bytes. For 16
    // by 8 pixels the 256 bytes of data give (256 + 511) / 512 = 1 block and a file of 1024 bytes.
    // The sum needs at least 512 bytes to start from, as the subtraction is unsigned.
    bytes.resize(512 + (bytes.size() - 512 + 511) / 512 * 512);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The 8-bit channels a 5-6-5 pixel widens to, as the frame bitmaps have them.
std::array<std::uint8_t, 3> Widened(std::uint16_t p) {
    // The low bits stay zero: 0xFFFF gives 248, 252, 248 and not 255 for each. Comparisons with a
    // decoded picture rely on the program widening in this same way.
    return {std::uint8_t((p >> 11) << 3), std::uint8_t(((p >> 5) & 0x3F) << 2),
            std::uint8_t((p & 0x1F) << 3)};
}

// A PNG as ffmpeg decodes it: width, height and RGB bytes.
struct Decoded {
    int width = 0, height = 0;
    std::string rgb;
};

Decoded DecodePng(const fs::path& png) {
    Decoded picture;
    const ProcessResult size =
        RunProcess("ffprobe", {"-v", "error", "-show_entries", "stream=width,height", "-of",
                               "csv=p=0:s=x", png.string()});
    EXPECT_EQ(size.exitCode, 0) << size.err;
    std::sscanf(size.out.c_str(), "%dx%d", &picture.width, &picture.height);
    const ProcessResult pixels = RunProcess(
        "ffmpeg", {"-v", "error", "-i", png.string(), "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    EXPECT_EQ(pixels.exitCode, 0) << pixels.err;
    picture.rgb = pixels.out;
    return picture;
}

// Runs the thumbnailer entry's own command line, as a file manager does.
ProcessResult RunThumbnailer(const fs::path& entry, const fs::path& bin, int size,
                             const fs::path& clip, const fs::path& png) {
    std::vector<std::string> command;
    for (const std::string& word : SplitList(ThumbnailerKeys(entry)["Exec"], ' ')) {
        if (word == "%s")
            command.push_back(std::to_string(size));
        else if (word == "%i")
            command.push_back(clip.string());
        else if (word == "%o")
            command.push_back(png.string());
        else
            command.push_back(word);
    }
    EXPECT_FALSE(command.empty());
    // The check above does not end the function, so this return keeps front() from being called on
    // an empty list.
    if (command.empty()) return {};
    const std::string program = (bin / command.front()).string();
    command.erase(command.begin());
    return RunProcess(program, command);
}

TEST_F(InstalledProgramTest, ThumbnailerDrawsAClipsFirstFrame) {
    const fs::path entry = share() / "thumbnailers" / "kazmo-clip-converter.thumbnailer";
    auto keys = ThumbnailerKeys(entry);
    EXPECT_EQ(keys["MimeType"], "video/x-kazmo-kvd;");
    EXPECT_TRUE(fs::is_regular_file(prefix() / "bin" / keys["TryExec"])) << keys["TryExec"];
    const fs::path bin = prefix() / "bin";

    // A 160 x 120 clip within the size asked: the frame itself, pixel for pixel.
    const auto gradient = [](int x, int y) {
        // Red runs from 0 to 31 across and green from 0 to 63 down, so each level occurs; blue
        // repeats after 32 steps along x + y. The last pixel, (159, 119), has 31, 63 and 278 &
        // 0x1F = 22, which is 0xFFF6.
        return std::uint16_t(((x * 31 / 159) << 11) | ((y * 63 / 119) << 5) | ((x + y) & 0x1F));
    };
    const fs::path clip = scratch_ / "walk.kvd";
    WriteOneFrameClip(clip, 160, 120, gradient);
    const fs::path png = scratch_ / "walk.png";
    ProcessResult r = RunThumbnailer(entry, bin, 256, clip, png);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Decoded shown = DecodePng(png);
    ASSERT_EQ(shown.width, 160);
    ASSERT_EQ(shown.height, 120);
    ASSERT_EQ(shown.rgb.size(), 160u * 120 * 3);
    int wrong = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const auto want = Widened(gradient(x, y));
            // Differences are added up and checked once, so a wrong picture gives one failure and
            // not up to 57600. The cast matters where char is signed: 252 would read as -4.
            for (int c = 0; c < 3; ++c)
                wrong += std::uint8_t(shown.rgb[(y * 160 + x) * 3 + c]) != want[c];
        }
    EXPECT_EQ(wrong, 0);

    // Larger than asked: scaled down keeping its shape, each 2 x 2 square
    // of the frame one pixel of the picture.
    const auto squares = [](int x, int y) {
        // Each 2 by 2 block has one colour, so averaging it or picking one of its pixels gives the
        // same value and the comparison can be exact. The factors make neighbours differ: red is
        // 30 for block 10 and 33 % 32 = 1 for block 11.
        return std::uint16_t((((x / 2) * 3) % 32) << 11 | (((y / 2) * 5) % 64) << 5 |
                             ((x / 2 + y / 2) % 32));
    };
    // A small frame is read whole, a large one (over 4 MiB) row by row.
    struct Scaled {
        std::uint16_t width, height;
        int size;
    };
    // The frames take 6144 and 4480000 bytes, one on each side of 4 MiB = 4194304. At half size
    // they give 32 by 24 and 800 by 700.
    for (const Scaled& c : {Scaled{64, 48, 32}, Scaled{1600, 1400, 800}}) {
        WriteOneFrameClip(clip, c.width, c.height, squares);
        r = RunThumbnailer(entry, bin, c.size, clip, png);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        shown = DecodePng(png);
        const int width = c.width / 2, height = c.height / 2;
        ASSERT_EQ(shown.width, width);
        ASSERT_EQ(shown.height, height);
        ASSERT_EQ(shown.rgb.size(), std::size_t(width) * height * 3);
        wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const auto want = Widened(squares(2 * x, 2 * y));
                for (int channel = 0; channel < 3; ++channel)
                    wrong +=
                        std::uint8_t(shown.rgb[(y * width + x) * 3 + channel]) != want[channel];
            }
        EXPECT_EQ(wrong, 0) << c.width << " x " << c.height;
    }
}

// Clips that cannot give a first frame are refused at once, with the reason
// and no picture, whatever their header announces.
TEST_F(InstalledProgramTest, ThumbnailerRefusesClipsWithoutAFirstFrame) {
    const fs::path entry = share() / "thumbnailers" / "kazmo-clip-converter.thumbnailer";
    struct Case {
        const char* name;
        std::uint16_t width, height;
        std::uint32_t frameByteCount;
        std::size_t fileBytes;
    };
    // The first row announces 2 * 32767 * 32767 = 2147352578 bytes of frame in a file of 512. The
    // second has 19200 of 38400 bytes, the third states 100 for a frame that needs 160 * 120 * 2 =
    // 38400, and the last ends inside the header.
    const Case cases[] = {
        {"HugeFrameInATinyFile", 32767, 32767, 2u * 32767 * 32767, 512},
        {"HalfAFrame", 160, 120, 38400, 512 + 19200},
        {"RecordSmallerThanItsPixels", 160, 120, 100, 512 + 38400},
        {"NoPixels", 0, 120, 0, 1024},
        {"HeaderCutShort", 160, 120, 38400, 100},
    };
    for (const Case& c : cases) {
        TestClipSpec spec{c.width, c.height, 1, 15.0, c.frameByteCount, 0};
        std::vector<std::uint8_t> bytes = TestClipHeader(spec);
        // resize works both ways: it cuts the header to 100 bytes in the last row and in others
        // adds filler behind it.
        bytes.resize(c.fileBytes, 0x5A);
        const fs::path clip = scratch_ / (std::string(c.name) + ".kvd");
        std::ofstream(clip, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        const fs::path png = scratch_ / (std::string(c.name) + ".png");
        const ProcessResult r = RunThumbnailer(entry, prefix() / "bin", 128, clip, png);
        EXPECT_EQ(r.exitCode, 1) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(clip.string()), std::string::npos) << c.name << ": " << r.err;
        EXPECT_FALSE(fs::exists(png)) << c.name;
    }
    // Nothing but the clips: no half-written picture under another name.
    for (const auto& file : fs::directory_iterator(scratch_.path()))
        EXPECT_EQ(file.path().filename().string().find(".png"), std::string::npos) << file.path();
}

// An installed program keeps nothing in its bin folder: its clip's frames
// go to its folder in the user's cache.
TEST_F(InstalledProgramTest, InstalledProgramImportsThroughTheCache) {
    const fs::path clip = scratch_ / "walk.kvd";
    std::string problem;
    ASSERT_TRUE(WriteTestClip(TestClipSpec{16, 8, 3, 15.0, 0, 0}, clip.string(), problem))
        << problem;
    const fs::path cache = scratch_ / "cache";
    // --quit-when-shown lets the program end by itself; if it does not, timeout stops it with
    // status 124 and the check fails. XDG_CACHE_HOME keeps the frames out of the user's own cache
    // and in a place the test can look into.
    const ProcessResult r = RunProcess(
        "timeout", {"60", "env", "QT_QPA_PLATFORM=offscreen", "XDG_CACHE_HOME=" + cache.string(),
                    (prefix() / "bin" / "kazmo-clip-converter").string(), "--import", clip.string(),
                    "--quit-when-shown"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(fs::exists(prefix() / "bin" / "temp"));
    EXPECT_TRUE(fs::is_directory(cache / "kazmo-clip-converter"));
}

}  // namespace
