#pragma once
// The sound device: SDL's audio output fed by the mixer, and the once-a-frame hand-over of the
// audio model's sources to it. A machine without sound runs silently (one log line).
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/frontend/AudioMixer.h"

namespace br::frontend {

class AudioOut {
public:
    AudioOut() = default;
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;
    ~AudioOut() { Close(); }

    // Opens the default output device; false (with the reason) when there is none.
    bool Open(std::string* error);
    void Close();
    bool open() const { return device_ != 0; }
    // Main thread, once a frame after the engine's step.
    void Sync(Engine& engine);
    AudioMixer* mixer() { return mixer_.get(); }

private:
    static void Callback(void* self, Uint8* stream, int bytes);

    SDL_AudioDeviceID device_ = 0;
    int channels_ = 2;
    std::unique_ptr<AudioMixer> mixer_;
    struct Known {
        Ref<AudioSource> source;
        std::uint64_t id;
    };
    std::unordered_map<const AudioSource*, Known> ids_;
    std::uint64_t nextId_ = 1;
    std::vector<VoiceState> states_;
};

}  // namespace br::frontend
