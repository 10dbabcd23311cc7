// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswscale/swscale.h>
}

#include "quicktime/lifecycle/lifecycle.h"

OSErr CheckCodecLibraries() {
    // A library of another major version has another ABI: its structures
    // cannot be trusted.
    if (AV_VERSION_MAJOR(avcodec_version()) != LIBAVCODEC_VERSION_MAJOR ||
        AV_VERSION_MAJOR(avformat_version()) != LIBAVFORMAT_VERSION_MAJOR ||
        AV_VERSION_MAJOR(avutil_version()) != LIBAVUTIL_VERSION_MAJOR ||
        AV_VERSION_MAJOR(swscale_version()) != LIBSWSCALE_VERSION_MAJOR)
        return qtmlDllLoadErr;
    // Decoders are a build option of FFmpeg, so a matching version does not prove they are
    // present.
    for (AVCodecID id : {AV_CODEC_ID_H264, AV_CODEC_ID_MPEG4, AV_CODEC_ID_MJPEG})
        if (avcodec_find_decoder(id) == nullptr) return qtmlDllLoadErr;
    if (avformat_get_mov_video_tags() == nullptr) return qtmlDllLoadErr;
    return noErr;
}
