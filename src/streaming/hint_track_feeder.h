// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gst/app/gstappsrc.h>
#include <gst/rtsp-server/rtsp-stream.h>

#include <memory>

#include "streaming/served_movie.h"

// Feeds one hint track's packets, as they stand, into an application source
// that the RTSP server takes for a payloader ("pay0", "pay1", ...): one
// buffer per RTP packet, stamped with its transmission time, so the
// server's sinks send each packet at the time the hint track gives. A seek
// (PLAY with a Range) restarts at the sync sample shown at or before the
// time asked; a loop starts the track again with timestamps and sequence
// numbers going on from where they were. Packets of one hint sample that
// the hint track gives no times of their own are spread over the first half
// of the sample's duration, so that a large frame does not arrive as one
// burst that overflows a receiver's socket buffer.
//
// The packets carry the SSRC the server announces for `stream` (in SETUP's
// Transport and the SDP), so that what a client was told matches what it
// gets.
//
// Attach gives the source its caps, its duration and callbacks that own
// the feeder: it lives as long as the source.
void AttachHintTrackFeeder(GstAppSrc* source, const std::shared_ptr<ServedMovie>& movie,
                           std::size_t trackIndex, GstRTSPStream* stream);
