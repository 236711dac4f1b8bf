// The clip synthesiser and the mixer, without a sound device.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/ClipSynth.h"
#include "platform/frontend/AudioMixer.h"
#include "platform/frontend/internal/AudioOut.h"
#include "support/HeadlessWorld.h"

using namespace br;
using frontend::AudioMixer;
using frontend::VoiceState;

namespace {

AudioClip Constant(float value, int rate, int samples) {
    auto c = std::make_shared<AudioClipData>();
    c->name = "constant";
    c->sampleRate = rate;
    c->samples.assign(static_cast<size_t>(samples), value);
    c->lengthSeconds = static_cast<float>(samples) / static_cast<float>(rate);
    return c;
}

VoiceState Voice(std::uint64_t id, AudioClip clip, bool playing = true, int playCount = 1) {
    VoiceState v;
    v.id = id;
    v.clip = std::move(clip);
    v.playing = playing;
    v.playCount = playCount;
    return v;
}

// Mixes `frames` stereo frames and returns the left channel.
std::vector<float> Pull(AudioMixer& m, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2, 99.0f);
    m.Mix(out.data(), frames, 2);
    std::vector<float> left;
    for (int i = 0; i < frames; ++i) {
        EXPECT_EQ(out[static_cast<size_t>(i) * 2], out[static_cast<size_t>(i) * 2 + 1]);
        left.push_back(out[static_cast<size_t>(i) * 2]);
    }
    return left;
}

}  // namespace

TEST(ClipSynth, EveryClipIsMadeOnceAudibleAndWithinRange) {
    ASSERT_EQ(ClipSynth::Names().size(), 15u);
    for (const std::string& name : ClipSynth::Names()) {
        SCOPED_TRACE(name);
        AudioClip clip = ClipSynth::ByName(name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip, ClipSynth::ByName(name));  // shared, not made again
        EXPECT_EQ(clip->name, name);
        EXPECT_EQ(clip->sampleRate, 44100);
        // The length is known before the samples are made, and matches them to the sample.
        EXPECT_EQ(static_cast<size_t>(std::lround(clip->lengthSeconds * 44100.0f)), clip->Samples().size());
        float peak = 0;
        double energy = 0;
        for (float s : clip->Samples()) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
            energy += static_cast<double>(s) * s;
        }
        EXPECT_LE(peak, 0.9f);
        EXPECT_GE(peak, 0.59f);
        EXPECT_GT(std::sqrt(energy / static_cast<double>(clip->Samples().size())), 0.01);
    }
    EXPECT_EQ(ClipSynth::ByName("Nothing"), nullptr);
    EXPECT_EQ(ClipSynth::ButtonClick(), ClipSynth::ByName("ButtonPress"));
    // Music loops for a while; effects are short; footsteps loop at their pace.
    EXPECT_GE(ClipSynth::MenuMusic()->lengthSeconds, 12.0f);
    EXPECT_GE(ClipSynth::GamePlayMusic()->lengthSeconds, 12.0f);
    EXPECT_LE(ClipSynth::ButtonClick()->lengthSeconds, 0.2f);
    EXPECT_LE(ClipSynth::CountdownBeep()->lengthSeconds, 0.5f);
    EXPECT_NEAR(ClipSynth::WalkingSteps()->lengthSeconds, 1.0f, 0.01f);
    EXPECT_NEAR(ClipSynth::RunningSteps()->lengthSeconds, 0.6f, 0.01f);
    // Looping clips have no click at the seam: the jump from the last sample to the first is no
    // bigger than the largest jump inside the clip.
    for (AudioClip loop : {ClipSynth::MenuMusic(), ClipSynth::GamePlayMusic(), ClipSynth::WalkingSteps(),
                           ClipSynth::EngineHum(), ClipSynth::AmbientBed()}) {
        const auto& s = loop->Samples();
        float biggest = 0;
        for (size_t i = 1; i < s.size(); ++i) biggest = std::max(biggest, std::fabs(s[i] - s[i - 1]));
        EXPECT_LE(std::fabs(s.front() - s.back()), biggest) << loop->name;
    }
}

TEST(AudioMixer, MixesVolumesLoopsAndStops) {
    AudioMixer m(100);
    m.masterVolume = 1;
    // A non-looping clip of 10 samples at the device rate plays once, then silence.
    m.Update({Voice(1, Constant(0.5f, 100, 10))}, false);
    std::vector<float> a = Pull(m, 20);
    EXPECT_FLOAT_EQ(a[0], 0.5f);
    EXPECT_FLOAT_EQ(a[9], 0.5f);
    EXPECT_FLOAT_EQ(a[10], 0);
    EXPECT_FLOAT_EQ(a[19], 0);
    // Looping: it keeps going; two voices add up; the volume ramps within one buffer, then holds.
    VoiceState loop = Voice(2, Constant(0.25f, 100, 10));
    loop.loop = true;
    VoiceState quiet = Voice(3, Constant(0.5f, 100, 10));
    quiet.loop = true;
    quiet.volume = 0.5f;
    m.Update({loop, quiet}, false);
    std::vector<float> b = Pull(m, 30);
    EXPECT_FLOAT_EQ(b[29], 0.5f);
    quiet.volume = 0;
    m.Update({loop, quiet}, false);
    Pull(m, 30);
    EXPECT_FLOAT_EQ(Pull(m, 5)[4], 0.25f);
    // The listener's pause silences everything; dropping a source from the list ends its voice.
    m.Update({loop}, true);
    EXPECT_FLOAT_EQ(Pull(m, 5)[0], 0);
    m.Update({}, false);
    EXPECT_EQ(m.voiceCount(), 0);
    EXPECT_FLOAT_EQ(Pull(m, 5)[0], 0);
}

TEST(AudioMixer, FollowsPausesRestartsAndResamples) {
    // A ramp clip shows the play position: sample i holds i / 100.
    auto ramp = std::make_shared<AudioClipData>();
    ramp->sampleRate = 100;
    for (int i = 0; i < 100; ++i) ramp->samples.push_back(static_cast<float>(i) / 100.0f);
    ramp->lengthSeconds = 1;
    AudioMixer m(100);
    m.masterVolume = 1;
    VoiceState v = Voice(7, ramp);
    m.Update({v}, false);
    Pull(m, 30);
    v.playing = false;
    v.paused = true;
    m.Update({v}, false);
    EXPECT_FLOAT_EQ(Pull(m, 10)[0], 0);  // paused: silent, position kept
    v.playing = true;
    v.paused = false;
    m.Update({v}, false);
    EXPECT_NEAR(Pull(m, 1)[0], 0.30f, 1e-5f);  // unpaused where it was
    v.playCount = 2;                           // Play() again: from the start
    m.Update({v}, false);
    EXPECT_NEAR(Pull(m, 1)[0], 0.0f, 1e-5f);
    // A source that was already playing when the mixer first hears of it starts where the model is.
    VoiceState late = Voice(8, ramp);
    late.position = 0.5f;
    m.Update({late}, false);
    EXPECT_NEAR(Pull(m, 1)[0], 0.5f, 1e-5f);
    // At twice the clip's rate the device hears every sample twice (interpolated between).
    AudioMixer fast(200);
    fast.masterVolume = 1;
    fast.Update({Voice(9, ramp)}, false);
    std::vector<float> s = Pull(fast, 4);
    EXPECT_NEAR(s[1], 0.005f, 1e-5f);
    EXPECT_NEAR(s[2], 0.01f, 1e-5f);
    // A pitch of 2 plays the clip twice as fast (an engine speeding up).
    AudioMixer pitched(100);
    pitched.masterVolume = 1;
    VoiceState up = Voice(10, ramp);
    up.pitch = 2;
    pitched.Update({up}, false);
    EXPECT_NEAR(Pull(pitched, 4)[3], 0.06f, 1e-5f);
    // Loud sums are limited instead of wrapping or clipping hard.
    AudioMixer loud(100);
    loud.masterVolume = 1;
    std::vector<VoiceState> many;
    for (std::uint64_t i = 0; i < 8; ++i) many.push_back(Voice(i + 1, Constant(0.9f, 100, 50)));
    loud.Update(many, false);
    const float peak = Pull(loud, 10)[5];
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.95f);
}

TEST(AudioOut, HandsTheModelsSourcesToTheDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    test::HeadlessWorld world;
    AudioSource *music = nullptr, *sfx = nullptr;
    world.LoadWith([&](Scene& s) {
        music = s.CreateObject("Music")->AddComponent<AudioSource>();
        music->clip = ClipSynth::MenuMusic();
        music->loop = true;
        sfx = s.CreateObject("Sfx")->AddComponent<AudioSource>();
        sfx->clip = ClipSynth::ButtonClick();
    });
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "no SDL audio: " << SDL_GetError();
    {
        frontend::AudioOut out;
        std::string error;
        ASSERT_TRUE(out.Open(&error)) << error;
        out.Sync(world.engine());
        EXPECT_EQ(out.mixer()->voiceCount(), 0);  // nothing plays yet
        music->Play();
        sfx->Play();
        out.Sync(world.engine());
        EXPECT_EQ(out.mixer()->voiceCount(), 2);
        music->Pause();  // a paused source keeps its voice (and its place)
        sfx->Stop();
        out.Sync(world.engine());
        EXPECT_EQ(out.mixer()->voiceCount(), 1);
        music->gameObject().SetActive(false);  // the model stops a source whose object goes away
        out.Sync(world.engine());
        EXPECT_EQ(out.mixer()->voiceCount(), 0);
        sfx->Play();
        out.Sync(world.engine());
        EXPECT_EQ(out.mixer()->voiceCount(), 1);
        world.engine().DestroyNow(&sfx->gameObject());
        out.Sync(world.engine());
        EXPECT_EQ(out.mixer()->voiceCount(), 0);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
