// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include <string>
#include <vector>

// The thumbnail the open-file dialog shows for a file: a movie's poster
// frame drawn by the engine, or an image drawn by its graphics importer,
// scaled to fit `width` × `height`. False for anything else.
bool DrawFilePreview(const std::string& path, QImage& preview, int width, int height);

struct FilePreview;
// The same picture with what the dialog says under it: the file's size in
// pixels and, for a movie, its length and frame rate. False when the file
// is neither a movie nor an image the engine reads.
bool DescribeFilePreview(const std::string& path, int width, int height, FilePreview& preview);

// A describer of files the engine does not read itself (the program's
// clips): false for a file it does not know. Asked, in the order added,
// before the engine's own movies and images, by both calls above.
using FileDescriber = bool (*)(const std::string& path, int width, int height,
                               FilePreview& preview);
void AddFileDescriber(FileDescriber describer);
