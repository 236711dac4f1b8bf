/*
 * Connects the engine's audio sources to an SDL sound device. Open starts the device and creates
 * the mixer, Sync turns the current sources into voice states for it, and Callback pulls mixed
 * samples on SDL's audio thread. Until Open succeeds, and again after Close, Sync does nothing.
 */
#include "platform/frontend/internal/AudioOut.h"

#include "platform/audio/Audio.h"
#include "platform/audio/MusicChannel.h"

namespace br::frontend {

bool AudioOut::Open(std::string* error) {
    if (device_) return true;
    SDL_AudioSpec want{};
    want.freq = 48000;
    // The format is not among the changes allowed below, so Callback can treat the stream as
    // floats.
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioOut::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The mixer resamples, so any rate and channel count the device prefers will do.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (!device_) {
        if (error) *error = SDL_GetError();
        return false;
    }
    channels_ = have.channels > 0 ? have.channels : 2;
    mixer_ = std::make_unique<AudioMixer>(have.freq);
    // SDL opens a device paused, so the callback first runs here, with the channel count and mixer
    // already set.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOut::Close() {
    if (device_) {
        // Closing the device ends its callbacks, so this must come before the mixer is destroyed.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    mixer_.reset();
    ids_.clear();
}

void AudioOut::Callback(void* self, Uint8* stream, int bytes) {
    auto* out = static_cast<AudioOut*>(self);
    // With two channels, 8192 bytes are 2048 floats, or 1024 frames.
    const int frames = bytes / static_cast<int>(sizeof(float)) / out->channels_;
    if (out->mixer_)
        out->mixer_->Mix(reinterpret_cast<float*>(stream), frames, out->channels_);
    else
        SDL_memset(stream, 0, static_cast<size_t>(bytes));
}

void AudioOut::Sync(Engine& engine) {
    if (!mixer_) return;
    states_.clear();
    const AudioSystem* sys = engine.FindSystem<AudioSystem>();
    if (sys) {
        for (AudioSource* s : sys->sources()) {
            auto it = ids_.find(s);
            // An address reused by a new source gets a new voice.
            if (it == ids_.end() || it->second.source.get() != s) {
                ids_[s] = {Ref<AudioSource>(s), nextId_++};
                it = ids_.find(s);
            }
            VoiceState v;
            v.id = it->second.id;
            v.clip = s->clip;
            v.volume = s->volume * PlayerVolumeOf(*s);  // the player's volume settings
            v.loop = s->loop;
            v.pitch = ClampedPitch(s->pitch);
            // An inactive source keeps its state but neither advances nor sounds.
            const bool live = s->isActiveAndEnabled();
            v.playing = s->isPlaying() && live;
            // A playing source that is inactive counts as paused; with both flags false the mixer
            // would drop its voice and lose the position.
            v.paused = s->isPaused() || (s->isPlaying() && !live);
            v.playCount = s->playCount();
            v.position = s->time();
            states_.push_back(std::move(v));
        }
        // Sweeps out dead sources only once the map has clearly outgrown the live ones: with 10
        // sources, from 37 entries on.
        if (ids_.size() > sys->sources().size() * 2 + 16)
            std::erase_if(ids_, [](const auto& e) { return e.second.source.missing(); });
    }
    // Without an audio system the list is empty, which drops every voice.
    mixer_->Update(states_, sys && sys->listenerPaused);
}

}  // namespace br::frontend
