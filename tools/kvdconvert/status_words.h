// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "quicktime/base/service_status.h"

// The movie engine's status in words, for the messages a person reads
// ("the disk is full"); a status without words of its own is given as its
// number ("status -2019").
std::string StatusWords(OSErr status);
