// Fuzz target: any bytes as an existing recently-used list. What the reader
// accepts and we rewrite with our entry must read back, with our entry in
// it; nothing may crash or grow past the limits.

#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "win/shell/xbel_list.h"
#include "win/shell/xml_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    XmlLimits limits{32, 20000};
    XmlDocument list;
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (ReadXmlDocument(bytes, limits, list) != XmlReadStatus::kOk || !IsRecentList(list)) return 0;

    RecentEntry entry{"file:///tmp/fuzz%20clip.mov", "video/quicktime", "Kazmo Fuzz",
                      "/opt/kazmo/kazmo %f",
                      QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0), Qt::UTC)};
    (void)AddOrRefreshBookmark(list, entry);
    (void)TrimRecentList(list, 1u << 20, entry.uri);
    QByteArray written = WriteXmlDocument(list);

    XmlDocument again;
    XmlLimits roomier{limits.maxDepth + 8, limits.maxNodes * 2 + 64};
    if (ReadXmlDocument(written, roomier, again) != XmlReadStatus::kOk || !IsRecentList(again))
        abort();
    if (AddOrRefreshBookmark(again, entry) != RecentChange::kRefreshed) abort();
    return 0;
}
