/*
 * Models playback as a position that moves on at the end of each frame. A created source registers
 * with AudioSystem, and Play and UnPause also put it in the list of playing sources. OnFrameEnd
 * walks that list, advances its sources and drops those that stopped or paused. The flag listed_
 * mirrors membership of the list, so the two must change together.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace br {

void AudioSource::OnCreate() {
    Engine::Get().System<AudioSystem>().sources_.push_back(this);
    inSystem_ = true;
    listed_ = false;  // a copy of a listed source is not in the list
    // A source created in the playing state has to be listed here, or it would never advance.
    if (isPlaying()) ListAsPlaying();
}

void AudioSource::OnDestroyed() {
    inSystem_ = false;
    listed_ = false;
    if (auto* sys = Engine::Get().FindSystem<AudioSystem>()) {
        std::erase(sys->sources_, this);
        std::erase(sys->playing_, this);
    }
}

void AudioSource::ListAsPlaying() {
    // A second entry for the same source would advance it twice a frame.
    if (listed_ || !inSystem_) return;
    listed_ = true;
    Engine::Get().System<AudioSystem>().playing_.push_back(this);
}

float ClampedPitch(float pitch) {
    // std::clamp would let NaN through, since every comparison with it is false.
    if (std::isnan(pitch)) return 1.0f;
    return std::clamp(pitch, 0.05f, 4.0f);
}

AudioClip MakeSilentClip(std::string name, float seconds) {
    auto clip = std::make_shared<AudioClipData>();
    clip->name = std::move(name);
    clip->lengthSeconds = seconds > 0 ? seconds : 0.0f;
    return clip;
}

void AudioSource::OnDisabled() {
    Stop();
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource::Play: the source on '" + (alive() ? name() : std::string("?")) +
                     "' is not active and enabled; nothing plays");
        return;
    }
    if (!clip) return;
    state_ = State::Playing;
    position_ = 0;
    ++playCount_;
    ListAsPlaying();
}

void AudioSource::Pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void AudioSource::UnPause() {
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    ListAsPlaying();
}

void AudioSource::Stop() {
    state_ = State::Stopped;
    position_ = 0;
}

void AudioSource::Advance(float dt) {
    if (state_ != State::Playing) return;
    float length = clip ? clip->lengthSeconds : 0.0f;
    position_ += dt * ClampedPitch(pitch);
    if (position_ < length) return;
    // The overshoot carries into the next round: with a length of 2, position 2.3 becomes 0.3.
    if (loop && length > 0) {
        while (position_ >= length) position_ -= length;
    } else {
        state_ = State::Stopped;
        position_ = 0;
    }
}

bool AudioListener::pause() {
    auto* sys = Engine::Get().FindSystem<AudioSystem>();
    return sys && sys->listenerPaused;
}
void AudioListener::SetPause(bool on) {
    Engine::Get().System<AudioSystem>().listenerPaused = on;
}

void AudioSystem::OnFrameEnd(float unscaledDt) {
    if (listenerPaused) return;
    // Only a playing source moves; one that stopped or paused leaves the list until it plays again.
    size_t kept = 0;
    // Compacts the list in place: kept never passes the entry being read, so no unread source is
    // overwritten.
    for (AudioSource* s : playing_) {
        if (s->isPlaying() && s->isActiveAndEnabled()) s->Advance(unscaledDt);
        if (s->isPlaying())
            playing_[kept++] = s;
        else
            s->listed_ = false;
    }
    playing_.resize(kept);
}

}  // namespace br
