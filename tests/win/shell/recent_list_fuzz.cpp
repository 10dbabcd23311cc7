// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: any bytes as an existing recently-used list. Whatever they
// are, the list we would write instead reads back within the same limits and
// holds our entry; nothing may crash or grow past the limits.

#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "win/shell/xbel_list.h"
#include "win/shell/xml_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const XmlLimits limits{32, 20000};
    const std::size_t maxBytes = 1u << 20;
    RecentEntry entry{"file:///tmp/fuzz%20clip.mov", "video/quicktime", "Kazmo Fuzz",
                      "/opt/kazmo/kazmo %f",
                      QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0), Qt::UTC)};
    QByteArray old(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ComposedRecentList composed = ComposeRecentList(old, false, entry, maxBytes, limits);

    XmlDocument again;
    if (ReadXmlDocument(composed.bytes, limits, again) != XmlReadStatus::kOk ||
        !IsRecentList(again) || static_cast<std::size_t>(composed.bytes.size()) > maxBytes)
        abort();
    if (AddOrRefreshBookmark(again, entry) != RecentChange::kRefreshed) abort();
    return 0;
}
