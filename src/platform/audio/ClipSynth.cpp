/*
 * Builds the game's sounds from arithmetic alone: tones, noise bursts and sweeps are added into a
 * Track, whose Finish scales the mix to a peak level and gives up the buffer. Each Make function
 * composes one sound this way. Lazy wraps such a function in a clip that knows its length at once
 * and runs the function only when the samples are first read. The public getters hold one clip
 * each in a static, and the table kEntries maps names to those getters for ByName and Names.
 */
#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>

namespace br {
namespace {

constexpr int kRate = 44100;
constexpr double kTau = 6.283185307179586;

// Deterministic white noise in [-1, 1].
class Noise {
public:
    // The shifts and XORs in Next turn 0 into 0 for good, so a zero seed is replaced by 1.
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The 32-bit state divided by 2^31 lies between 0 and 2; taking 1 away centres it on zero.
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

// Equal temperament around note 69 at 440 Hz: 12 steps double the frequency, so 57 gives 220 Hz
// and 60 about 261.6 Hz.
double NoteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A buffer that notes are written into; in a looping buffer, tails run on from the start.
class Track {
public:
    Track(double seconds, bool loops) : samples_(SampleCount(seconds), 0.0f), loops_(loops) {}

    // Walks the buffer from a start time; a looping buffer wraps around, another one ends.
    class Cursor {
    public:
        Cursor(std::vector<float>& s, long long index, bool loops) : s_(s), i_(index), loops_(loops) {
            const long long n = static_cast<long long>(s_.size());
            // The % operator keeps the sign of its left side, so n is added and the remainder
            // taken again. With n = 100, index 130 becomes 30 and index -30 becomes 70.
            if (loops_ && n > 0) i_ = ((i_ % n) + n) % n;
        }
        // Add does no bounds check, so this must hold before each write. It is false past the end
        // of a one-shot buffer, for a negative start in one, and for an empty buffer.
        bool ok() const { return i_ >= 0 && i_ < static_cast<long long>(s_.size()); }
        void Add(float v) { s_[static_cast<size_t>(i_)] += v; }
        // A looping cursor goes back to 0 and stays ok(), so the caller's own sample count has to
        // end the note.
        void Next() {
            if (++i_ == static_cast<long long>(s_.size()) && loops_) i_ = 0;
        }

    private:
        std::vector<float>& s_;
        long long i_;
        bool loops_;
    };
    // The cursor refers to samples_ itself, so it must not be used after Finish has moved the
    // buffer out.
    Cursor Start(double seconds) { return Cursor(samples_, static_cast<long long>(seconds * kRate), loops_); }

    // A tone with harmonics (amplitudes relative to the fundamental), a short attack and an
    // exponential decay of `decay` seconds, cut off softly at `length`.
    void Tone(double start, double length, double hz, float amp, std::initializer_list<float> harmonics,
              double attack = 0.01, double decay = 0.4, double vibrato = 0) {
        const long long count = static_cast<long long>(length * kRate);
        // Multiplying by this factor once per sample brings the level down to 1/e after `decay`
        // seconds, without calling exp for each sample.
        const double fall = std::exp(-1.0 / (decay * kRate));  // the decay, one sample at a time
        double decayed = 1;
        // The tone's phase as a unit phasor turned a fixed step per sample (re-tuned with vibrato).
        double c = 1, s = 0;
        double stepC = std::cos(kTau * hz / kRate), stepS = std::sin(kTau * hz / kRate);
        Cursor at = Start(start);
        for (long long i = 0; i < count && at.ok(); ++i, at.Next()) {
            const double t = static_cast<double>(i) / kRate;
            double env;
            // The attack rises linearly from 0, and the decay starts counting only after it, from
            // 1, so the two join at full level. With an attack of 0 this branch is never taken and
            // nothing is divided by zero.
            if (t < attack) {
                env = t / attack;
            } else {
                env = decayed;
                decayed *= fall;
                if (decayed * amp < 1e-5) break;  // inaudible from here on
            }
            const double tail = length - t;
            // Fades the last 30 ms to zero so that the cut makes no click. A 0.05 s tone therefore
            // starts fading 0.02 s in.
            if (tail < 0.03) env *= tail / 0.03;
            // Vibrato is a fraction of the pitch, swung 5.5 times a second: 0.004 on a 440 Hz tone
            // moves it by up to 1.76 Hz either way.
            if (vibrato != 0) {
                const double f = hz * (1.0 + vibrato * std::sin(kTau * 5.5 * t));
                stepC = std::cos(kTau * f / kRate);
                stepS = std::sin(kTau * f / kRate);
            }
            // Turns the phasor by one step. The new cosine waits in nc because the sine's update
            // still needs the old one.
            const double nc = c * stepC - s * stepS;
            s = s * stepC + c * stepS;
            c = nc;
            // Rounding slowly changes the phasor's length, which would change the loudness, so it
            // is scaled back to 1 every 1024 samples.
            if ((i & 1023) == 0) {
                const double m = std::sqrt(c * c + s * s);
                c /= m;
                s /= m;
            }
            // Harmonics by the recurrence sin((h+1)x) = 2 cos(x) sin(hx) - sin((h-1)x).
            const double twoCos = 2 * c;
            // Starting from 0 and sin(x), the first step gives 2 cos(x) sin(x) = sin(2x), and so
            // on. The place in the list is thus the multiple of the fundamental, and a 0 skips
            // one: {1, 0, 0.25f} is the fundamental plus a quarter of the third harmonic.
            double prev = 0, cur = s, v = 0;
            for (float a : harmonics) {
                v += a * cur;
                const double next = twoCos * cur - prev;
                prev = cur;
                cur = next;
            }
            at.Add(static_cast<float>(v * env * amp));
        }
    }

    // A filtered noise burst (drums, steps): low-passed with `cutoff` Hz, decaying over `decay`.
    void Burst(double start, double length, float amp, double cutoff, double decay, Noise& noise,
               bool highPass = false) {
        const long long count = static_cast<long long>(length * kRate);
        // Coefficient of a one-pole low-pass filter: the share of the gap to the input closed per
        // sample. A cutoff of 3000 Hz gives about 0.35; a higher cutoff brings it nearer to 1 and
        // lets more of the noise through.
        const double k = 1.0 - std::exp(-kTau * cutoff / kRate);
        Cursor at = Start(start);
        const double fall = std::exp(-1.0 / (decay * kRate));
        double env = amp, low = 0;
        for (long long i = 0; i < count && at.ok(); ++i, at.Next()) {
            // Each sample draws from the caller's generator, so adding, removing or lengthening a
            // burst changes the noise of the bursts after it.
            const double n = noise.Next();
            low += k * (n - low);
            // What the low-pass filter leaves out is the high part of the noise.
            const double v = highPass ? n - low : low;
            at.Add(static_cast<float>(v * env));
            env *= fall;
        }
    }

    // A sine whose pitch falls from `hz0` to `hz1` (kick drums, thuds).
    void Sweep(double start, double length, double hz0, double hz1, float amp, double decay) {
        const long long count = static_cast<long long>(length * kRate);
        // The distance to the final pitch shrinks to 1/e in each quarter of the length, so most of
        // the glide comes early. From 150 to 45 Hz over 0.25 s, the pitch is about 84 Hz after
        // 0.0625 s. A start below the end makes the distance negative, and the pitch rises
        // instead.
        Cursor at = Start(start);
        const double fall = std::exp(-1.0 / (decay * kRate)),
                     glide = std::exp(-1.0 / (length * 0.25 * kRate));
        double phase = 0, env = amp, bend = hz0 - hz1;
        for (long long i = 0; i < count && at.ok(); ++i, at.Next()) {
            // The phase is summed step by step, so the wave stays continuous while its frequency
            // changes.
            phase += kTau * (hz1 + bend) / kRate;
            at.Add(static_cast<float>(std::sin(phase) * env));
            env *= fall;
            bend *= glide;
        }
    }

    // A steady tone of `hz` with harmonics whose loudness throbs `throb` times a second by `depth`
    // (an engine's firing); whole cycles over the buffer's length keep a loop without a seam.
    void Hum(double hz, float amp, std::initializer_list<float> harmonics, double throb, float depth) {
        // Unlike the notes, this covers the whole buffer from its first sample and has no envelope
        // of its own.
        for (size_t i = 0; i < samples_.size(); ++i) {
            const double x = kTau * static_cast<double>(i) / kRate;
            double v = 0;
            int h = 1;
            for (float a : harmonics) v += a * std::sin(x * hz * h++);
            // The loudness swings between 1 - depth and 1: a depth of 0.45 starts at 0.55 and
            // reaches 1 halfway through each throb.
            const double env = 1.0 - depth * 0.5 * (1.0 + std::cos(x * throb));
            samples_[i] += static_cast<float>(v * env * amp);
        }
    }

    // Low-passed noise whose loudness rises and falls `gusts` times over the buffer (wind); the
    // filter runs over the buffer twice so that its end meets its start.
    void Wind(float amp, double cutoff, int gusts, Noise& noise) {
        const double k = 1.0 - std::exp(-kTau * cutoff / kRate);
        const double n = static_cast<double>(samples_.size());
        double low = 0;
        std::vector<float> pass(samples_.size());
        for (int round = 0; round < 2; ++round)
            for (size_t i = 0; i < samples_.size(); ++i) {
                low += k * (noise.Next() - low);
                pass[i] = static_cast<float>(low);
            }
        for (size_t i = 0; i < samples_.size(); ++i) {
            // Swings between 0.2 and 1. As gusts is a whole number, the swell ends at the level
            // where it began; 3 gusts in 12 seconds take 4 seconds each.
            const double swell = 0.6 + 0.4 * std::sin(kTau * gusts * static_cast<double>(i) / n);
            samples_[i] += static_cast<float>(pass[i] * swell * amp);
        }
    }

    // Fractions of a sample are dropped. Lazy uses the same function, so a clip's stated length
    // agrees with the buffer made later.
    static size_t SampleCount(double seconds) { return static_cast<size_t>(seconds * kRate); }

    // Scales the loudest sample to `peak`, so the amplitudes given to the notes matter only
    // relative to each other. A silent buffer is left alone rather than divided by zero. The
    // samples are moved out, so this has to be the last call on a track.
    std::vector<float> Finish(float peak) {
        float m = 0;
        for (float s : samples_) m = std::max(m, std::fabs(s));
        if (m > 0)
            for (float& s : samples_) s *= peak / m;
        return std::move(samples_);
    }

private:
    std::vector<float> samples_;
    bool loops_;
};

// A beat is 0.625 s, so the 32 beats last exactly 20 s, or 882000 samples.
constexpr double kMenuBeat = 60.0 / 96.0, kMenuMusicSeconds = kMenuBeat * 32;
std::vector<float> MakeMenuMusic() {
    // C major, 96 beats a minute, eight bars: I vi IV V I vi ii V, soft pads, an arpeggio and a bell tune.
    const double beat = kMenuBeat;
    Track t(kMenuMusicSeconds, true);
    // One row of MIDI notes per bar, with the chord's root first; the bass below relies on that
    // order.
    const int chords[8][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62},
                              {60, 64, 67}, {57, 60, 64}, {50, 53, 57}, {55, 59, 62}};
    // One entry per beat, four to a bar; 0 is a rest.
    const int melody[32] = {76, 0, 74, 72, 72, 0, 71, 72, 76, 0, 77, 76, 74, 0, 71, 74,
                            76, 0, 79, 77, 76, 0, 74, 72, 74, 0, 72, 69, 71, 0, 74, 0};
    for (int bar = 0; bar < 8; ++bar) {
        const double s = bar * 4 * beat;
        for (int n : chords[bar]) t.Tone(s, 4 * beat, NoteHz(n), 0.10f, {1, 0.3f, 0.1f}, 0.35, 2.5);
        // The bass is the root two octaves down, so 60 becomes 36.
        t.Tone(s, 4 * beat, NoteHz(chords[bar][0] - 24), 0.22f, {1, 0.5f, 0.2f}, 0.05, 1.5);
        for (int k = 0; k < 8; ++k) {
            // Runs up the chord, again an octave higher, then starts over: 60, 64, 67 gives 60 64
            // 67 72 76 79 60 64.
            const int note = chords[bar][k % 3] + (k >= 3 && k < 6 ? 12 : 0);
            t.Tone(s + k * beat * 0.5, beat * 0.9, NoteHz(note), 0.07f, {1, 0.2f}, 0.005, 0.25);
        }
    }
    // Each bell note lasts 1.8 beats and so rings on into the following beat.
    for (int i = 0; i < 32; ++i)
        if (melody[i])
            t.Tone(i * beat, beat * 1.8, NoteHz(melody[i]), 0.16f, {1, 0, 0.25f, 0, 0.1f}, 0.005, 0.6);
    return t.Finish(0.7f);
}

// A beat is 0.46875 s, so the 32 beats last exactly 15 s.
constexpr double kGameBeat = 60.0 / 128.0, kGamePlayMusicSeconds = kGameBeat * 32;
std::vector<float> MakeGamePlayMusic() {
    // A minor, 128 beats a minute, eight bars: Am F C G, eighth-note bass, drums and a lead line.
    const double beat = kGameBeat;
    Track t(kGamePlayMusicSeconds, true);
    // The drums share one generator, so no two hits repeat the same noise, yet the fixed seed
    // gives the same music each time.
    Noise noise(7);
    const int roots[4] = {45, 41, 48, 43};
    const int lead[16] = {69, 72, 76, 74, 72, 69, 67, 69, 72, 71, 69, 67, 64, 67, 71, 74};
    for (int bar = 0; bar < 8; ++bar) {
        const double s = bar * 4 * beat;
        const int root = roots[bar % 4];
        // Eight half-beat bass notes a bar; the fourth and the eighth jump up an octave.
        for (int k = 0; k < 8; ++k)
            t.Tone(s + k * beat * 0.5, beat * 0.45, NoteHz(root + (k % 4 == 3 ? 12 : 0)), 0.20f,
                   {1, 0.6f, 0.35f, 0.2f}, 0.004, 0.15);
        for (int b = 0; b < 4; ++b) {
            t.Sweep(s + b * beat, 0.25, 150, 45, 0.55f, 0.12);                     // kick
            // The snare falls on the second and fourth beats, as b counts from 0.
            if (b % 2 == 1) t.Burst(s + b * beat, 0.2, 0.30f, 3000, 0.06, noise);  // snare
            // A short high-passed burst on every half beat serves as the hi-hat.
            for (int h = 0; h < 2; ++h)
                t.Burst(s + (b + h * 0.5) * beat, 0.05, 0.10f, 6000, 0.015, noise, true);
        }
        for (int n : {root + 12, root + 16 - (bar % 4 == 0 || bar % 4 == 3 ? 1 : 0), root + 19})
            t.Tone(s, 4 * beat, NoteHz(n), 0.05f, {1, 0.4f, 0.2f}, 0.2, 2.0);
        // The lead stays out for the first four bars, then plays its 16 notes once, four to a bar.
        if (bar >= 4)
            for (int k = 0; k < 4; ++k) {
                const int note = lead[((bar - 4) * 4 + k) % 16];
                t.Tone(s + k * beat, beat * 0.9, NoteHz(note), 0.12f, {1, 0.5f, 0.33f, 0.25f}, 0.01, 0.3,
                       0.004);
            }
    }
    return t.Finish(0.7f);
}

constexpr double kSplashChimeSeconds = 2.2;
std::vector<float> MakeSplashChime() {
    Track t(kSplashChimeSeconds, false);
    const int notes[3] = {76, 80, 83};
    // Each note starts 0.16 s after the one before and is shorter by as much, so all three end
    // together at 2.2 s.
    for (int i = 0; i < 3; ++i)
        t.Tone(i * 0.16, 2.2 - i * 0.16, NoteHz(notes[i]), 0.3f, {1, 0, 0.4f, 0, 0.2f, 0, 0.1f}, 0.003, 0.7);
    return t.Finish(0.85f);
}

constexpr double kButtonClickSeconds = 0.06;
std::vector<float> MakeButtonClick() {
    Track t(kButtonClickSeconds, false);
    Noise noise(3);
    // A very short tone gives the click its pitch, and the high-passed noise over it gives the
    // sharp edge.
    t.Tone(0, 0.05, 1700, 0.5f, {1, 0.3f}, 0.001, 0.012);
    t.Burst(0, 0.02, 0.4f, 8000, 0.004, noise, true);
    return t.Finish(0.8f);
}

constexpr double kCountdownBeepSeconds = 0.18;
std::vector<float> MakeCountdownBeep() {
    Track t(kCountdownBeepSeconds, false);
    // The decay is longer than the beep, so the level only falls to about 0.7 before the closing
    // fade ends it.
    t.Tone(0, 0.18, 880, 0.5f, {1, 0.15f}, 0.004, 0.5);
    return t.Finish(0.8f);
}

constexpr double kPurchaseSeconds = 0.7;
std::vector<float> MakePurchase() {
    Track t(kPurchaseSeconds, false);
    t.Tone(0, 0.12, NoteHz(83), 0.4f, {1, 0, 0.33f, 0, 0.2f}, 0.002, 0.2);
    // Starts 0.03 s before the first note ends, which is just when that note is fading out.
    t.Tone(0.09, 0.6, NoteHz(88), 0.4f, {1, 0, 0.33f, 0, 0.2f}, 0.002, 0.25);
    return t.Finish(0.85f);
}

constexpr double kLevelCompleteSeconds = 2.0;
std::vector<float> MakeLevelComplete() {
    Track t(kLevelCompleteSeconds, false);
    const int run[4] = {60, 64, 67, 72};
    // The run's last note starts at 0.36 s and sounds until 0.66 s, overlapping the chord that
    // enters at 0.5 s.
    for (int i = 0; i < 4; ++i)
        t.Tone(i * 0.12, 0.3, NoteHz(run[i]), 0.3f, {1, 0.5f, 0.3f, 0.15f}, 0.005, 0.2);
    for (int n : {72, 76, 79, 84})
        t.Tone(0.5, 1.5, NoteHz(n), 0.18f, {1, 0.5f, 0.3f, 0.15f}, 0.01, 0.6, 0.003);
    return t.Finish(0.85f);
}

constexpr double kLevelFailedSeconds = 1.9;
std::vector<float> MakeLevelFailed() {
    Track t(kLevelFailedSeconds, false);
    const int fall[4] = {67, 66, 65, 64};
    // Only the first three notes are played here. The fourth follows at 3 * 0.35 = 1.05 s, held
    // longer and with vibrato, and ends with the buffer at 1.9 s.
    for (int i = 0; i < 3; ++i)
        t.Tone(i * 0.35, 0.38, NoteHz(fall[i]), 0.3f, {1, 0.7f, 0.5f, 0.3f}, 0.02, 0.4);
    t.Tone(1.05, 0.85, NoteHz(fall[3]), 0.3f, {1, 0.7f, 0.5f, 0.3f}, 0.02, 0.5, 0.012);
    return t.Finish(0.85f);
}

std::vector<float> MakeSteps(double period, float brightness, std::uint32_t seed) {
    // Two steps a period (left, right), each a soft thud with a scuff of grit; the loop has no seam.
    Track t(period, true);
    Noise noise(seed);
    for (int s = 0; s < 2; ++s) {
        const double at = s * period / 2;
        // The second step starts its sweep at 102 Hz instead of 110, so the two feet sound
        // slightly different.
        t.Sweep(at, 0.12, 110 - s * 8, 55, 0.45f, 0.05);
        // Brightness opens the filter: 0.3 gives a cutoff of 970 Hz and 1.0 gives 1600 Hz. It also
        // scales the loudness of the scuff that follows.
        t.Burst(at, 0.09, 0.35f, 700 + 900 * brightness, 0.03, noise);
        t.Burst(at + 0.01, 0.06, 0.12f * brightness, 4000, 0.02, noise, true);
    }
    return t.Finish(0.8f);
}

constexpr double kEngineHumSeconds = 1.0;
std::vector<float> MakeEngineHum() {
    // 40 Hz with rough harmonics, throbbing 20 times a second; whole cycles in one second.
    Track t(kEngineHumSeconds, true);
    t.Hum(40, 0.5f, {1, 0.7f, 0.5f, 0.35f, 0.2f, 0.1f}, 20, 0.45f);
    return t.Finish(0.7f);
}

constexpr double kThudSeconds = 0.45;
std::vector<float> MakeThud() {
    Track t(kThudSeconds, false);
    Noise noise(17);
    // Three layers: a falling sweep for the weight, low-passed noise for the body and a brief
    // high-passed burst for the contact.
    t.Sweep(0, 0.4, 120, 40, 0.8f, 0.12);
    t.Burst(0, 0.25, 0.5f, 900, 0.06, noise);
    t.Burst(0.005, 0.08, 0.2f, 5000, 0.02, noise, true);
    return t.Finish(0.9f);
}

constexpr double kCheckpointChimeSeconds = 0.8;
std::vector<float> MakeCheckpointChime() {
    Track t(kCheckpointChimeSeconds, false);
    t.Tone(0, 0.3, NoteHz(79), 0.35f, {1, 0.3f, 0.15f}, 0.003, 0.25);
    // The second note overlaps the first by 0.2 s and runs to the end of the buffer.
    t.Tone(0.1, 0.7, NoteHz(86), 0.35f, {1, 0.3f, 0.15f}, 0.003, 0.35);
    return t.Finish(0.85f);
}

constexpr double kPickupSeconds = 0.25;
std::vector<float> MakePickup() {
    Track t(kPickupSeconds, false);
    // Here the sweep rises: it starts 800 Hz below its end and has reached about 1006 Hz after
    // 0.05 s.
    t.Sweep(0, 0.2, 500, 1300, 0.5f, 0.08);
    t.Tone(0.05, 0.18, NoteHz(84), 0.25f, {1, 0.2f}, 0.002, 0.08);
    return t.Finish(0.8f);
}

constexpr double kAmbientBedSeconds = 12.0;
std::vector<float> MakeAmbientBed() {
    Track t(kAmbientBedSeconds, true);
    Noise noise(23);
    t.Wind(0.5f, 350, 3, noise);
    // Birds: short rising and falling chirps in small groups.
    const double groups[][2] = {{0.8, 3400}, {3.1, 2900}, {5.6, 3800}, {8.2, 3100}, {10.4, 3600}};
    for (const auto& g : groups)
        for (int c = 0; c < 3; ++c) {
            // A group is three chirps 0.11 s apart. Each rises and, before that part has ended,
            // starts to fall: for 3400 the sweeps run from 2720 to 4250 Hz and from 4080 to 3400
            // Hz.
            const double at = g[0] + c * 0.11;
            t.Sweep(at, 0.07, g[1] * 0.8, g[1] * 1.25, 0.22f, 0.04);
            t.Sweep(at + 0.05, 0.05, g[1] * 1.2, g[1], 0.12f, 0.03);
        }
    return t.Finish(0.6f);
}

// Holds a getter rather than a clip, so the table itself creates no clip.
struct Entry {
    const char* name;
    AudioClip (*get)();
};

// Each name must equal the one its getter passes to Lazy, or a clip found by name would carry a
// different one.
const Entry kEntries[] = {
    {"MenuMusic", &ClipSynth::MenuMusic},
    {"GamePlayMusic", &ClipSynth::GamePlayMusic},
    {"GameSplash", &ClipSynth::SplashChime},
    {"ButtonPress", &ClipSynth::ButtonClick},
    {"CountDown", &ClipSynth::CountdownBeep},
    {"VirtualItemPurchase", &ClipSynth::Purchase},
    {"LevelComplete", &ClipSynth::LevelComplete},
    {"LevelFailed", &ClipSynth::LevelFailed},
    {"WalkingSteps", &ClipSynth::WalkingSteps},
    {"RunningSteps", &ClipSynth::RunningSteps},
    {"EngineHum", &ClipSynth::EngineHum},
    {"Thud", &ClipSynth::Thud},
    {"CheckpointChime", &ClipSynth::CheckpointChime},
    {"Pickup", &ClipSynth::Pickup},
    {"AmbientBed", &ClipSynth::AmbientBed},
};

// A clip whose length is known at once and whose samples are made when something first reads them.
AudioClip Lazy(const char* name, double seconds, std::vector<float> (*make)()) {
    // The `seconds` given here must be the length of the track that `make` builds, because the
    // length is published before any sample exists. It is rounded to whole samples in the same way
    // as the track.
    auto clip = std::make_shared<AudioClipData>();
    clip->name = name;
    clip->sampleRate = kRate;
    clip->lengthSeconds = static_cast<float>(Track::SampleCount(seconds)) / kRate;
    clip->synthesize = make;
    return clip;
}

}  // namespace

// Each clip is one object per process (thread-safe statics), shared read-only.
AudioClip ClipSynth::MenuMusic() {
    static const AudioClip clip = Lazy("MenuMusic", kMenuMusicSeconds, &MakeMenuMusic);
    return clip;
}
AudioClip ClipSynth::GamePlayMusic() {
    static const AudioClip clip = Lazy("GamePlayMusic", kGamePlayMusicSeconds, &MakeGamePlayMusic);
    return clip;
}
AudioClip ClipSynth::SplashChime() {
    static const AudioClip clip = Lazy("GameSplash", kSplashChimeSeconds, &MakeSplashChime);
    return clip;
}
AudioClip ClipSynth::ButtonClick() {
    static const AudioClip clip = Lazy("ButtonPress", kButtonClickSeconds, &MakeButtonClick);
    return clip;
}
AudioClip ClipSynth::CountdownBeep() {
    static const AudioClip clip = Lazy("CountDown", kCountdownBeepSeconds, &MakeCountdownBeep);
    return clip;
}
AudioClip ClipSynth::Purchase() {
    static const AudioClip clip = Lazy("VirtualItemPurchase", kPurchaseSeconds, &MakePurchase);
    return clip;
}
AudioClip ClipSynth::LevelComplete() {
    static const AudioClip clip = Lazy("LevelComplete", kLevelCompleteSeconds, &MakeLevelComplete);
    return clip;
}
AudioClip ClipSynth::LevelFailed() {
    static const AudioClip clip = Lazy("LevelFailed", kLevelFailedSeconds, &MakeLevelFailed);
    return clip;
}
AudioClip ClipSynth::WalkingSteps() {
    // The lambda captures nothing, so it converts to the plain function pointer that Lazy takes.
    // The period appears twice, and both values must stay equal.
    static const AudioClip clip = Lazy("WalkingSteps", 1.0, [] { return MakeSteps(1.0, 0.3f, 11); });
    return clip;
}
AudioClip ClipSynth::RunningSteps() {
    static const AudioClip clip = Lazy("RunningSteps", 0.6, [] { return MakeSteps(0.6, 1.0f, 13); });
    return clip;
}

AudioClip ClipSynth::EngineHum() {
    static const AudioClip clip = Lazy("EngineHum", kEngineHumSeconds, &MakeEngineHum);
    return clip;
}
AudioClip ClipSynth::Thud() {
    static const AudioClip clip = Lazy("Thud", kThudSeconds, &MakeThud);
    return clip;
}
AudioClip ClipSynth::CheckpointChime() {
    static const AudioClip clip = Lazy("CheckpointChime", kCheckpointChimeSeconds, &MakeCheckpointChime);
    return clip;
}
AudioClip ClipSynth::Pickup() {
    static const AudioClip clip = Lazy("Pickup", kPickupSeconds, &MakePickup);
    return clip;
}
AudioClip ClipSynth::AmbientBed() {
    static const AudioClip clip = Lazy("AmbientBed", kAmbientBedSeconds, &MakeAmbientBed);
    return clip;
}

// Matches the whole name with regard to case. An unknown name gives a null clip, which a caller
// has to expect.
AudioClip ClipSynth::ByName(std::string_view name) {
    for (const Entry& e : kEntries)
        if (name == e.name) return e.get();
    return nullptr;
}

// Built once, in table order, on the first call; the returned reference stays valid for later
// calls.
const std::vector<std::string>& ClipSynth::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Entry& e : kEntries) n.emplace_back(e.name);
        return n;
    }();
    return names;
}

}  // namespace br
