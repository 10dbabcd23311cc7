// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/shell/xml_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the XML tree by sending text through ReadXmlDocument and WriteXmlDocument and looking at
// the status, the tree and the rewritten bytes. Accepted input has to survive a rewrite, with
// foreign content kept and escapes still escaped. Refused input has to give the exact status and
// leave the document empty. The depth and node limits are tested from both sides: the
// parameterised cases go one past them, and the last test sits right on them.
XmlReadStatus Parse(const std::string& text, XmlDocument& document, XmlLimits limits = {}) {
    return ReadXmlDocument(QByteArray::fromStdString(text), limits, document);
}

// What other programs put in a list comes out again: unknown elements in
// any namespace, attributes, comments, processing instructions, CDATA,
// mixed text and a harmless DOCTYPE. Reading our output again gives the
// same output (the first write settles the layout).
TEST(XmlTree, KeepsWhatItDoesNotKnow) {
    const std::string original =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE xbel PUBLIC \"+//IDN python.org//DTD XML Bookmark Exchange Language "
        "1.0//EN//XML\" "
        "\"http://www.python.org/topics/xml/dtds/xbel-1.0.dtd\">\n"
        "<!-- kept before -->\n"
        "<xbel version=\"1.0\" "
        "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
        "xmlns:x=\"urn:other\">\n"
        "  <bookmark href=\"file:///a\" x:flag=\"yes\">\n"
        "    <title>Caf\xC3\xA9 &amp; &lt;more&gt; &#x263A;</title>\n"
        "    <desc>  spaced  </desc>\n"
        "    <x:thing a=\"1\" b=\"two &quot;q&quot;\"><![CDATA[raw <b> text]]></x:thing>\n"
        "    <?app-data keep me?>\n"
        "    <mixed>text <em>inner</em> tail</mixed>\n"
        "    <blank>   </blank>\n"
        "    <fresh xmlns=\"urn:default\"><inside/></fresh>\n"
        "  </bookmark>\n"
        "</xbel>\n"
        "<!-- kept after -->\n";
    XmlDocument document;
    ASSERT_EQ(Parse(original, document), XmlReadStatus::kOk);
    // The fragments below are looked for in this output, not in the input, because some spellings
    // may change: the reference &#x263A; comes back as the character itself, the bytes E2 98 BA.
    QByteArray written = WriteXmlDocument(document);
    std::string text = written.toStdString();
    for (const char* kept :
         {"<!DOCTYPE xbel PUBLIC", "<!-- kept before -->", "<!-- kept after -->",
          "xmlns:x=\"urn:other\"", "x:flag=\"yes\"", "Caf\xC3\xA9 &amp; &lt;more&gt; \xE2\x98\xBA",
          "<desc>  spaced  </desc>", "<![CDATA[raw <b> text]]>", "<?app-data keep me?>",
          "<mixed>text <em>inner</em> tail</mixed>", "<blank>   </blank>",
          "<fresh xmlns=\"urn:default\">", "b=\"two &quot;q&quot;\""}) {
        EXPECT_NE(text.find(kept), std::string::npos) << kept << "\nin\n" << text;
    }

    XmlDocument again;
    ASSERT_EQ(ReadXmlDocument(written, {}, again), XmlReadStatus::kOk);
    // Compares the second output with the first, not with the original text, whose layout and
    // character references need not be reproduced.
    EXPECT_EQ(WriteXmlDocument(again), written);
    // The line breaks around the bookmark do not count as children, and neither do the comments
    // before and after the root element.
    EXPECT_EQ(again.root.children.size(), 1u);
    const XmlNode& bookmark = again.root.children[0];
    std::ptrdiff_t thing = bookmark.FindChild("urn:other", "thing");
    // FindChild gives an index, negative when nothing matches, so this must stop the test before
    // the index is used.
    ASSERT_GE(thing, 0);
    EXPECT_EQ(bookmark.children[thing].Attribute("a"), "1");
}

struct RefusedCase {
    const char* name;
    // A std::string and not a char pointer, because the ZeroByte case carries a null character
    // that would end a C string early.
    std::string text;
    XmlReadStatus status;
};

class RefusedXml : public ::testing::TestWithParam<RefusedCase> {};

// Runs each refused input under the same small limits, which the TooDeep and TooManyNodes inputs
// are sized to exceed by one. The document starts empty, so the two last checks show that a parse
// failing halfway leaves no partial root behind.
TEST_P(RefusedXml, IsRefusedWithNothingBuilt) {
    XmlDocument document;
    XmlLimits limits;
    limits.maxDepth = 16;
    limits.maxNodes = 1000;
    EXPECT_EQ(Parse(GetParam().text, document, limits), GetParam().status);
    EXPECT_TRUE(document.root.children.empty());
    EXPECT_TRUE(document.root.qualifiedName.isEmpty());
}

// The root counts as the first level: Nested(2) is <a><a></a></a>, two levels deep, and Nested(17)
// is one level over a limit of 16.
std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
}

// Gives count + 1 elements, since the xbel root is a node too: Siblings(1000) holds 1001 and
// breaks a limit of 1000.
std::string Siblings(int count) {
    std::string text = "<xbel>";
    for (int i = 0; i < count; ++i) text += "<b/>";
    return text + "</xbel>";
}

// The ZeroByte text needs its explicit length of 14, which is 6 + 1 + 7 characters. BillionLaughs
// would expand to 4 x 8 x 8 x 10 = 2560 letters, yet the expected status names the entity
// declaration, not the size. An entity used without a declaration is plain malformed XML instead.
// The case names become test name suffixes, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusedXml,
    ::testing::Values(
        RefusedCase{"Empty", "", XmlReadStatus::kNotWellFormed},
        RefusedCase{"NotXml", "\x89PNG\r\n\x1a\n binary", XmlReadStatus::kNotWellFormed},
        RefusedCase{"Truncated", "<xbel version=\"1.0\"><bookmark href=\"file:///a\">",
                    XmlReadStatus::kNotWellFormed},
        RefusedCase{"CutInsideATag", "<xbel><bookmark hr", XmlReadStatus::kNotWellFormed},
        RefusedCase{"TwoRoots", "<xbel/><xbel/>", XmlReadStatus::kNotWellFormed},
        RefusedCase{"ZeroByte", std::string("<xbel>\0</xbel>", 14), XmlReadStatus::kNotWellFormed},
        RefusedCase{"UndeclaredPrefix", "<xbel><bookmark:x/></xbel>",
                    XmlReadStatus::kNotWellFormed},
        RefusedCase{
            "BillionLaughs",
            "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
            "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><xbel>&c;&c;&c;&c;</xbel>",
            XmlReadStatus::kEntityDeclaration},
        RefusedCase{"ExternalEntity",
                    "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><xbel>&e;</xbel>",
                    XmlReadStatus::kEntityDeclaration},
        RefusedCase{"UndeclaredEntity", "<xbel>&nothing;</xbel>", XmlReadStatus::kNotWellFormed},
        RefusedCase{"TooDeep", Nested(17), XmlReadStatus::kTooDeep},
        RefusedCase{"TooManyNodes", Siblings(1000), XmlReadStatus::kTooManyNodes}),
    [](const auto& info) { return std::string(info.param.name); });

// Found by fuzzing: escapes in namespace names must be written back as
// escapes, or the rewritten file is not XML.
TEST(XmlTree, EscapesInNamespaceNamesSurviveARewrite) {
    XmlDocument document;
    ASSERT_EQ(Parse("<xbel xmlns:a=\"urn:x&amp;y&lt;&quot;\" xmlns=\"urn:d&amp;\"><a:b/></xbel>",
                    document),
              XmlReadStatus::kOk);
    XmlDocument again;
    ASSERT_EQ(ReadXmlDocument(WriteXmlDocument(document), {}, again), XmlReadStatus::kOk);
    ASSERT_EQ(again.root.children.size(), 1u);
    // The tree holds the unescaped name, so the comparison uses a bare ampersand, less-than sign
    // and quote. The element is found through its prefix, which shows that the declaration was
    // read back as well.
    EXPECT_TRUE(again.root.children[0].Is("urn:x&y<\"", "b"));
    EXPECT_EQ(again.root.namespaceUri, "urn:d&");
}

TEST(XmlTree, LimitsAreInclusive) {
    XmlDocument document;
    XmlLimits limits;
    limits.maxDepth = 16;
    limits.maxNodes = 1000;
    EXPECT_EQ(Parse(Nested(16), document, limits), XmlReadStatus::kOk);
    // 999 siblings and their root make exactly 1000 nodes.
    EXPECT_EQ(Parse(Siblings(999), document, limits), XmlReadStatus::kOk);
}

}  // namespace
