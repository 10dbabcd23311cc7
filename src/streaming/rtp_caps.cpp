// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "streaming/rtp_caps.h"

#include <gst/sdp/sdp.h>

#include <memory>

namespace {

struct SdpMessageFree {
    void operator()(GstSDPMessage* m) const { gst_sdp_message_free(m); }
};

}  // namespace

GstCaps* RtpCapsFromSdp(const std::string& mediaLines, int payloadType) {
    GstSDPMessage* raw = nullptr;
    if (gst_sdp_message_new(&raw) != GST_SDP_OK) return nullptr;
    std::unique_ptr<GstSDPMessage, SdpMessageFree> message(raw);
    const std::string text = "v=0\r\n" + mediaLines;
    if (gst_sdp_message_parse_buffer(reinterpret_cast<const guint8*>(text.data()),
                                     guint(text.size()), message.get()) != GST_SDP_OK ||
        gst_sdp_message_medias_len(message.get()) < 1)
        return nullptr;
    const GstSDPMedia* media = gst_sdp_message_get_media(message.get(), 0);
    GstCaps* caps = gst_sdp_media_get_caps_from_media(media, payloadType);
    if (!caps) return nullptr;
    if (gst_sdp_media_attributes_to_caps(media, caps) != GST_SDP_OK) {
        gst_caps_unref(caps);
        return nullptr;
    }
    GstStructure* s = gst_caps_get_structure(caps, 0);
    gst_structure_set_name(s, "application/x-rtp");
    // The track's own control URL gives way to the server's.
    gst_structure_remove_field(s, "a-control");
    // The parser writes encoding names in capitals ("RAW"); the answer to
    // DESCRIBE keeps the hint track's own spelling.
    if (const gchar* rtpmap = gst_sdp_media_get_attribute_val(media, "rtpmap")) {
        const std::string map = rtpmap;
        const std::size_t space = map.find(' '), slash = map.find('/');
        if (space != std::string::npos && slash != std::string::npos && slash > space + 1)
            gst_structure_set(s, "encoding-name", G_TYPE_STRING,
                              map.substr(space + 1, slash - space - 1).c_str(), nullptr);
    }
    return caps;
}
