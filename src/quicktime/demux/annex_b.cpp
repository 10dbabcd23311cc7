// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/demux/annex_b.h"

#include <cstring>

namespace {

// Where the first start code (0 0 1) at or after `from` begins; `size`
// when there is none. The ones are found by memchr, the scan that costs.
std::size_t FindStartCode(const std::uint8_t* data, std::size_t from, std::size_t size) {
    for (std::size_t i = from + 2; i < size;) {
        const void* one = std::memchr(data + i, 1, size - i);
        if (one == nullptr) return size;
        const auto at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(one) - data);
        if (data[at - 1] == 0 && data[at - 2] == 0) return at - 2;
        i = at + 1;
    }
    return size;
}

// Calls `unit(begin, size)` for each NAL unit, without its start code and
// without the zero bytes that end it (trailing_zero_8bits).
template <typename Unit>
void ForEachUnit(const std::uint8_t* data, std::size_t size, Unit unit) {
    std::size_t i = FindStartCode(data, 0, size);
    while (i < size) {
        const std::size_t begin = i + 3;
        const std::size_t end = FindStartCode(data, begin, size);
        std::size_t last = end;
        while (last > begin && data[last - 1] == 0) --last;
        if (last > begin) unit(data + begin, last - begin);
        i = end;
    }
}

}  // namespace

bool IsAvcConfiguration(const std::uint8_t* extra, std::size_t size) {
    return size >= 7 && extra[0] == 1;
}

void AppendLengthPrefixed(const std::uint8_t* data, std::size_t size,
                          std::vector<std::uint8_t>& out) {
    ForEachUnit(data, size, [&](const std::uint8_t* unit, std::size_t length) {
        const auto n = static_cast<std::uint32_t>(length);
        out.insert(out.end(),
                   {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                    static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
        out.insert(out.end(), unit, unit + length);
    });
}

void AvcParameterSets::Scan(const std::uint8_t* data, std::size_t size) {
    if (complete()) return;
    ForEachUnit(data, size, [&](const std::uint8_t* unit, std::size_t length) {
        // Reading the first byte is in bounds because the walker skips empty units.
        const int type = unit[0] & 0x1F;
        // A record holds 16-bit lengths; an SPS needs its first four bytes.
        if (length > 0xFFFF) return;
        if (type == 7 && sps_.empty() && length >= 4) sps_.assign(unit, unit + length);
        if (type == 8 && pps_.empty()) pps_.assign(unit, unit + length);
    });
}

std::vector<std::uint8_t> AvcParameterSets::Configuration() const {
    if (!complete()) return {};
    // The bytes after the version are read from behind the SPS's own header byte. 0xFF announces
    // 4-byte lengths, which must match what AppendLengthPrefixed writes.
    std::vector<std::uint8_t> c{1, sps_[1], sps_[2], sps_[3], 0xFF, 0xE1};
    c.push_back(static_cast<std::uint8_t>(sps_.size() >> 8));
    c.push_back(static_cast<std::uint8_t>(sps_.size()));
    c.insert(c.end(), sps_.begin(), sps_.end());
    c.push_back(1);
    c.push_back(static_cast<std::uint8_t>(pps_.size() >> 8));
    c.push_back(static_cast<std::uint8_t>(pps_.size()));
    c.insert(c.end(), pps_.begin(), pps_.end());
    return c;
}
