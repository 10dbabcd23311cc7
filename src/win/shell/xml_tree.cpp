// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/shell/xml_tree.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// Parses XML bytes into a tree of XmlNode values and writes such a tree back as indented UTF-8.
// ReadXmlDocument runs a TreeBuilder, which pulls tokens from one QXmlStreamReader, recurses once
// per nested element and stops as soon as a limit is passed. On failure the caller gets an empty
// document and the status. Both write functions go through WriteNode, which emits names as
// written, prefix included, while lookups compare the resolved namespace and local name.
XmlNode XmlNode::Element(const QString& qualifiedName, const QString& namespaceUri,
                         const QString& localName) {
    XmlNode node;
    node.kind = Kind::Element;
    node.qualifiedName = qualifiedName;
    node.namespaceUri = namespaceUri;
    node.localName = localName;
    return node;
}

XmlNode XmlNode::Text(const QString& text) {
    XmlNode node;
    node.kind = Kind::Text;
    node.text = text;
    return node;
}

// The prefix plays no part: "b:application" and "bookmark:application" both match when their
// prefixes are bound to the same namespace.
bool XmlNode::Is(const QString& ns, const QString& name) const {
    return kind == Kind::Element && namespaceUri == ns && localName == name;
}

QString XmlNode::Attribute(const QString& name) const {
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (attribute.namespaceUri().isEmpty() && attribute.qualifiedName() == name)
            return attribute.value().toString();
    }
    return QString();
}

// An attribute that exists is replaced in place, so the order stays as it was read; a new one goes
// last. Attributes with a namespace are passed over even when their local name is the same.
void XmlNode::SetAttribute(const QString& name, const QString& value) {
    for (QXmlStreamAttribute& attribute : attributes) {
        if (attribute.namespaceUri().isEmpty() && attribute.qualifiedName() == name) {
            attribute = QXmlStreamAttribute(name, value);
            return;
        }
    }
    attributes.append(QXmlStreamAttribute(name, value));
}

// The result indexes `children` itself, so text and comments before the match count too. It holds
// only until something is inserted or removed ahead of it.
std::ptrdiff_t XmlNode::FindChild(const QString& ns, const QString& name) const {
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i].Is(ns, name)) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

namespace {

// CDATA is not ignorable even when blank, because only the Text kind qualifies. Reading, dropping
// and counting all use this one test, which keeps their node counts in step.
bool IsIgnorableWhitespace(const XmlNode& node) {
    return node.kind == XmlNode::Kind::Text && node.text.trimmed().isEmpty();
}

// Whitespace-only text is layout when the element also holds elements; in a
// text-only element it is content and stays.
void DropLayoutWhitespace(XmlNode& element) {
    // Comments do not count as elements here, so an element holding only blanks and a comment
    // keeps its blanks.
    bool hasElements = false;
    for (const XmlNode& child : element.children)
        hasElements = hasElements || child.kind == XmlNode::Kind::Element;
    if (!hasElements) return;
    // In "<p>one <b/> </p>" the text "one " stays whole, while the blank after <b/> goes.
    std::erase_if(element.children, IsIgnorableWhitespace);
}

// Good for a single Build: the reader's position and the node count only move forward.
class TreeBuilder {
  public:
    TreeBuilder(const QByteArray& bytes, const XmlLimits& limits)
        : reader_(bytes), limits_(limits) {
        // With this on, names arrive with their namespace resolved, and xmlns declarations come
        // apart from the ordinary attributes.
        reader_.setNamespaceProcessing(true);
    }

    // Handles what stands outside the root and leaves the root's whole content to ReadElement. On
    // failure `document` may be half filled; ReadXmlDocument clears it.
    XmlReadStatus Build(XmlDocument& document) {
        bool haveRoot = false;
        while (!reader_.atEnd()) {
            QXmlStreamReader::TokenType token = reader_.readNext();
            switch (token) {
                case QXmlStreamReader::DTD:
                    // The DOCTYPE precedes the root, so this refuses the file before any element
                    // content could expand an entity.
                    if (!reader_.entityDeclarations().isEmpty())
                        return XmlReadStatus::kEntityDeclaration;
                    document.doctype = reader_.text().toString().trimmed();
                    break;
                case QXmlStreamReader::StartElement: {
                    if (haveRoot) return XmlReadStatus::kNotWellFormed;
                    haveRoot = true;
                    XmlReadStatus status = ReadElement(document.root, 1);
                    if (status != XmlReadStatus::kOk) return status;
                    break;
                }
                case QXmlStreamReader::Comment:
                case QXmlStreamReader::ProcessingInstruction: {
                    XmlNode node = Leaf(token);
                    // Nodes around the root draw on the same budget as those inside it.
                    if (!CountNode()) return XmlReadStatus::kTooManyNodes;
                    (haveRoot ? document.epilog : document.prolog).push_back(std::move(node));
                    break;
                }
                // A reference the reader could not resolve. The tree has no kind of node for it,
                // so keeping on would lose it.
                case QXmlStreamReader::EntityReference:
                    return XmlReadStatus::kEntityDeclaration;
                case QXmlStreamReader::Invalid:
                    return XmlReadStatus::kNotWellFormed;
                default:  // StartDocument, EndDocument, whitespace around the root
                    break;
            }
        }
        // atEnd() is also true after an error, so leaving the loop does not yet mean success.
        // Input without any element ends here too.
        if (reader_.hasError() || !haveRoot) return XmlReadStatus::kNotWellFormed;
        return XmlReadStatus::kOk;
    }

  private:
    // Reads the element whose StartElement is the current token, through its
    // EndElement.
    XmlReadStatus ReadElement(XmlNode& element, std::size_t depth) {
        // The root has depth 1, so a maxDepth of 64 admits 64 nested elements and refuses the
        // 65th. This also bounds the recursion here, and that of WriteNode and CountXmlNodes on a
        // tree that was read.
        if (depth > limits_.maxDepth) return XmlReadStatus::kTooDeep;
        if (!CountNode()) return XmlReadStatus::kTooManyNodes;
        element = XmlNode::Element(reader_.qualifiedName().toString(),
                                   reader_.namespaceUri().toString(), reader_.name().toString());
        element.namespaces = reader_.namespaceDeclarations();
        element.attributes = reader_.attributes();
        while (!reader_.atEnd()) {
            QXmlStreamReader::TokenType token = reader_.readNext();
            switch (token) {
                case QXmlStreamReader::StartElement: {
                    element.children.emplace_back();
                    // The reference to the new child stays valid during the call, since nothing is
                    // appended to this element's children until it returns.
                    XmlReadStatus status = ReadElement(element.children.back(), depth + 1);
                    if (status != XmlReadStatus::kOk) return status;
                    break;
                }
                case QXmlStreamReader::EndElement:
                    // Only now are all children known, and so whether blank text was layout or
                    // content.
                    DropLayoutWhitespace(element);
                    return XmlReadStatus::kOk;
                case QXmlStreamReader::Characters:
                case QXmlStreamReader::Comment:
                case QXmlStreamReader::ProcessingInstruction: {
                    XmlNode leaf = Leaf(token);
                    // Text the reader hands over in pieces is one node, so
                    // uncounted whitespace cannot pile up.
                    if (leaf.kind == XmlNode::Kind::Text && !element.children.empty() &&
                        element.children.back().kind == XmlNode::Kind::Text) {
                        XmlNode& text = element.children.back();
                        // Must be taken before the append. A blank piece is free, so if "  " is
                        // followed by "ab" the joined text is charged then, once; a further "cd"
                        // costs nothing more.
                        bool counted = !IsIgnorableWhitespace(text);
                        text.text += leaf.text;
                        if (!counted && !IsIgnorableWhitespace(text) && !CountNode())
                            return XmlReadStatus::kTooManyNodes;
                        break;
                    }
                    if (!IsIgnorableWhitespace(leaf) && !CountNode())
                        return XmlReadStatus::kTooManyNodes;
                    element.children.push_back(std::move(leaf));
                    break;
                }
                case QXmlStreamReader::EntityReference:
                    return XmlReadStatus::kEntityDeclaration;
                default:
                    return XmlReadStatus::kNotWellFormed;
            }
        }
        return XmlReadStatus::kNotWellFormed;  // the file ends inside the element
    }

    // Copies the current token out of the reader, whose string views do not outlive the next
    // readNext().
    XmlNode Leaf(QXmlStreamReader::TokenType token) const {
        XmlNode node;
        if (token == QXmlStreamReader::ProcessingInstruction) {
            node.kind = XmlNode::Kind::ProcessingInstruction;
            node.qualifiedName = reader_.processingInstructionTarget().toString();
            node.text = reader_.processingInstructionData().toString();
        } else if (token == QXmlStreamReader::Comment) {
            node.kind = XmlNode::Kind::Comment;
            node.text = reader_.text().toString();
        } else {
            // Keeping CDATA as its own kind lets it be written back as CDATA, and stops it from
            // being joined to neighbouring text.
            node.kind = reader_.isCDATA() ? XmlNode::Kind::CData : XmlNode::Kind::Text;
            node.text = reader_.text().toString();
        }
        return node;
    }

    // The limit is inclusive: with maxNodes 3 the third node passes and the fourth fails.
    bool CountNode() { return ++nodes_ <= limits_.maxNodes; }

    QXmlStreamReader reader_;
    XmlLimits limits_;
    std::size_t nodes_ = 0;
};

// Elements are started by qualified name only, so the writer adds no declarations itself. The
// prefixes in use must be declared in `namespaces` of the node or of an ancestor, or the output
// will not read back.
void WriteNode(QXmlStreamWriter& writer, const XmlNode& node) {
    switch (node.kind) {
        case XmlNode::Kind::Element:
            writer.writeStartElement(node.qualifiedName);
            // Declarations go out as plain attributes: writeNamespace() does
            // not escape the URI, and one holding '&' would end the file's
            // readability.
            for (const QXmlStreamNamespaceDeclaration& ns : node.namespaces) {
                // The prefix "mime" gives "xmlns:mime"; an empty prefix is the default namespace.
                QString name = ns.prefix().isEmpty()
                                   ? QStringLiteral("xmlns")
                                   : QStringLiteral("xmlns:") + ns.prefix().toString();
                writer.writeAttribute(name, ns.namespaceUri().toString());
            }
            for (const QXmlStreamAttribute& attribute : node.attributes)
                writer.writeAttribute(attribute.qualifiedName().toString(),
                                      attribute.value().toString());
            for (const XmlNode& child : node.children) WriteNode(writer, child);
            writer.writeEndElement();
            break;
        case XmlNode::Kind::Text:
            writer.writeCharacters(node.text);
            break;
        case XmlNode::Kind::CData:
            writer.writeCDATA(node.text);
            break;
        case XmlNode::Kind::Comment:
            writer.writeComment(node.text);
            break;
        case XmlNode::Kind::ProcessingInstruction:
            writer.writeProcessingInstruction(node.qualifiedName, node.text);
            break;
    }
}

// Shared by both write functions, so an element measured alone is laid out by the same rules as in
// the whole file.
void PrepareWriter(QXmlStreamWriter& writer) {
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
}

}  // namespace

// "<a><b/>text</a>" counts as 3. Blank text counts 0, as in ReadElement, so the result can be
// compared with maxNodes.
std::size_t CountXmlNodes(const XmlNode& node) {
    std::size_t count = IsIgnorableWhitespace(node) ? 0 : 1;
    for (const XmlNode& child : node.children) count += CountXmlNodes(child);
    return count;
}

XmlReadStatus ReadXmlDocument(const QByteArray& bytes, const XmlLimits& limits,
                              XmlDocument& document) {
    // Prolog and epilog are appended to while reading, so leftovers from an earlier read would mix
    // with the new nodes.
    document = XmlDocument();
    XmlReadStatus status = TreeBuilder(bytes, limits).Build(document);
    if (status != XmlReadStatus::kOk) document = XmlDocument();
    return status;
}

QByteArray WriteXmlDocument(const XmlDocument& document) {
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    PrepareWriter(writer);
    writer.writeStartDocument();
    // The DOCTYPE goes out ahead of all prolog nodes, wherever it stood among them.
    if (!document.doctype.isEmpty()) writer.writeDTD(document.doctype);
    for (const XmlNode& node : document.prolog) WriteNode(writer, node);
    WriteNode(writer, document.root);
    for (const XmlNode& node : document.epilog) WriteNode(writer, node);
    writer.writeEndDocument();
    return bytes;
}

QByteArray WriteXmlElement(const XmlNode& element) {
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    PrepareWriter(writer);
    WriteNode(writer, element);
    return bytes;
}
