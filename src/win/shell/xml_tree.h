// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamAttributes>
#include <QXmlStreamNamespaceDeclarations>

#include <cstddef>
#include <vector>

// A small XML tree read and written with QXmlStreamReader/Writer, so that a
// file edited by us keeps everything other programs put in it: elements and
// attributes we do not know, namespace declarations, comments, processing
// instructions, CDATA and mixed text.

struct XmlNode {
    enum class Kind { Element, Text, CData, Comment, ProcessingInstruction };

    Kind kind = Kind::Element;
    QString qualifiedName;  // element name as written ("bookmark:application"); PI target
    QString namespaceUri;   // element's resolved namespace, for matching
    QString localName;      // element's name without prefix, for matching
    QString text;           // text, CDATA, comment or PI data
    QXmlStreamNamespaceDeclarations namespaces;  // declared on this element
    QXmlStreamAttributes attributes;             // xmlns declarations excluded
    std::vector<XmlNode> children;

    static XmlNode Element(const QString& qualifiedName, const QString& namespaceUri,
                           const QString& localName);
    static XmlNode Text(const QString& text);

    [[nodiscard]] bool Is(const QString& ns, const QString& name) const;
    // The value of an attribute without namespace, or a null string.
    QString Attribute(const QString& name) const;
    void SetAttribute(const QString& name, const QString& value);
    // Child elements in order; also the index of the first child element
    // matching (ns, name), or -1.
    std::ptrdiff_t FindChild(const QString& ns, const QString& name) const;
};

struct XmlDocument {
    QString doctype;              // the DOCTYPE as written, when the file had one
    std::vector<XmlNode> prolog;  // comments and PIs before the root
    XmlNode root;
    std::vector<XmlNode> epilog;  // comments and PIs after the root
};

// Bounds on what a file may make us build: checked while reading, before the
// tree grows further. Nodes are elements, text, comments and processing
// instructions; whitespace-only text is not counted (it is at most one piece
// between two counted nodes).
struct XmlLimits {
    std::size_t maxDepth = 64;
    std::size_t maxNodes = 500000;
};

enum class XmlReadStatus {
    kOk,
    kNotWellFormed,      // not XML, truncated, bad encoding, undeclared prefix ...
    kEntityDeclaration,  // the DOCTYPE declares entities (expansion tricks)
    kTooDeep,
    kTooManyNodes,
};

// Parses `bytes` into `document`. A DOCTYPE is kept only when it declares no
// entities: internal entities would be expanded by the reader, so a file that
// declares any is refused instead of trusted. Whitespace-only text between
// elements is dropped (the writer indents); other text is kept exactly.
[[nodiscard]] XmlReadStatus ReadXmlDocument(const QByteArray& bytes, const XmlLimits& limits,
                                            XmlDocument& document);

// The nodes of a subtree as the reader counts them.
std::size_t CountXmlNodes(const XmlNode& node);

// UTF-8 with an XML declaration, elements indented by two spaces.
QByteArray WriteXmlDocument(const XmlDocument& document);
// One element and its subtree on its own, indented as at top level: used to
// measure what an element adds to the file.
QByteArray WriteXmlElement(const XmlNode& element);
