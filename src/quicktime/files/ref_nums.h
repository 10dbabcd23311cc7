// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Reference numbers of open files and resource files: small positive
// numbers, one space for both, so that a number given to the wrong kind of
// call is refused instead of reaching another file. A closed number is not
// handed out again until the counter has gone round all 32767.

// A free number; 0 when all are taken.
std::int16_t TakeRefNum();
void ReturnRefNum(std::int16_t refNum);
