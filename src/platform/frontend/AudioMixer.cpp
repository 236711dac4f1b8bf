/*
 * Resamples the clips of the playing voices to the device rate and sums them into one interleaved
 * buffer. Update rebuilds the voice list from the caller's states, matching by source id so that
 * position and gain carry over, and Mix then advances those voices as it reads them. Both hold the
 * same mutex, so a buffer is mixed from one complete list.
 */
#include "platform/frontend/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace br::frontend {

void AudioMixer::Update(const std::vector<VoiceState>& sources, bool listenerPaused) {
    // Clips made on first use are made here, before the sound device's thread waits on the lock.
    for (const VoiceState& s : sources)
        if (s.clip && (s.playing || s.paused)) s.clip->Samples();
    std::lock_guard lock(mutex_);
    paused_ = listenerPaused;
    std::vector<Voice> next;
    next.reserve(sources.size());
    for (const VoiceState& s : sources) {
        // Mix relies on this: wrapping a position by a zero length would give NaN, and it reads
        // s[i] without a check of its own.
        if (!s.clip || s.clip->Samples().empty() || s.clip->sampleRate <= 0) continue;
        if (!s.playing && !s.paused) continue;  // stopped: nothing to keep
        auto it =
            std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.state.id == s.id; });
        Voice v;
        // A match also keeps `finished`, so a one-shot that ran out stays silent until its play
        // count or clip changes.
        if (it != voices_.end() && it->state.clip == s.clip && it->state.playCount == s.playCount) {
            v = *it;
        } else {
            // New, restarted or given another clip: start where the model is (0 after a Play).
            v.position = std::max(0.0, static_cast<double>(s.position) * s.clip->sampleRate);
            v.gain = s.volume;
        }
        v.state = s;
        next.push_back(std::move(v));
    }
    voices_ = std::move(next);
}

int AudioMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

void AudioMixer::Mix(float* out, int frames, int channels) {
    if (frames <= 0 || channels <= 0) return;
    std::fill(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels), 0.0f);
    std::lock_guard lock(mutex_);
    if (paused_) return;
    for (Voice& v : voices_) {
        if (!v.state.playing || v.finished) continue;
        const std::vector<float>& s = v.state.clip->Samples();
        const double len = static_cast<double>(s.size());
        // Clip samples per output frame: a 24000 Hz clip at pitch 1 on a 48000 Hz device advances
        // 0.5.
        const double step = static_cast<double>(v.state.clip->sampleRate) * v.state.pitch / rate_;
        const float target = std::clamp(v.state.volume, 0.0f, 1.0f);
        // Spreads a volume change over the buffer: from 0.2 to 0.6 in 400 frames adds 0.001 per
        // frame.
        const float gainStep = (target - v.gain) / static_cast<float>(frames);
        for (int f = 0; f < frames; ++f) {
            if (v.position >= len) {
                if (v.state.loop)
                    v.position = std::fmod(v.position, len);
                else {
                    v.finished = true;
                    break;
                }
            }
            // Blends the two samples around the fractional position. At the last sample a loop
            // blends towards the first one, while a one-shot repeats the last.
            const size_t i = static_cast<size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(i));
            const size_t j = i + 1 < s.size() ? i + 1 : (v.state.loop ? 0 : i);
            const float sample = s[i] + (s[j] - s[i]) * frac;
            v.gain += gainStep;
            const float value = sample * v.gain;
            for (int c = 0; c < channels; ++c)
                out[static_cast<size_t>(f) * static_cast<size_t>(channels) + static_cast<size_t>(c)] += value;
            v.position += step;
        }
        // Drops the rounding error of the ramp.
        v.gain = target;
    }
    // A soft knee above 0.8 keeps several loud sources from clipping harshly.
    for (size_t i = 0; i < static_cast<size_t>(frames) * static_cast<size_t>(channels); ++i) {
        const float x = out[i] * masterVolume;
        const float a = std::fabs(x);
        // The curve meets the straight part at 0.8 and stays within 1: an input of 1.0 gives about
        // 0.95.
        out[i] = a <= 0.8f ? x : std::copysign(0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f), x);
    }
}

}  // namespace br::frontend
