// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/demux/picture_order.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
}

// Works out the showing order of pictures from their headers alone. Add runs the parser on each
// packet and notes its order count, whether a run starts there and whether it is a B-picture;
// ShowingOrder turns those notes into a list of packet indices, and AssignPresentationTimes hands
// out the decode times along that list. Packets must be added in decode order, since the parser
// carries its state from one to the next and the notes are matched to packets by index.
std::unique_ptr<PictureOrder> PictureOrder::Create(const AVCodecParameters& parameters) {
    switch (parameters.codec_id) {
        case AV_CODEC_ID_H264:
        case AV_CODEC_ID_MPEG1VIDEO:
        case AV_CODEC_ID_MPEG2VIDEO:
        case AV_CODEC_ID_MPEG4:
            break;
        default:
            return nullptr;
    }
    std::unique_ptr<PictureOrder> order(new PictureOrder);
    order->byOrderCount_ = parameters.codec_id == AV_CODEC_ID_H264;
    order->parser_ = av_parser_init(parameters.codec_id);
    order->context_ = avcodec_alloc_context3(nullptr);
    if (order->parser_ == nullptr || order->context_ == nullptr ||
        avcodec_parameters_to_context(order->context_, &parameters) < 0)
        return nullptr;
    // Each packet is one whole picture: the parser need not look for ends.
    order->parser_->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    return order;
}

PictureOrder::~PictureOrder() {
    if (parser_ != nullptr) av_parser_close(parser_);
    avcodec_free_context(&context_);
}

void PictureOrder::Add(const std::uint8_t* data, std::size_t size) {
    std::uint8_t* out = nullptr;
    int outSize = 0;
    // Cleared so that what the parser found in the packet before cannot pass for this one's.
    parser_->output_picture_number = 0;
    parser_->key_frame = 0;
    parser_->pict_type = AV_PICTURE_TYPE_NONE;
    (void)av_parser_parse2(parser_, context_, &out, &outSize, data, static_cast<int>(size),
                           AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
    orderCount_.push_back(parser_->output_picture_number);
    // A key picture whose count is not 0 goes on with the run, as its count still compares with
    // those before it. The first picture starts a run whatever it is.
    startsRun_.push_back(orderCount_.size() == 1 ||
                         (parser_->key_frame == 1 && parser_->output_picture_number == 0));
    bPicture_.push_back(parser_->pict_type == AV_PICTURE_TYPE_B);
}

std::vector<std::size_t> PictureOrder::ShowingOrder() const {
    const std::size_t n = orderCount_.size();
    std::vector<std::size_t> shown;
    shown.reserve(n);
    if (byOrderCount_) {
        std::size_t runStart = 0;
        for (std::size_t i = 1; i <= n; ++i) {
            // Reaching n closes the last run, which has no start after it.
            if (i < n && !startsRun_[i]) continue;
            const std::size_t first = shown.size();
            for (std::size_t k = runStart; k < i; ++k) shown.push_back(k);
            // Counts 0, 4, 2, 0, 2 with a new run at the fourth picture give the order 0, 2, 1, 3,
            // 4. Equal counts stay in decode order.
            std::stable_sort(
                shown.begin() + static_cast<std::ptrdiff_t>(first), shown.end(),
                [&](std::size_t a, std::size_t b) { return orderCount_[a] < orderCount_[b]; });
            runStart = i;
        }
        return shown;
    }
    bool holding = false;
    std::size_t held = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (bPicture_[i]) {
            shown.push_back(i);
            continue;
        }
        // Pictures I P B B P leave as 0, 2, 3, 1, 4: the first P waits until the second one
        // arrives.
        if (holding) shown.push_back(held);
        held = i;
        holding = true;
    }
    if (holding) shown.push_back(held);
    return shown;
}

bool PictureOrder::AssignPresentationTimes(std::vector<PacketTime>& packets) const {
    if (packets.size() != orderCount_.size()) return false;
    bool someMissing = false;
    for (const PacketTime& p : packets) {
        if (p.dts == PacketTime::kNone) return false;
        someMissing |= p.pts == PacketTime::kNone;
    }
    if (!someMissing) return false;
    const std::vector<std::size_t> shown = ShowingOrder();
    // This replaces the times some packets already had, so that all follow one order. A B-picture
    // can now be shown before its own decode time; SampleTimesOf then rebuilds the decode times.
    for (std::size_t k = 0; k < shown.size(); ++k) packets[shown[k]].pts = packets[k].dts;
    return true;
}
