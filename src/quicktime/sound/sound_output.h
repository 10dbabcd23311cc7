// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The program's one audio device, opened through SDL2 the first time sound
// plays and kept open: every playing movie's sound is mixed into it. With no
// device (none present, or the audio system refuses) it stays closed and
// sound is silent; nothing is shown to the user.

// A sound mixed into the output; called on the audio thread.
class SoundSource {
  public:
    virtual ~SoundSource() = default;
    // Adds up to `frames` interleaved frames to `mix` (which holds
    // `channels` floats per frame).
    virtual void MixInto(float* mix, std::size_t frames, int channels) = 0;
};

struct SoundOutputFormat {
    int rate = 0;
    int channels = 0;
};

// Opens the device when it is not open yet; false when there is none.
bool OpenSoundOutput(SoundOutputFormat& format);
// True while the device is open and has not gone away.
bool SoundOutputAlive();
// Frames the device has taken since it was opened: stops moving when the
// device stalls.
std::uint64_t SoundOutputFramesTaken();

void AddSoundSource(const std::shared_ptr<SoundSource>& source);
// After this the source is not called again.
void RemoveSoundSource(const SoundSource* source);

// Closes the device (sources must be removed first); the next sound opens
// it again, with the audio driver the environment names then.
void CloseSoundOutputDevice();
