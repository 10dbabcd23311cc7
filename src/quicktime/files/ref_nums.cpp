// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/files/ref_nums.h"

#include <bitset>
#include <mutex>

namespace {

// Hands out numbers from 1 to 32767 from one mutex-guarded table for the whole process. The cursor
// moves on with each try, so a number just returned waits until the others have had their turn.
struct RefNums {
    std::mutex mutex;
    std::bitset<32768> taken;
    std::int16_t next = 1;
};

RefNums& Numbers() {
    static RefNums numbers;
    return numbers;
}

}  // namespace

std::int16_t TakeRefNum() {
    RefNums& numbers = Numbers();
    std::lock_guard lock(numbers.mutex);
    for (int tries = 0; tries < 32767; ++tries) {
        const std::int16_t candidate = numbers.next;
        // Wraps to 1, since 32768 does not fit the type and 0 means failure.
        numbers.next = candidate == 32767 ? 1 : std::int16_t(candidate + 1);
        if (!numbers.taken[candidate]) {
            numbers.taken[candidate] = true;
            return candidate;
        }
    }
    return 0;
}

void ReturnRefNum(std::int16_t refNum) {
    if (refNum <= 0) return;
    RefNums& numbers = Numbers();
    std::lock_guard lock(numbers.mutex);
    numbers.taken[refNum] = false;
}
