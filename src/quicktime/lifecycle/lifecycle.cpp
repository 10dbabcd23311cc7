// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/lifecycle/lifecycle.h"

#include <atomic>

#include "quicktime/components/components.h"
#include "quicktime/lifecycle/codec_log.h"

namespace {

// Null selects CheckCodecLibraries, so a test undoes its own check by storing null.
std::atomic<EngineCheck> engineCheck{nullptr};
std::atomic<bool> initialized{false};
std::atomic<int> moviesEntered{0};

}  // namespace

void SetEngineCheckForTesting(EngineCheck check) { engineCheck = check; }

OSErr InitializeQTML(long /*flags*/) {
    // Goes in before the check, so whatever the libraries log while being checked already passes
    // the threshold.
    InstallCodecLog();
    // Loaded once, so the null test and the call see the same pointer.
    EngineCheck check = engineCheck.load();
    const OSErr err = check != nullptr ? check() : CheckCodecLibraries();
    if (err != noErr) {
        // A failed repeat call also undoes an earlier success: EnterMovies then answers
        // qtmlUninitialized.
        initialized = false;
        return err;
    }
    // The first lookup registers the engine's own components.
    ComponentDescription any;
    (void)CountComponents(&any);
    initialized = true;
    return noErr;
}

void TerminateQTML() {
    initialized = false;
    // Drops every outstanding EnterMovies at once; a late ExitMovies then finds 0 and changes
    // nothing.
    moviesEntered = 0;
}

OSErr EnterMovies() {
    if (!initialized) return qtmlUninitialized;
    ++moviesEntered;
    return noErr;
}

void ExitMovies() {
    if (moviesEntered > 0) --moviesEntered;
}

bool IsEngineInitialized() { return initialized; }
