// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The movie engine's resources of the conversion progress window, served
// when the program opens its own executable as a resource file: dialog
// template 1000, the names of the twelve long movie operations (string list
// 1001) and picture 128.
inline constexpr std::int16_t kProgressDialogId = 1000;
inline constexpr std::int16_t kOperationNamesListId = 1001;
inline constexpr std::int16_t kProgressPictureId = 128;

// The items of dialog 1000.
inline constexpr std::int16_t kProgressStopItem = 1;
inline constexpr std::int16_t kProgressBarItem = 2;
inline constexpr std::int16_t kProgressPictureItem = 3;
inline constexpr std::int16_t kProgressOperationItem = 4;
inline constexpr std::int16_t kProgressTimeItem = 5;

// The operation names, for operation codes 1 to 12 in order.
const std::vector<std::string>& OperationNames();

// Registers the three with the engine's built-in resources (once at start,
// before the executable is opened as a resource file).
void RegisterProgressWindowResources();
