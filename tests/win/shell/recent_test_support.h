// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "win/shell/recent_documents.h"

// Pieces the recently-used list tests share: a clock that steps one second a
// call, and XDG_DATA_HOME pointed at a scratch folder for a test's duration.

inline std::function<QDateTime()> SteppingClock(std::shared_ptr<int> calls) {
    return [calls]() {
        return QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0), Qt::UTC).addSecs((*calls)++);
    };
}

inline QString ClockTime(int call) {
    return QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0), Qt::UTC)
        .addSecs(call)
        .toString(Qt::ISODateWithMs);
}

inline RecentApplication TestApplication() {
    return {QStringLiteral("Kazmo Test"), QStringLiteral("/opt/kazmo/kazmo %f")};
}

class DataHomeOverride {
  public:
    explicit DataHomeOverride(const std::filesystem::path& folder) {
        if (const char* old = std::getenv("XDG_DATA_HOME")) saved_ = old;
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    ~DataHomeOverride() {
        if (saved_)
            setenv("XDG_DATA_HOME", saved_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    DataHomeOverride(const DataHomeOverride&) = delete;
    DataHomeOverride& operator=(const DataHomeOverride&) = delete;

  private:
    std::optional<std::string> saved_;
};
