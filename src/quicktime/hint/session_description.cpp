// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/hint/session_description.h"

#include "quicktime/atoms/byte_reader.h"

namespace {

// The payload of the first child atom of `type` in `bytes`.
bool ChildPayload(const std::vector<std::uint8_t>& bytes, FourCharCode type, std::string& out) {
    // Walks the atoms laid end to end, each a 32-bit size, a type code and the payload. Fewer than
    // 8 bytes left cannot hold another header, so the walk ends there.
    ByteReader reader(bytes.data(), bytes.size(), 0);
    while (reader.remaining() >= 8) {
        const std::uint32_t size = reader.U32();
        const FourCharCode childType = reader.Code();
        // The size counts its own 8-byte header: 20 means 12 bytes of payload. Testing for less
        // than 8 first keeps the unsigned subtraction from wrapping. A bad size ends the search,
        // since the next atom's start is then unknown.
        if (size < 8 || size - 8 > reader.remaining()) return false;
        const std::vector<std::uint8_t> payload = reader.Bytes(size - 8);
        if (childType == type) {
            out.assign(payload.begin(), payload.end());
            return true;
        }
    }
    return false;
}

}  // namespace

std::string SessionDescriptionOf(const MovieObject& movie) {
    const UserDataItem* hnti = movie.userData.list.Find(FOUR_CC("hnti"), 1);
    std::string rtp;
    // Without session lines in the 'sdp ' format the answer is empty, even if hint tracks have
    // lines of their own.
    if (!hnti || !ChildPayload(hnti->bytes, FOUR_CC("rtp "), rtp) || rtp.size() < 4 ||
        rtp.compare(0, 4, "sdp ") != 0)
        return {};
    std::string sdp = rtp.substr(4);
    for (const auto& track : movie.tracks) {
        if (!track->media || track->media->mediaType != HintMediaType) continue;
        std::string lines;
        // A hint track without these lines adds nothing; the others follow in track order, joined
        // with no separator.
        if (const UserDataItem* item = track->userData.list.Find(FOUR_CC("hnti"), 1))
            if (ChildPayload(item->bytes, FOUR_CC("sdp "), lines)) sdp += lines;
    }
    return sdp;
}
