// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quicktime/base/four_char_code.h"

// The resources compiled into the program's executable that the engine
// serves when the program opens its own executable as a resource file
// (the progress window's dialog template, string list and picture). The
// engine holds the registry; the program's resources library, which sits
// above the engine, fills it at start-up, before the executable is opened.
// A resource registered again replaces the earlier bytes.
void RegisterBuiltInResource(OSType type, std::int16_t id, std::vector<std::uint8_t> bytes);

// Removes every registered resource (tests).
void ClearBuiltInResources();

// The bytes of a registered resource; false when there is none.
bool FindBuiltInResource(OSType type, std::int16_t id, std::vector<std::uint8_t>& bytes);

bool HasBuiltInResources();

// A string list ('STR#') in its stored form: a big-endian 16-bit count,
// then each string as a counted string.
std::vector<std::uint8_t> MakeStringListResource(const std::vector<std::string>& strings);
