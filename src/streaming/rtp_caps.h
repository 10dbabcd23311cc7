// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <gst/gst.h>

// The caps of already-packetized RTP ("application/x-rtp") that a hint
// track's SDP lines describe: media, clock rate, encoding name, payload
// type and the format parameters, as GStreamer's SDP parser reads them. The
// RTSP server builds its answer to DESCRIBE from these caps, so what the
// client needs of the SDP (H.264's parameter sets, RFC 4175's sampling and
// size) is carried through them. Null when the lines hold no media.
GstCaps* RtpCapsFromSdp(const std::string& mediaLines, int payloadType);
