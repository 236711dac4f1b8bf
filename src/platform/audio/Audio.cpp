#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace br {

void AudioSource::OnCreate() {
    Engine::Get().System<AudioSystem>().sources_.push_back(this);
}

void AudioSource::OnDestroyed() {
    if (auto* sys = Engine::Get().FindSystem<AudioSystem>()) std::erase(sys->sources_, this);
}

float ClampedPitch(float pitch) {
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
}

void AudioSource::Pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void AudioSource::UnPause() {
    if (state_ == State::Paused) state_ = State::Playing;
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
    // Only a playing source moves: the others are passed over without a look at their object.
    for (AudioSource* s : sources_)
        if (s->isPlaying() && s->isActiveAndEnabled()) s->Advance(unscaledDt);
}

}  // namespace br
