// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quicktime/memory/handles.h"
#include "quicktime/toolbox/quickdraw.h"

// Pictures: 'PICT' resources of the resource files. A picture's bytes are an
// image file (PNG, BMP, JPEG: anything Qt's readers take).
using PicHandle = Handle;

// Picture `id` from the resource file chain (current file first), or null
// (ResError -192). The handle belongs to the resource file: release it with
// ReleaseResource.
PicHandle GetPicture(std::int16_t id);

// Draws the picture scaled into `box` of the current port. Bytes that are no
// image draw nothing.
void DrawPicture(PicHandle picture, const Rect* box);
