// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/shell/file_uri.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <string>

#include "glib_bookmarks.h"

namespace {

// Path and URI are std::string so that rows can hold raw bytes such as \xC3\xA9.
struct UriCase {
    const char* name;
    std::string path;
    std::string uri;
};

// Each row is checked in both directions, then against QUrl and, where it can be loaded, GLib.
class FileUris : public ::testing::TestWithParam<UriCase> {};

// The URI is GLib's for the same path (so desktops see one entry), names the
// path for an independent URL parser, and decodes back to the same bytes.
TEST_P(FileUris, EncodeDecodeAndAgreeWithQUrl) {
    const UriCase& row = GetParam();
    std::optional<std::string> uri = FileUriFromPath(row.path);
    ASSERT_TRUE(uri);
    EXPECT_EQ(*uri, row.uri);
    EXPECT_EQ(PathFromFileUri(*uri), row.path);
    // StrictMode keeps QUrl from repairing a badly escaped URI, which would hide a mistake of
    // ours.
    QUrl parsed(QString::fromLatin1(uri->c_str()), QUrl::StrictMode);
    ASSERT_TRUE(parsed.isValid()) << parsed.errorString().toStdString();
    // QUrl passes the path through Unicode text, so the rows here must be valid UTF-8; other bytes
    // have a test of their own.
    EXPECT_EQ(parsed.toLocalFile().toUtf8().toStdString(), row.path);
    // Without GLib this comparison is skipped and the other checks still count.
    if (const GlibBookmarks* glib = GlibBookmarks::Get()) {
        EXPECT_EQ(glib->FilenameToUri(row.path), *uri);
    }
}

// Escaping goes byte by byte in upper-case hex: é is the two bytes C3 A9 and becomes %C3%A9, and %
// itself becomes %25.
INSTANTIATE_TEST_SUITE_P(
    Paths, FileUris,
    ::testing::Values(UriCase{"Plain", "/home/user/clip.mov", "file:///home/user/clip.mov"},
                      UriCase{"Space", "/tmp/my movie.mov", "file:///tmp/my%20movie.mov"},
                      UriCase{"HashIsNotAFragment", "/tmp/take#2.mov", "file:///tmp/take%232.mov"},
                      UriCase{"PercentIsNotAnEscape", "/tmp/100%.mov", "file:///tmp/100%25.mov"},
                      UriCase{"QuestionMarkIsNotAQuery", "/tmp/why?.mov", "file:///tmp/why%3F.mov"},
                      UriCase{"NonAscii", "/tmp/caf\xC3\xA9.mov", "file:///tmp/caf%C3%A9.mov"},
                      UriCase{"KeptPunctuation", "/tmp/a!$&'()*+,-.:=@_~z",
                              "file:///tmp/a!$&'()*+,-.:=@_~z"},
                      UriCase{"EscapedPunctuation", "/tmp/\"<>;[]^`{|}\\",
                              "file:///tmp/%22%3C%3E%3B%5B%5D%5E%60%7B%7C%7D%5C"},
                      UriCase{"ControlCharacters", "/tmp/a\tb\nc", "file:///tmp/a%09b%0Ac"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileUri, BytesThatAreNotUtf8StayExact) {
    // FF and FE occur in no UTF-8 text, so a detour through a Unicode string would change them.
    // QUrl is not asked here for that reason.
    std::string path = "/tmp/\xFF\xFE.mov";
    std::optional<std::string> uri = FileUriFromPath(path);
    ASSERT_TRUE(uri);
    EXPECT_EQ(*uri, "file:///tmp/%FF%FE.mov");
    EXPECT_EQ(PathFromFileUri(*uri), path);
    if (const GlibBookmarks* glib = GlibBookmarks::Get()) {
        EXPECT_EQ(glib->FilenameToUri(path), *uri);
    }
}

TEST(FileUri, RefusesWhatIsNoAbsolutePath) {
    EXPECT_FALSE(FileUriFromPath(""));
    EXPECT_FALSE(FileUriFromPath("relative/clip.mov"));
    EXPECT_FALSE(FileUriFromPath("C:\\untitled.mov"));
    // Length 8 counts the NUL between a and b; cut off there, the path would be the acceptable
    // "/tmp/a".
    EXPECT_FALSE(FileUriFromPath(std::string("/tmp/a\0b", 8)));
}

TEST(FileUri, DecodingAcceptsOtherWritersForms) {
    // Decoding is wider than encoding: lower-case hex, the host name localhost and a bare
    // semicolon are read, though our encoder writes %3B for the last.
    EXPECT_EQ(PathFromFileUri("file:///tmp/caf%c3%a9"), "/tmp/caf\xC3\xA9");
    EXPECT_EQ(PathFromFileUri("file://localhost/tmp/x"), "/tmp/x");
    EXPECT_EQ(PathFromFileUri("file:///tmp/a;b"), "/tmp/a;b");
}

TEST(FileUri, DecodingRefusesOtherUris) {
    // Another scheme, another host, a relative path, an escape cut short, one that is not hex, one
    // that decodes to NUL, and nothing at all.
    for (const char* uri : {"http://example.org/x", "file://host/tmp/x", "file:relative",
                            "file:///tmp/%2", "file:///tmp/%zz", "file:///tmp/a%00b", ""}) {
        EXPECT_FALSE(PathFromFileUri(uri)) << uri;
    }
}

}  // namespace
