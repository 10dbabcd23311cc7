// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The Debian package `cpack -G DEB` makes of the build: what it holds, its
// control fields, stripped binaries beside a package of their symbols,
// lintian's verdict, and the packaged kvdconvert running its helper from the
// package's layout. And a packager's build without tests: it needs no
// GoogleTest and declares no test program.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "test_clip.h"

namespace fs = std::filesystem;

namespace {

// Gives the text's lines without their newlines. Empty lines in the middle are kept, but a final
// newline adds no empty line after it.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// `command -v` is built into the shell, hence the run through `sh`. The name is pasted into shell
// text unquoted, so pass only a plain word.
bool HasCommand(const std::string& name) {
    return RunProcess("sh", {"-c", "command -v " + name}).exitCode == 0;
}

// SetUp runs anew for each test, so every test builds its own package in its own scratch folder
// and none depends on another's.
class DebianPackageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip here in SetUp also keeps the test's body from running.
        if (!HasCommand("dpkg-shlibdeps")) GTEST_SKIP() << "dpkg-dev is not installed";
        // The two variables fix the packager's name and address, so the Maintainer field can be
        // compared with a known value whoever runs the test.
        const ProcessResult made = RunProcess(
            "env", {"DEBFULLNAME=Package Test", "DEBEMAIL=package-test@example.org", KAZMO_CPACK,
                    "-G", "DEB", "--config", KAZMO_BUILD_DIR "/CPackConfig.cmake", "-B",
                    scratch_.path().string()});
        ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
        // Looks only at the folder's top level, so whatever cpack leaves in subfolders is passed
        // over. The two suffixes cannot be confused: a name ending in `.ddeb` does not end in
        // `.deb`.
        for (const auto& entry : fs::directory_iterator(scratch_.path())) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(".ddeb"))
                symbols_ = entry.path();
            else if (name.ends_with(".deb"))
                package_ = entry.path();
        }
        // Only the main package is required here. The symbols' package is checked by the one test
        // that reads it.
        ASSERT_FALSE(package_.empty()) << made.out;
    }

    // Asked for a single field, dpkg-deb prints the bare value and a newline; the newline is
    // trimmed so that callers can compare exactly. The exit code is checked with EXPECT because
    // ASSERT works only in functions returning void.
    std::string Field(const std::string& name) const {
        const ProcessResult r = RunProcess("dpkg-deb", {"-f", package_.string(), name});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::string value = r.out;
        while (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    }

    // The package's files, as "usr/bin/kvdconvert".
    std::vector<std::string> Contents(const fs::path& package) const {
        const ProcessResult r = RunProcess("dpkg-deb", {"-c", package.string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::vector<std::string> files;
        for (const std::string& line : Lines(r.out)) {
            // Each listed line has mode, owner, size and time before the path, as in `-rwxr-xr-x
            // root/root ... ./usr/bin/kvdconvert`; cutting two characters past the match leaves
            // `usr/bin/kvdconvert`. Folders end in a slash and are dropped. An empty line has no
            // match, so `back()` is never called on it.
            const std::size_t at = line.find("./");
            if (at != std::string::npos && line.back() != '/') files.push_back(line.substr(at + 2));
        }
        return files;
    }

    // Extracts the files without installing them: no root rights are needed and no maintainer
    // scripts run.
    fs::path Unpacked() const {
        const fs::path root = scratch_ / "unpacked";
        const ProcessResult r = RunProcess("dpkg-deb", {"-x", package_.string(), root.string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return root;
    }

    ScratchFolder scratch_;
    fs::path package_;
    // Stays empty when cpack made no `.ddeb`.
    fs::path symbols_;
};

TEST_F(DebianPackageTest, HoldsTheProgramsAndWhatTheDesktopNeeds) {
    // The literals join at compile time, so KAZMO_VERSION must be a string literal: "1.2.0" would
    // give `kazmo-clip-converter_1.2.0_amd64.deb`. The name also ties this test to amd64 builds.
    EXPECT_EQ(package_.filename(), "kazmo-clip-converter_" KAZMO_VERSION "_amd64.deb");
    const std::vector<std::string> files = Contents(package_);
    const char* const expected[] = {
        "usr/bin/kazmo-clip-converter",
        "usr/bin/kvdconvert",
        "usr/lib/kazmo-clip-converter/kvdconvert-movies",
        "usr/share/doc/kazmo-clip-converter/copyright",
        "usr/share/doc/kazmo-clip-converter/changelog.gz",
        "usr/share/man/man1/kazmo-clip-converter.1.gz",
        "usr/share/man/man1/kvdconvert.1.gz",
        "usr/share/bash-completion/completions/kazmo-clip-converter",
        "usr/share/bash-completion/completions/kvdconvert",
        "usr/share/applications/kazmo-clip-converter.desktop",
        "usr/share/applications/kazmo-clip-converter-import.desktop",
        "usr/share/mime/packages/kazmo-clip-converter.xml",
        "usr/share/icons/hicolor/scalable/apps/kazmo-clip-converter.svg",
        "usr/share/icons/hicolor/48x48/apps/kazmo-clip-converter.png",
        "usr/share/thumbnailers/kazmo-clip-converter.thumbnailer",
    };
    // EXPECT lets the loop go on, so one run names every missing file.
    for (const char* file : expected)
        EXPECT_NE(std::find(files.begin(), files.end(), file), files.end()) << file;
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](const std::string& f) {
                                return f.starts_with("usr/share/metainfo/") &&
                                       f.ends_with(".metainfo.xml");
                            }),
              1);
    // The helper is no command of its own.
    EXPECT_EQ(std::find(files.begin(), files.end(), "usr/bin/kvdconvert-movies"), files.end());
}

TEST_F(DebianPackageTest, RecordsItsVersionAndTheLibrariesItNeeds) {
    EXPECT_EQ(Field("Package"), "kazmo-clip-converter");
    EXPECT_EQ(Field("Version"), KAZMO_VERSION);
    EXPECT_EQ(Field("Maintainer"), "Package Test <package-test@example.org>");
    const std::string depends = Field("Depends");
    // Matches parts of the field, since real entries carry more: `libavcodec` is found in
    // `libavcodec60 (>= 7:6.0)`.
    for (const char* library : {"libc6", "libavcodec", "libavformat", "libqt6widgets6",
                                "libqt6gui6", "libpng16-16", "libsdl2"})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
}

TEST_F(DebianPackageTest, BinariesAreStrippedWithTheirSymbolsApart) {
    const fs::path root = Unpacked();
    for (const char* binary : {"usr/bin/kazmo-clip-converter", "usr/bin/kvdconvert",
                               "usr/lib/kazmo-clip-converter/kvdconvert-movies"}) {
        const ProcessResult r = RunProcess("readelf", {"-S", (root / binary).string()});
        // Must stop here on failure: with no output from readelf, the two searches below would
        // find nothing and pass.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The dynamic symbol table, `.dynsym`, survives stripping and does not match this name.
        EXPECT_EQ(r.out.find(".symtab"), std::string::npos) << binary;
        EXPECT_EQ(r.out.find(".debug_info"), std::string::npos) << binary;
    }
    ASSERT_FALSE(symbols_.empty()) << "no package of debug symbols";
    const std::vector<std::string> debug = Contents(symbols_);
    // Debug files are named by build ID, not by program, so they are counted: one for each of the
    // three binaries above.
    EXPECT_EQ(std::count_if(debug.begin(), debug.end(),
                            [](const std::string& f) {
                                return f.starts_with("usr/lib/debug/.build-id/") &&
                                       f.ends_with(".debug");
                            }),
              3);
}

TEST_F(DebianPackageTest, PackagedKvdconvertRunsItsHelperFromThePackagesLayout) {
    const fs::path root = Unpacked();
    ScratchFolder work;
    const fs::path clip = work / "walk.kvd", movie = work / "walk.mov";
    std::string problem;
    ASSERT_TRUE(WriteTestClip(TestClipSpec{16, 8, 2, 15.0, 0, 0}, clip.string(), problem))
        << problem;
    // Runs from the unpacked tree, where the helper lies at `../lib/kazmo-clip-converter` as seen
    // from the program's folder.
    const ProcessResult r =
        RunProcess((root / "usr/bin/kvdconvert").string(), {"-o", movie.string(), clip.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const ProcessResult probe = RunProcess(
        "ffprobe", {"-v", "error", "-count_frames", "-show_entries", "stream=nb_read_frames", "-of",
                    "default=nw=1:nk=1", movie.string()});
    // ffprobe prints one line for each stream, so this demands a single stream holding both of the
    // clip's frames. A failed probe shows up as different output.
    EXPECT_EQ(probe.out, "2\n") << probe.err;
}

TEST_F(DebianPackageTest, LintianFindsNoError) {
    if (!HasCommand("lintian")) GTEST_SKIP() << "lintian is not installed";
    // `--no-cfg` keeps the user's own lintian configuration from changing the verdict.
    const ProcessResult r = RunProcess("lintian", {"--no-cfg", package_.string()});
    std::vector<std::string> errors;
    // Lintian marks errors with `E: ` and warnings with `W: `; only the former fail the test.
    for (const std::string& line : Lines(r.out))
        if (line.starts_with("E: ")) errors.push_back(line);
    EXPECT_TRUE(errors.empty()) << r.out;
    // Its warnings, for the record.
    if (!r.out.empty()) std::cout << r.out;
}

// Needs no package, so it stands outside the fixture and configures a fresh build tree of its own.
TEST(PackagerBuild, WithoutTestsNeedsNoGoogleTestAndDeclaresNoTestProgram) {
    ScratchFolder tree;
    // GoogleTest looked for at all fails the configuration.
    const ProcessResult configured =
        RunProcess(KAZMO_CMAKE, {"-S", KAZMO_SOURCE_DIR, "-B", tree.path().string(), "-G", "Ninja",
                                 "-DBUILD_TESTING=OFF", "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"});
    ASSERT_EQ(configured.exitCode, 0) << configured.out << configured.err;
    // Lists the targets without building them.
    const ProcessResult targets =
        RunProcess(KAZMO_CMAKE, {"--build", tree.path().string(), "--target", "help"});
    ASSERT_EQ(targets.exitCode, 0) << targets.err;
    // Shows that the list really holds targets; an empty one would pass the loop below unnoticed.
    EXPECT_NE(targets.out.find("kvdconvert"), std::string::npos) << targets.out;
    // Test programs are named *_test.
    for (const std::string& line : Lines(targets.out)) {
        // Ninja's list reads `kvdconvert: phony`, which becomes `kvdconvert`. A line without a
        // colon is kept whole.
        const std::string target = line.substr(0, line.find(':'));
        EXPECT_FALSE(target.ends_with("_test")) << line;
    }
    // CMake writes this file at the top of the build tree once testing is enabled.
    EXPECT_FALSE(fs::exists(tree / "CTestTestfile.cmake")) << "tests declared";
}

}  // namespace
