// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/message_pump.h"

#include "win/message_api.h"
#include "win/win_styles.h"

// Empties the message queue by dispatching until nothing waits; PumpMessagesUntil does so before
// each time WaitUntil asks its condition.
void PumpWaitingMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

bool PumpMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return WaitUntil(
        [&] {
            // Dispatching first lets done see the effects of messages already waiting.
            PumpWaitingMessages();
            return done();
        },
        limit);
}
