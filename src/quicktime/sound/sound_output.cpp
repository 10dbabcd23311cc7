// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/sound/sound_output.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

struct Output {
    std::mutex mutex;  // guards `sources` against the audio thread
    std::vector<std::shared_ptr<SoundSource>> sources;
    std::vector<float> mix;
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec spec{};
    bool tried = false;  // opening failed once: stay silent until closed
    std::atomic<std::uint64_t> framesTaken{0};
};

Output& TheOutput() {
    static Output output;
    return output;
}

void Callback(void*, Uint8* stream, int length) {
    Output& o = TheOutput();
    const int channels = o.spec.channels;
    // SDL gives the length in bytes: 4096 bytes of 16-bit stereo are 1024 frames.
    const std::size_t frames = std::size_t(length) / (sizeof(Sint16) * channels);
    {
        // Held for the whole mix, so a removal waits for a mix in progress, and a slow source
        // holds up whoever adds or removes one.
        std::lock_guard lock(o.mutex);
        o.mix.assign(frames * channels, 0.0f);
        for (const auto& source : o.sources) source->MixInto(o.mix.data(), frames, channels);
    }
    // Float to 16-bit as libswresample does it: scaled by 2^15, rounded, clipped.
    Sint16* out = reinterpret_cast<Sint16*>(stream);
    // 0.5 becomes 16384; 1.0 would be 32768 and is clipped to 32767.
    for (std::size_t i = 0; i < frames * channels; ++i)
        out[i] = Sint16(std::clamp(std::lrint(o.mix[i] * 32768.0f), -32768L, 32767L));
    o.framesTaken.fetch_add(frames, std::memory_order_relaxed);
}

}  // namespace

bool OpenSoundOutput(SoundOutputFormat& format) {
    Output& o = TheOutput();
    if (!o.device) {
        if (o.tried) return false;
        o.tried = true;
        // The program's signals stay its own: SDL would turn SIGINT and
        // SIGTERM into events nobody reads.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want{};
        want.freq = 48000;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = Callback;
        o.device =
            SDL_OpenAudioDevice(nullptr, 0, &want, &o.spec,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (!o.device || o.spec.channels < 1 || o.spec.freq < 1) {
            if (o.device) SDL_CloseAudioDevice(o.device);
            o.device = 0;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // Counted from this device's opening, so that a count read while it
        // plays indexes what it has played.
        o.framesTaken.store(0);
        SDL_PauseAudioDevice(o.device, 0);
    }
    format.rate = o.spec.freq;
    format.channels = o.spec.channels;
    return true;
}

bool SoundOutputAlive() {
    Output& o = TheOutput();
    return o.device && SDL_GetAudioDeviceStatus(o.device) == SDL_AUDIO_PLAYING;
}

std::uint64_t SoundOutputFramesTaken() { return TheOutput().framesTaken.load(); }

void AddSoundSource(const std::shared_ptr<SoundSource>& source) {
    Output& o = TheOutput();
    std::lock_guard lock(o.mutex);
    o.sources.push_back(source);
}

void RemoveSoundSource(const SoundSource* source) {
    Output& o = TheOutput();
    std::lock_guard lock(o.mutex);
    std::erase_if(o.sources, [&](const auto& s) { return s.get() == source; });
}

void CloseSoundOutputDevice() {
    Output& o = TheOutput();
    if (o.device) {
        // Closed before the mutex is taken: SDL waits for a running callback, which needs that
        // mutex itself.
        SDL_CloseAudioDevice(o.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    o.device = 0;
    o.tried = false;
    std::lock_guard lock(o.mutex);
    o.sources.clear();
}
