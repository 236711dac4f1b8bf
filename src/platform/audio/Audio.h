#pragma once
// The audio model: clips and sources. Headless, playback advances with unscaled time at the end
// of every frame; the window front end mixes the same sources to the sound device.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace br {

// Mono samples at `sampleRate`; a clip without samples still has a length (silence). The samples
// are given at once, or made by `synthesize` the first time Samples() is asked for them: the
// headless game only needs a clip's length, so what nothing hears is never made.
struct AudioClipData {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;
    float lengthSeconds = 0;
    std::function<std::vector<float>()> synthesize;

    // The samples, made on the first call when there is a synthesiser (safe from any thread).
    const std::vector<float>& Samples() const {
        if (synthesize) std::call_once(made_, [this] { samples_ = synthesize(); });
        return synthesize ? samples_ : samples;
    }

private:
    mutable std::once_flag made_;
    mutable std::vector<float> samples_;
};
using AudioClip = std::shared_ptr<const AudioClipData>;
// A source's pitch as it is played: held to 0.05..4, 1 when not a number.
float ClampedPitch(float pitch);
// A clip of `seconds` of silence (scenes whose sounds are not loaded, tests).
AudioClip MakeSilentClip(std::string name, float seconds);

class AudioSource : public Component {
public:
    AudioClip clip;
    float volume = 1;
    bool loop = false;
    // Playback speed: 2 plays an octave higher and twice as fast. Values outside 0.05..4 (or not a
    // number) are held to that range when played.
    float pitch = 1;

    // Plays the clip from the start (a playing source restarts). A source without a clip, or one
    // that is not active and enabled, does not play (the latter with a warning).
    void Play();
    // Pauses, keeping the position; only a playing source pauses.
    void Pause();
    // Continues a paused source from its position; does nothing otherwise.
    void UnPause();
    void Stop();
    // A paused source is not playing.
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    // Position in seconds within the clip.
    float time() const { return position_; }
    // Number of times Play() started the clip (tests and the mixer use it to spot restarts).
    int playCount() const { return playCount_; }

    void OnCreate() override;
    void OnDestroyed() override;
    // A source that stops being active and enabled stops playing (and is not heard).
    void OnDisabled() override;

    // Advances the position by `dt` seconds (the audio system calls this).
    void Advance(float dt);

private:
    friend class AudioSystem;
    enum class State { Stopped, Playing, Paused };
    // Puts a playing source in its system's list of sources that advance.
    void ListAsPlaying();

    State state_ = State::Stopped;
    bool inSystem_ = false;  // between creation and destruction: the system advances it
    bool listed_ = false;    // in the system's list of playing sources
    float position_ = 0;
    int playCount_ = 0;
};

// Global listener switch: while paused no source advances (or is heard).
class AudioListener {
public:
    static bool pause();
    static void SetPause(bool on);
};

class AudioSystem : public EngineSystem {
public:
    void OnFrameEnd(float unscaledDt) override;
    const std::vector<AudioSource*>& sources() const { return sources_; }
    bool listenerPaused = false;

private:
    friend class AudioSource;
    std::vector<AudioSource*> sources_;
    // The sources that have been playing since the last end of frame, in the order they began:
    // only these can advance, so a frame looks at no silent source.
    std::vector<AudioSource*> playing_;
};

}  // namespace br
