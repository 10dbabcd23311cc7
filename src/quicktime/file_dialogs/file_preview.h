#pragma once

#include <QImage>

#include <string>

// The thumbnail the open-file dialog shows for a file: a movie's poster
// frame drawn by the engine, or an image drawn by its graphics importer,
// scaled to fit `width` × `height`. False for anything else.
bool DrawFilePreview(const std::string& path, QImage& preview, int width, int height);
