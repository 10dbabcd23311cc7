// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>

#include <string>

// The layer's texts are 8-bit in the system's code page, its paths the bytes
// the file system takes. These turn them into Qt's strings and back.

inline QString QtText(const std::string& text) { return QString::fromLocal8Bit(text); }
inline std::string LayerText(const QString& text) { return text.toLocal8Bit().toStdString(); }

inline QString QtPath(const std::string& path) { return QFile::decodeName(path.c_str()); }
inline std::string LayerPath(const QString& path) { return QFile::encodeName(path).toStdString(); }
