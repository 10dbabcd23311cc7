#pragma once

#include <QImage>

#include <string>

// The thumbnail the open-file dialog shows for a file: a movie's poster
// frame drawn by the engine, or an image drawn by its graphics importer,
// scaled to fit `width` × `height`. False for anything else.
bool DrawFilePreview(const std::string& path, QImage& preview, int width, int height);

struct FilePreview;
// The same picture with what the dialog says under it: the file's size in
// pixels and, for a movie, its length and frame rate. False when the file
// is neither a movie nor an image the engine reads.
bool DescribeFilePreview(const std::string& path, int width, int height, FilePreview& preview);
