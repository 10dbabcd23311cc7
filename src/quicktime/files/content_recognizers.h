// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "quicktime/base/four_char_code.h"

// File kinds the engine does not know itself are recognised by the program
// that knows them: it registers a recogniser at start-up, and the engine's
// file-type recognition (file_type.h) asks each registered one in the order
// they came, after the image types and before the movie types.

// How many bytes of a file's start a recogniser is given at most.
inline constexpr std::size_t kContentHeadBytes = 512;

// The file's type from its name (without folders) and the first `headSize`
// bytes of it (fewer than kContentHeadBytes only for a shorter file), or 0
// when it is not of the recogniser's kind. Reads nothing more of the file.
using ContentRecognizer = OSType (*)(std::string_view fileName, const std::uint8_t* head,
                                     std::size_t headSize);

// Adds a recogniser; one already registered is not added twice.
void RegisterContentRecognizer(ContentRecognizer recognizer);
// Takes a recogniser away (a test that registered its own).
void UnregisterContentRecognizer(ContentRecognizer recognizer);

// The first registered recogniser's type for the file, 0 when none knows it.
OSType RecognizeRegisteredContent(std::string_view fileName, const std::uint8_t* head,
                                  std::size_t headSize);
