#pragma once
// Mixes the audio model's sources into a stereo stream. The main thread hands over what every
// source is doing once a frame (Update); the sound device's thread pulls samples (Mix). Voices keep
// their own play positions, so sound never stutters with the frame rate; a source that restarts
// (a new Play), changes clip, pauses or stops is followed at the next update. Free of SDL, so it
// is tested without a sound device.
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/Audio.h"

namespace br::frontend {

struct VoiceState {
    std::uint64_t id = 0;  // stable for one source for as long as it lives
    AudioClip clip;
    float volume = 1;
    bool loop = false;
    float pitch = 1;       // playback speed, already held to its range
    bool playing = false;  // playing now (a paused or silenced source is not)
    bool paused = false;   // keeps its position while not playing
    int playCount = 0;     // a change means the source was started again from the beginning
    float position = 0;    // the model's position in seconds, used when a voice starts
};

class AudioMixer {
public:
    explicit AudioMixer(int deviceRate) : rate_(deviceRate > 0 ? deviceRate : 48000) {}

    // Main thread. Sources that are not listed are dropped; `listenerPaused` silences everything.
    void Update(const std::vector<VoiceState>& sources, bool listenerPaused);
    // Device thread: adds nothing, writes `frames` frames of `channels` interleaved floats.
    void Mix(float* out, int frames, int channels);

    int voiceCount() const;
    int deviceRate() const { return rate_; }
    float masterVolume = 0.8f;

private:
    struct Voice {
        VoiceState state;
        double position = 0;  // in clip samples
        float gain = 0;       // volume reached so far (ramped to avoid clicks)
        bool finished = false;
    };
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    bool paused_ = false;
    int rate_;
};

}  // namespace br::frontend
