// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

// The element a media factory's launch line names as a payloader ("pay0",
// ...) for packets that are RTP already: a bin holding an application
// source, its "src" pad the source's, and the "pt" property the RTSP
// server reads of a payloader (the hint track's payload type). An
// application source alone stands in too, but the server then warns of the
// missing property at every session.
inline constexpr const char* kHintPacketSourceElement = "kazmohintpackets";

// Registers the element (once; later calls do nothing).
void RegisterHintPacketSource();

// The application source inside one such element; null for another element.
GstAppSrc* ApplicationSourceOf(GstElement* element);

// Sets the payload type the "pt" property answers.
void SetHintPacketSourcePayloadType(GstElement* element, guint payloadType);
