// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/shell/xbel_list.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "win/shell/file_uri.h"

namespace {

// Builds the new bytes of the recently-used list from the old ones and one entry. The old bytes
// are parsed into a tree, the entry's bookmark is added or refreshed there, the oldest other
// bookmarks are dropped if the tree exceeds its limits, and the result is written and parsed once
// more as a check. If a step fails, a fresh list with just the entry is composed and the caller is
// told to keep the old file aside. The tree is edited in place through references into child
// vectors, so the order of insertions matters throughout.
const QString kNone;
const QString kBookmarkNs = QString::fromLatin1(kBookmarkNamespace);
const QString kMimeNs = QString::fromLatin1(kMimeNamespace);
const QString kFreedesktopOwner = QStringLiteral("http://freedesktop.org");

// The elements from the root down to where a new element goes; used to find
// the prefix a namespace has there.
using Scope = std::vector<const XmlNode*>;

// Whether `name` can stand before the colon of an element name. The reader
// takes namespace declarations whose prefix is no XML name ("2x", control
// characters) but refuses elements that use one, so such a prefix is never
// reused for our elements.
bool IsUsablePrefix(const QString& name) {
    // An empty prefix is a default namespace; reusing it would produce an element name that starts
    // with a colon.
    if (name.isEmpty()) return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        QChar c = name[i];
        bool start = c.isLetter() || c == u'_';
        // Digits, "-" and "." may follow but not lead: "b-1" passes and "1b" does not.
        bool later = start || c.isDigit() || c == u'-' || c == u'.';
        if (!(i == 0 ? start : later)) return false;
    }
    return true;
}

// The prefix bound to `uri` at the innermost element of `scope`, skipping
// prefixes that an inner element binds to another namespace.
std::optional<QString> PrefixInScope(const Scope& scope, const QString& uri) {
    // Prefixes already met further in. If the root binds "b" to uri but the bookmark rebinds "b"
    // to something else, the root's binding is hidden there and must not be used. A prefix is
    // noted before it is tested, so one that fails the test still hides the outer binding.
    QStringList boundCloser;
    for (auto it = scope.rbegin(); it != scope.rend(); ++it) {
        for (const QXmlStreamNamespaceDeclaration& declaration : (*it)->namespaces) {
            QString prefix = declaration.prefix().toString();
            if (boundCloser.contains(prefix)) continue;
            boundCloser.append(prefix);
            if (IsUsablePrefix(prefix) && declaration.namespaceUri() == uri) return prefix;
        }
    }
    return std::nullopt;
}

// A new element of namespace `uri`; declares the namespace on itself when
// nothing around it does.
XmlNode NamespacedElement(const Scope& scope, const QString& uri, const QString& usualPrefix,
                          const QString& localName) {
    std::optional<QString> prefix = PrefixInScope(scope, uri);
    // If the scope binds "bm" to uri, "applications" is written as "bm:applications". Otherwise
    // the usual prefix is used and declared on the element itself, which also overrides any other
    // meaning that prefix has outside.
    XmlNode element =
        XmlNode::Element(prefix.value_or(usualPrefix) + u':' + localName, uri, localName);
    if (!prefix) element.namespaces.append(QXmlStreamNamespaceDeclaration(usualPrefix, uri));
    return element;
}

XmlNode PlainElement(const QString& name) { return XmlNode::Element(name, kNone, name); }

// Returns a reference into parent.children, valid until that vector grows or shifts. The fresh
// element is built by the caller in either case and simply goes unused when found is an index.
XmlNode& ChildOrNew(XmlNode& parent, XmlNode&& fresh, std::ptrdiff_t found) {
    if (found >= 0) return parent.children[static_cast<std::size_t>(found)];
    parent.children.push_back(std::move(fresh));
    return parent.children.back();
}

// Only the block owned by freedesktop.org counts; metadata of other owners is passed over and so
// left as it was. Returns -1 when there is none, which ChildOrNew takes as a request to append.
std::ptrdiff_t FindMetadata(const XmlNode& info) {
    for (std::size_t i = 0; i < info.children.size(); ++i) {
        const XmlNode& child = info.children[i];
        if (child.Is(kNone, QStringLiteral("metadata")) &&
            child.Attribute(QStringLiteral("owner")) == kFreedesktopOwner)
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

std::ptrdiff_t FindApplication(const XmlNode& applications, const QString& name) {
    for (std::size_t i = 0; i < applications.children.size(); ++i) {
        const XmlNode& child = applications.children[i];
        if (child.Is(kBookmarkNs, QStringLiteral("application")) &&
            child.Attribute(QStringLiteral("name")) == name)
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

// Compares text first, then decoded paths, so that a URI another program escaped differently still
// finds its file. URIs that yield no path match only when their text is identical.
bool SameFile(const QString& href, const std::string& uri) {
    std::string written = href.toStdString();
    if (written == uri) return true;
    std::optional<std::string> a = PathFromFileUri(written);
    std::optional<std::string> b = PathFromFileUri(uri);
    return a && b && *a == *b;
}

void StampApplication(XmlNode& application, const RecentEntry& entry, unsigned count) {
    application.SetAttribute(QStringLiteral("name"), entry.applicationName);
    // The command line is quoted as a whole, on top of any quotes it already holds: app %f is
    // stored as 'app %f'.
    application.SetAttribute(QStringLiteral("exec"), ShellQuote(entry.applicationExec));
    application.SetAttribute(QStringLiteral("modified"), RecentListTime(entry.when));
    // Older GLib wrote and read seconds since 1970 instead of "modified".
    if (!application.Attribute(QStringLiteral("timestamp")).isNull())
        application.SetAttribute(QStringLiteral("timestamp"),
                                 QString::number(entry.when.toSecsSinceEpoch()));
    application.SetAttribute(QStringLiteral("count"), QString::number(count));
}

// Fills in info / metadata / mime type / applications under `bookmark` as
// far as they are missing, and counts our application's use.
void RecordUse(XmlNode& root, XmlNode& bookmark, const RecentEntry& entry) {
    // Scope keeps raw pointers to the nodes on the way down. They stay good because each later
    // insertion goes into the children of the innermost node, never into a vector that holds one
    // of these nodes.
    Scope scope{&root, &bookmark};
    XmlNode& info = ChildOrNew(bookmark, PlainElement(QStringLiteral("info")),
                               bookmark.FindChild(kNone, QStringLiteral("info")));
    scope.push_back(&info);
    XmlNode freshMetadata = PlainElement(QStringLiteral("metadata"));
    freshMetadata.SetAttribute(QStringLiteral("owner"), kFreedesktopOwner);
    XmlNode& metadata = ChildOrNew(info, std::move(freshMetadata), FindMetadata(info));
    scope.push_back(&metadata);

    // A type that is already recorded stays, even if ours differs, and an empty type adds no
    // element.
    if (metadata.FindChild(kMimeNs, QStringLiteral("mime-type")) < 0 && !entry.mimeType.isEmpty()) {
        XmlNode mime =
            NamespacedElement(scope, kMimeNs, QStringLiteral("mime"), QStringLiteral("mime-type"));
        mime.SetAttribute(QStringLiteral("type"), entry.mimeType);
        // Inserting at the front shifts the other children, so this has to happen before a
        // reference to applications is taken below.
        metadata.children.insert(metadata.children.begin(), std::move(mime));
    }

    XmlNode& applications =
        ChildOrNew(metadata,
                   NamespacedElement(scope, kBookmarkNs, QStringLiteral("bookmark"),
                                     QStringLiteral("applications")),
                   metadata.FindChild(kBookmarkNs, QStringLiteral("applications")));
    scope.push_back(&applications);

    std::ptrdiff_t ours = FindApplication(applications, entry.applicationName);
    if (ours >= 0) {
        XmlNode& application = applications.children[static_cast<std::size_t>(ours)];
        bool valid = false;
        unsigned count = application.Attribute(QStringLiteral("count")).toUInt(&valid);
        // A missing or unreadable count is treated as 0, so this use makes it 1.
        if (!valid) count = 0;
        // Stops at the largest unsigned value; one more step would wrap to 0.
        if (count < std::numeric_limits<unsigned>::max()) ++count;
        StampApplication(application, entry, count);
    } else {
        // The scope now includes applications, so a prefix declared only on that element is found
        // and reused here.
        XmlNode application = NamespacedElement(scope, kBookmarkNs, QStringLiteral("bookmark"),
                                                QStringLiteral("application"));
        StampApplication(application, entry, 1);
        applications.children.push_back(std::move(application));
    }
}

// When a bookmark was last touched, by any of its times; unreadable times
// count as the oldest.
QDateTime LastSeen(const XmlNode& bookmark) {
    // Stays invalid if none of the three attributes can be read, which TrimRecentList sorts before
    // all valid times.
    QDateTime latest;
    for (const char* name : {"added", "modified", "visited"}) {
        QDateTime time =
            QDateTime::fromString(bookmark.Attribute(QLatin1String(name)), Qt::ISODate);
        if (time.isValid() && (!latest.isValid() || time > latest)) latest = time;
    }
    return latest;
}

}  // namespace

// Both namespaces are declared on the root, so PrefixInScope finds them for each element added
// later and no element needs a declaration of its own.
XmlDocument NewRecentList() {
    XmlDocument list;
    list.root = PlainElement(QStringLiteral("xbel"));
    list.root.SetAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    list.root.namespaces.append(
        QXmlStreamNamespaceDeclaration(QStringLiteral("bookmark"), kBookmarkNs));
    list.root.namespaces.append(QXmlStreamNamespaceDeclaration(QStringLiteral("mime"), kMimeNs));
    return list;
}

bool IsRecentList(const XmlDocument& document) {
    return document.root.Is(kNone, QStringLiteral("xbel"));
}

// Refreshes the first bookmark for the same file and leaves any later duplicates alone; without a
// match it appends one at the end. The list may exceed its limits afterwards, so trimming comes
// next.
RecentChange AddOrRefreshBookmark(XmlDocument& list, const RecentEntry& entry) {
    XmlNode& root = list.root;
    QString now = RecentListTime(entry.when);
    for (XmlNode& child : root.children) {
        if (!child.Is(kNone, QStringLiteral("bookmark")) ||
            !SameFile(child.Attribute(QStringLiteral("href")), entry.uri))
            continue;
        // The time of first addition is kept when there is one; only the other two times move
        // forward.
        if (child.Attribute(QStringLiteral("added")).isNull())
            child.SetAttribute(QStringLiteral("added"), now);
        child.SetAttribute(QStringLiteral("modified"), now);
        child.SetAttribute(QStringLiteral("visited"), now);
        RecordUse(root, child, entry);
        return RecentChange::kRefreshed;
    }
    XmlNode bookmark = PlainElement(QStringLiteral("bookmark"));
    bookmark.SetAttribute(QStringLiteral("href"), QString::fromStdString(entry.uri));
    bookmark.SetAttribute(QStringLiteral("added"), now);
    bookmark.SetAttribute(QStringLiteral("modified"), now);
    bookmark.SetAttribute(QStringLiteral("visited"), now);
    // Appended before RecordUse, which records the bookmark's address in its scope; pushing it
    // afterwards would move the node and could move its siblings.
    root.children.push_back(std::move(bookmark));
    RecordUse(root, root.children.back(), entry);
    return RecentChange::kAdded;
}

namespace {

// Counts the nodes before and after the root as well, so that the whole document is held against
// the limit.
std::size_t CountNodes(const XmlDocument& list) {
    std::size_t count = CountXmlNodes(list.root);
    for (const XmlNode& node : list.prolog) count += CountXmlNodes(node);
    for (const XmlNode& node : list.epilog) count += CountXmlNodes(node);
    return count;
}

}  // namespace

// Drops the bookmarks seen least recently until the list fits both limits. Returns false if it
// still does not fit, for instance when the protected bookmark alone is too large; the list has
// then been cut all the same and is of no further use to the caller.
bool TrimRecentList(XmlDocument& list, std::size_t maxBytes, const XmlLimits& limits,
                    const std::string& keepUri) {
    std::size_t size = static_cast<std::size_t>(WriteXmlDocument(list).size());
    std::size_t nodes = CountNodes(list);
    if (size <= maxBytes && nodes <= limits.maxNodes) return true;

    struct Candidate {
        std::size_t index;
        QDateTime lastSeen;
        std::size_t bytes;
        std::size_t nodes;
    };
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < list.root.children.size(); ++i) {
        const XmlNode& child = list.root.children[i];
        // The bookmark just written is never a candidate, nor is a child of the root that is not a
        // bookmark.
        if (!child.Is(kNone, QStringLiteral("bookmark")) ||
            SameFile(child.Attribute(QStringLiteral("href")), keepUri))
            continue;
        candidates.push_back({i, LastSeen(child),
                              static_cast<std::size_t>(WriteXmlElement(child).size()),
                              CountXmlNodes(child)});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) {
                         // Bookmarks without a readable time go first, then the oldest; equal ones
                         // go in list order.
                         if (a.lastSeen.isValid() != b.lastSeen.isValid())
                             return !a.lastSeen.isValid();
                         return a.lastSeen < b.lastSeen;
                     });
    // Measured alone an element is indented less than inside the list, so
    // aim below the limit.
    const std::size_t targetBytes = maxBytes - maxBytes / 8;
    const std::size_t targetNodes = limits.maxNodes - limits.maxNodes / 8;
    std::vector<bool> drop(list.root.children.size(), false);
    for (const Candidate& candidate : candidates) {
        // Both targets have to be met; a list within its bytes but over its nodes goes on losing
        // bookmarks.
        if (size <= targetBytes && nodes <= targetNodes) break;
        drop[candidate.index] = true;
        // The sizes are estimates, so the subtraction is capped to keep the unsigned total from
        // wrapping below 0.
        size -= std::min(size, candidate.bytes);
        nodes -= std::min(nodes, candidate.nodes);
    }
    // The children are moved only now because the candidates refer to them by index. Those that
    // remain keep their order.
    std::vector<XmlNode> kept;
    kept.reserve(list.root.children.size());
    for (std::size_t i = 0; i < list.root.children.size(); ++i) {
        if (!drop[i]) kept.push_back(std::move(list.root.children[i]));
    }
    list.root.children = std::move(kept);
    // Measures the real output again, since the running totals above were only estimates.
    return static_cast<std::size_t>(WriteXmlDocument(list).size()) <= maxBytes &&
           CountNodes(list) <= limits.maxNodes;
}

ComposedRecentList ComposeRecentList(const QByteArray& old, bool oldUnusable,
                                     const RecentEntry& entry, std::size_t maxBytes,
                                     const XmlLimits& limits) {
    ComposedRecentList composed;
    composed.keepOldAside = oldUnusable;
    // Empty old bytes are not a damaged list: they go straight to the fresh one, with nothing to
    // keep aside.
    if (!oldUnusable && !old.isEmpty()) {
        XmlDocument list;
        if (ReadXmlDocument(old, limits, list) == XmlReadStatus::kOk && IsRecentList(list)) {
            composed.change = AddOrRefreshBookmark(list, entry);
            if (TrimRecentList(list, maxBytes, limits, entry.uri)) {
                composed.bytes = WriteXmlDocument(list);
                // The bytes are returned only if they parse under the same limits, so the next
                // read will not find our own output unusable.
                XmlDocument check;
                if (ReadXmlDocument(composed.bytes, limits, check) == XmlReadStatus::kOk &&
                    IsRecentList(check))
                    return composed;
            }
        }
        // Reached when parsing, trimming or the check fails; the old content is then preserved by
        // the caller and not merged.
        composed.keepOldAside = true;
    }
    XmlDocument fresh = NewRecentList();
    // Overwrites a kRefreshed left by a failed attempt above: in an empty list the entry is always
    // added.
    composed.change = AddOrRefreshBookmark(fresh, entry);
    composed.bytes = WriteXmlDocument(fresh);
    return composed;
}

// Converting to UTC first makes the text end in "Z", so times from different zones are written
// alike.
QString RecentListTime(const QDateTime& when) { return when.toUTC().toString(Qt::ISODateWithMs); }

// Inside single quotes a shell takes each character literally except the quote itself, so that one
// closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'. Empty
// text gives '', which is still one argument.
QString ShellQuote(const QString& text) {
    QString quoted = QStringLiteral("'");
    for (QChar c : text) {
        if (c == u'\'')
            quoted += QStringLiteral("'\\''");
        else
            quoted += c;
    }
    quoted += u'\'';
    return quoted;
}
