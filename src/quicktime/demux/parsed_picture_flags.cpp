// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/demux/parsed_picture_flags.h"

#include <cstring>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
}

std::unique_ptr<ParsedPictureFlags> ParsedPictureFlags::Create(
    const AVCodecParameters& parameters) {
    std::unique_ptr<ParsedPictureFlags> flags(new ParsedPictureFlags);
    flags->parser_ = av_parser_init(parameters.codec_id);
    flags->context_ = flags->parser_ != nullptr ? avcodec_alloc_context3(nullptr) : nullptr;
    if (flags->context_ == nullptr ||
        avcodec_parameters_to_context(flags->context_, &parameters) < 0)
        return nullptr;
    // As libavformat sets it for a stream parsed for its headers only.
    flags->parser_->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    return flags;
}

ParsedPictureFlags::~ParsedPictureFlags() {
    if (parser_ != nullptr) av_parser_close(parser_);
    avcodec_free_context(&context_);
}

bool ParsedPictureFlags::Next(const std::uint8_t* data, std::size_t size, std::int64_t pts,
                              bool containerKey, bool& key) {
    if (size == 0 ||
        size > std::size_t(std::numeric_limits<int>::max()) - AV_INPUT_BUFFER_PADDING_SIZE)
        return false;
    padded_.assign(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::memcpy(padded_.data(), data, size);
    std::uint8_t* out = nullptr;
    int outSize = 0;
    const int used = av_parser_parse2(parser_, context_, &out, &outSize, padded_.data(),
                                      static_cast<int>(size), pts, pts, 0);
    if (used != static_cast<int>(size) || out != padded_.data() ||
        outSize != static_cast<int>(size))
        return false;
    // Timing messages in the stream let the parser make times of its own;
    // a reordering stream has libavformat make decode times.
    if (parser_->dts_sync_point >= 0 || parser_->pts != pts || context_->has_b_frames != 0)
        return false;
    key = parser_->key_frame == 1 ||
          (parser_->key_frame == -1 && parser_->pict_type == AV_PICTURE_TYPE_I) ||
          (parser_->key_frame == -1 && parser_->pict_type == AV_PICTURE_TYPE_NONE && containerKey);
    return true;
}
