// The program as `cmake --install` lays it out in a prefix: the desktop
// entries, the clip type, the icons, and kvdconvert running from there.

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QMimeType>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The keys of a desktop entry's [Desktop Entry] group.
std::map<std::string, std::string> DesktopEntryKeys(const fs::path& path) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(ReadText(path));
    std::string line;
    bool inGroup = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.front() == '[') {
            inGroup = line == "[Desktop Entry]";
        } else if (const auto equals = line.find('='); inGroup && equals != std::string::npos) {
            keys[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return keys;
}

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

class InstalledProgramTest : public ::testing::Test {
  protected:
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
        EXPECT_EQ(r.out + r.err, "") << entry;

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
        if (fields.size() >= 3 && fields[1] == "video/x-kazmo-kvd") {
            EXPECT_EQ(fields[2], "*.kvd") << line;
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
    setenv("XDG_DATA_DIRS", share().c_str(), 1);
    setenv("XDG_DATA_HOME", empty.c_str(), 1);
    const QMimeDatabase types;
    const QMimeType type = types.mimeTypeForFile(QString::fromStdString(clip.string()));
    EXPECT_EQ(type.name().toStdString(), "video/x-kazmo-kvd");
    EXPECT_EQ(type.comment().toStdString(), "Kazmo Video Data");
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
    for (const char* folder : {"bin", "lib"}) fs::rename(prefix() / folder, moved / folder);
    setenv("PATH", "/usr/bin:/bin", 1);
    const std::string kvdconvert = (moved / "bin" / "kvdconvert").string();

    const fs::path movie = scratch_ / "walk.mov";
    ProcessResult r = RunProcess(kvdconvert, {"-o", movie.string(), clip.string()});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    r = RunProcess("ffprobe",
                   {"-v", "error", "-select_streams", "v", "-count_frames", "-show_entries",
                    "stream=width,height,nb_read_frames", "-of", "default=nw=1", movie.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "width=16\nheight=8\nnb_read_frames=3\n");

    // Without its installed helper it stops: it never falls back on another.
    const fs::path helper = moved / "lib" / "kazmo-clip-converter" / "kvdconvert-movies";
    ASSERT_TRUE(fs::remove(helper));
    r = RunProcess(kvdconvert, {"-o", (scratch_ / "again.mov").string(), clip.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(helper.string()), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(scratch_ / "again.mov"));
}

}  // namespace
