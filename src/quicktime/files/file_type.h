#pragma once

#include <string>

#include "quicktime/base/four_char_code.h"

// Recognising a file's type from its content: 'MooV' for a QuickTime movie,
// 'mpg4' for an MPEG-4 file, 'KVD ' for a clip (the name and header rules
// of clip_content.h), 'BMPf', 'PNGf', 'JPEG', 'GIFf', 'TIFF' for
// images, '????' for anything else or a file that cannot be read.
OSType RecognizeFileType(const std::string& path);
