// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/sound/movie_sound.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

#include "quicktime/movie/movie_model.h"
#include "quicktime/sound/movie_voice.h"
#include "quicktime/sound/sound_output.h"

namespace {

// Without the device's frames moving for this long, the device is gone.
constexpr double kStallSeconds = 1.0;
// A device later than this with its next frames is stalling: the clock goes
// on by the wall meanwhile, so the picture does not wait for it.
constexpr double kLateSeconds = 0.1;
// How far ahead of the device each movie's sound is rendered.
constexpr double kAheadSeconds = 0.25;

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::function<double()>& WallClock() {
    static std::function<double()> clock = SteadySeconds;
    return clock;
}

struct Playing {
    TimeScale scale = 600;
    TimeValue64 from = 0;
    TimeValue64 end = 0;
    TimeValue64 loopStart = 0;
    bool looping = false;
    Fixed rate = fixed1;
    int outRate = 0;

    std::shared_ptr<MovieVoice> voice;  // null while silent
    // The silent clock: movie time `anchor` at wall time `anchorWall`.
    TimeValue64 anchor = 0;
    double anchorWall = 0;
    // The device's frame count when last seen moving, and when that was.
    std::uint64_t deviceFrames = 0;
    double deviceSeen = 0;

    // Movie time `elapsed` (movie units, signed) after `from`, kept inside
    // the span: wrapped when looping, else held at its ends.
    TimeValue64 Place(TimeValue64 base, TimeValue64 elapsed) const {
        TimeValue64 t = base + elapsed;
        if (looping && end > loopStart && (t >= end || t < loopStart)) {
            const TimeValue64 length = end - loopStart;
            t = loopStart + ((t - loopStart) % length + length) % length;
        }
        return std::clamp<TimeValue64>(t, 0, std::max<TimeValue64>(end, 0));
    }

    TimeValue64 Now() const {
        if (voice) {
            // frames * rate / 65536 / outRate seconds, in movie units.
            const __int128 units =
                __int128(voice->framesTaken()) * rate * scale / (__int128(outRate) * fixed1);
            return Place(from, TimeValue64(units));
        }
        const double seconds = WallClock()() - anchorWall;
        return Place(anchor, TimeValue64(seconds * rate / fixed1 * scale));
    }

    // Now(), and past it by the wall clock while the device stalls.
    TimeValue64 NowAt(double wall) const {
        const TimeValue64 now = Now();
        if (!voice || wall - deviceSeen <= kLateSeconds) return now;
        return Place(now, TimeValue64((wall - deviceSeen) * rate / fixed1 * scale));
    }
};

struct Registry {
    std::map<Movie, Playing> playing;
    // The output is made first so that it outlives the registry at exit.
    Registry() { (void)SoundOutputFramesTaken(); }
    ~Registry() {
        for (auto& [movie, p] : playing)
            if (p.voice) {
                RemoveSoundSource(p.voice.get());
                p.voice->Stop();
            }
        playing.clear();
        CloseSoundOutputDevice();
    }
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

bool IsSoundTrack(const TrackObject& track) {
    return track.enabled() && track.media && track.media->mediaType == FOUR_CC("soun") &&
           !track.media->samples.empty();
}

float TrackGain(const TrackObject& track) { return float(track.volume) / 256.0f; }
float MovieGain(const MovieObject& movie) {
    return movie.volume > 0 ? float(movie.volume) / 256.0f : 0.0f;
}

// Goes on without sound from where the sound was: the clock takes the wall's.
void GoSilent(Playing& p) {
    const TimeValue64 now = p.NowAt(WallClock()());
    if (p.voice) {
        RemoveSoundSource(p.voice.get());
        p.voice->Stop();
        p.voice.reset();
    }
    p.anchor = now;
    p.anchorWall = WallClock()();
}

std::shared_ptr<MovieVoice> MakeVoice(const MovieObject& movie, const Playing& p,
                                      const SoundOutputFormat& format) {
    SoundTrackRenderer::Span span{p.from, p.end, p.loopStart, p.looping};
    std::vector<std::unique_ptr<MovieVoice::Track>> tracks;
    for (const auto& track : movie.tracks) {
        if (!IsSoundTrack(*track)) continue;
        auto t = std::make_unique<MovieVoice::Track>();
        t->renderer = std::make_unique<SoundTrackRenderer>();
        if (!t->renderer->Open(*track, movie.timeScale, span, p.rate, format.rate, format.channels,
                               nullptr))
            continue;  // a track we cannot decode stays silent; the others play
        t->gain = TrackGain(*track);
        tracks.push_back(std::move(t));
    }
    if (tracks.empty()) return nullptr;
    auto voice = std::make_shared<MovieVoice>(std::move(tracks), format.channels,
                                              std::size_t(format.rate * kAheadSeconds));
    voice->SetMovieGain(MovieGain(movie));
    return voice;
}

}  // namespace

bool MovieHasSound(Movie movie) {
    if (!movie) return false;
    return std::any_of(movie->tracks.begin(), movie->tracks.end(),
                       [](const auto& t) { return IsSoundTrack(*t); });
}

void StartMovieSound(Movie movie, TimeValue64 movieTime, Fixed rate, const MovieSoundSpan* span) {
    StopMovieSound(movie);
    if (!movie || rate == 0 || movie->timeScale <= 0) return;
    Playing p;
    p.scale = movie->timeScale;
    const TimeValue64 duration = MovieDuration(*movie);
    p.end = span && span->end >= 0 ? std::min(span->end, duration) : duration;
    p.loopStart = span ? std::clamp<TimeValue64>(span->start, 0, p.end) : 0;
    p.looping = span && span->looping;
    p.from = std::clamp<TimeValue64>(movieTime, 0, p.end);
    p.rate = rate;
    p.anchor = p.from;
    p.anchorWall = WallClock()();

    SoundOutputFormat format;
    if (MovieHasSound(movie) && OpenSoundOutput(format) && SoundOutputAlive()) {
        p.outRate = format.rate;
        p.voice = MakeVoice(*movie, p, format);
        if (p.voice) {
            p.voice->Start();
            p.deviceFrames = SoundOutputFramesTaken();
            p.deviceSeen = WallClock()();
            AddSoundSource(p.voice);
        }
    }
    TheRegistry().playing[movie] = std::move(p);
}

void StopMovieSound(Movie movie) {
    auto& playing = TheRegistry().playing;
    auto it = playing.find(movie);
    if (it == playing.end()) return;
    if (it->second.voice) {
        RemoveSoundSource(it->second.voice.get());
        it->second.voice->Stop();
    }
    playing.erase(it);
}

bool GetMovieSoundTime(Movie movie, TimeValue64* movieTime) {
    auto& playing = TheRegistry().playing;
    auto it = playing.find(movie);
    if (it == playing.end()) return false;
    Playing& p = it->second;
    if (p.voice) {
        const double wall = WallClock()();
        const std::uint64_t frames = SoundOutputFramesTaken();
        if (frames != p.deviceFrames) {
            p.deviceFrames = frames;
            p.deviceSeen = wall;
        }
        if (!SoundOutputAlive() || wall - p.deviceSeen > kStallSeconds) GoSilent(p);
    }
    UpdateMovieSoundVolume(movie);
    if (movieTime) *movieTime = p.NowAt(WallClock()());
    return true;
}

bool MovieSoundFinished(Movie movie) {
    auto& playing = TheRegistry().playing;
    auto it = playing.find(movie);
    if (it == playing.end()) return false;
    const Playing& p = it->second;
    if (p.looping) return false;
    if (p.voice) return p.voice->drained();
    const TimeValue64 now = p.Now();
    return p.rate > 0 ? now >= p.end : now <= p.loopStart;
}

void UpdateMovieSoundVolume(Movie movie) {
    auto& playing = TheRegistry().playing;
    auto it = playing.find(movie);
    if (it == playing.end() || !it->second.voice) return;
    MovieVoice& voice = *it->second.voice;
    voice.SetMovieGain(MovieGain(*movie));
    // The voice's tracks are the movie's playable sound tracks, in order.
    std::size_t i = 0;
    for (const auto& track : movie->tracks) {
        if (!IsSoundTrack(*track) || i >= voice.tracks().size()) continue;
        voice.tracks()[i++]->gain = TrackGain(*track);
    }
}

bool MovieSoundAudible(Movie movie) {
    auto& playing = TheRegistry().playing;
    auto it = playing.find(movie);
    return it != playing.end() && it->second.voice && SoundOutputAlive();
}

std::uint64_t MovieSoundUnderruns(Movie movie) {
    auto& playing = TheRegistry().playing;
    auto it = playing.find(movie);
    return it != playing.end() && it->second.voice ? it->second.voice->underruns() : 0;
}

void CloseSoundOutput() {
    auto& playing = TheRegistry().playing;
    for (auto& [movie, p] : playing)
        if (p.voice) {
            RemoveSoundSource(p.voice.get());
            p.voice->Stop();
        }
    playing.clear();
    CloseSoundOutputDevice();
}

void SetSoundWallClock(std::function<double()> clock) {
    WallClock() = clock ? std::move(clock) : std::function<double()>(SteadySeconds);
}
