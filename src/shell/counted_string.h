// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

// Counted strings, the form of every name, path and prompt handed to the
// movie engine: a length byte, then up to 255 characters, no terminator.
// Each block is owned by the pointer returned, so it is released on every
// path of its caller.
using CountedString = std::unique_ptr<unsigned char[]>;
using PlainText = std::unique_ptr<char[]>;

// The text's characters up to its first zero or its 255th character,
// whichever comes first, behind their count; a block of the text's length
// plus one byte, at most 256. None for a missing text.
CountedString ToCountedString(const char* text);

// The characters of `counted` with a terminating zero. None for a missing
// counted string.
PlainText FromCountedString(const unsigned char* counted);
