// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "quicktime/base/four_char_code.h"

// Recognising a file's type from its content: 'MooV' for a QuickTime movie,
// 'mpg4' for an MPEG-4 file, 'BMPf', 'PNGf', 'JPEG', 'GIFf', 'TIFF' for
// images, the type of a registered recogniser (content_recognizers.h; the
// program registers its clips' 'KVD '), '????' for anything else or a file
// that cannot be read.
OSType RecognizeFileType(const std::string& path);
