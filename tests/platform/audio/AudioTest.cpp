// Audio sources headless: play, pause, unpause, stop, loop, and the listener's pause switch.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "platform/audio/Audio.h"
#include "platform/audio/MusicChannel.h"
#include "platform/core/Time.h"
#include "platform/io/PlayerOptions.h"
#include "support/HeadlessWorld.h"

using namespace br;

namespace {
// Steps a headless world and compares each source's state and position with the number of frames
// run. Most tests run at 10 frames per second, so a frame is 0.1 s and a position is simply frames
// times 0.1, scaled by pitch. MakeSource puts a silent clip of a chosen length on a new object;
// the tests for a missing clip, a synthesised clip and the volumes add their sources by hand. Play
// has to come before the frames being counted, because the position advances as the world steps.
AudioSource* MakeSource(float clipSeconds, bool loop = false) {
    auto* s = CreateObject("speaker")->AddComponent<AudioSource>();
    s->clip = MakeSilentClip("beep", clipSeconds);
    s->loop = loop;
    return s;
}
}  // namespace

TEST(Audio, PlaybackAdvancesOnUnscaledTimeAndEndsWithTheClip) {
    test::HeadlessWorld world(10);
    world.LoadWith([](Scene&) {});
    AudioSource* s = MakeSource(1.0f);
    Time::SetTimeScale(0);  // frozen play does not freeze sound
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    world.Frames(5);
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
    // Five and six frames make 1.1 s, one frame past the 1.0 s clip, so the result does not hang
    // on rounding at the exact end. A finished source reads 0, not the clip's length.
    world.Frames(6);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
}

TEST(Audio, PauseKeepsThePositionAndUnpauseOnlyResumesAPausedSource) {
    test::HeadlessWorld world(10);
    world.LoadWith([](Scene&) {});
    AudioSource* s = MakeSource(10.0f);
    s->UnPause();  // stopped: nothing
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    world.Frames(3);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    world.Frames(5);
    EXPECT_NEAR(s->time(), 0.3f, 1e-4f);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    world.Frames(2);
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
    s->Play();  // restarts
    EXPECT_EQ(s->time(), 0.0f);
    // Only the two Play calls count; resuming with UnPause adds nothing.
    EXPECT_EQ(s->playCount(), 2);
    s->Stop();
    s->UnPause();
    EXPECT_FALSE(s->isPlaying());
}

TEST(Audio, ASourceAdvancesWheneverItPlaysAgainAndACopyPlaysOn) {
    test::HeadlessWorld world(10);
    world.LoadWith([](Scene&) {});
    AudioSource* s = MakeSource(0.25f);
    s->Play();
    // The 0.25 s clip ends within the third frame, at 0.3 s; the fourth is margin.
    world.Frames(4);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    world.Frames(2);
    EXPECT_NEAR(s->time(), 0.2f, 1e-4f);
    // A copy made while the original plays goes on from the same position, on its own.
    AudioSource* long_ = MakeSource(10.0f);
    long_->Play();
    world.Frames(2);
    GameObject* copy = world.engine().activeScene().Instantiate(long_->gameObject());
    auto* copied = copy->GetComponent<AudioSource>();
    ASSERT_TRUE(copied->isPlaying());
    // Both stand at 0.2 s when the copy is made, so three more frames bring each to 0.5 s.
    // Stopping the original afterwards must leave the copy running, to 0.6 s.
    world.Frames(3);
    EXPECT_NEAR(copied->time(), 0.5f, 1e-4f);
    EXPECT_NEAR(long_->time(), 0.5f, 1e-4f);
    long_->Stop();
    world.Frame();
    EXPECT_NEAR(copied->time(), 0.6f, 1e-4f);
}

TEST(Audio, LoopWrapsAround) {
    test::HeadlessWorld world(10);
    world.LoadWith([](Scene&) {});
    AudioSource* s = MakeSource(0.25f, true);
    s->Play();
    world.Frames(7);
    EXPECT_TRUE(s->isPlaying());
    // Seven frames are 0.7 s: two whole passes of 0.25 s, then 0.2 s into the third.
    EXPECT_NEAR(s->time(), 0.2f, 1e-4f);
}

TEST(Audio, PitchSetsThePaceOfPlaybackWithinItsRange) {
    test::HeadlessWorld world(10);
    world.LoadWith([](Scene&) {});
    // Each expected position is 0.5 s times the pitch in effect. 100 yields 2.0 s, so pitch is
    // held to 4; -1 yields 0.025 s, so it is raised to 0.05; NaN plays at the normal pace of 1.
    struct Case {
        float pitch, afterHalfSecond;
    } cases[] = {{2.0f, 1.0f}, {0.5f, 0.25f}, {100.0f, 2.0f}, {-1.0f, 0.025f}, {std::nanf(""), 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        AudioSource* s = MakeSource(10.0f);
        s->pitch = c.pitch;
        s->Play();
        world.Frames(5);
        EXPECT_NEAR(s->time(), c.afterHalfSecond, 1e-4f);
    }
}

TEST(Audio, ListenerPauseHoldsEverySource) {
    test::HeadlessWorld world(10);
    world.LoadWith([](Scene&) {});
    AudioSource* s = MakeSource(10.0f);
    s->Play();
    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::pause());
    world.Frames(5);
    EXPECT_EQ(s->time(), 0.0f);
    // A paused listener holds the position but leaves the source's own state alone, so it still
    // counts as playing and needs no UnPause later.
    EXPECT_TRUE(s->isPlaying());
    AudioListener::SetPause(false);
    world.Frames(5);
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
}

TEST(Audio, NoClipOrAnInactiveSourceDoesNotPlayAndDeactivationStops) {
    test::HeadlessWorld world(10);
    world.LoadWith([](Scene&) {});
    auto* bare = CreateObject("bare")->AddComponent<AudioSource>();
    bare->Play();
    EXPECT_FALSE(bare->isPlaying());
    AudioSource* s = MakeSource(10.0f);
    s->gameObject().SetActive(false);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(world.LogContains("is not active and enabled"));
    s->gameObject().SetActive(true);
    s->Play();
    world.Frame();
    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    // Deactivation stops the source instead of pausing it, so activating the object again does not
    // bring the sound back.
    s->gameObject().SetActive(true);
    EXPECT_FALSE(s->isPlaying());
}

TEST(Audio, DestroyedSourcesLeaveTheMixer) {
    test::HeadlessWorld world(10);
    world.LoadWith([](Scene&) {});
    AudioSource* s = MakeSource(10.0f);
    s->Play();
    auto& sys = world.engine().System<AudioSystem>();
    EXPECT_EQ(sys.sources().size(), 1u);
    Destroy(&s->gameObject());
    // Destroy takes effect at the end of the frame, so the source is still listed until frames
    // have run.
    world.Frames(2);
    EXPECT_TRUE(sys.sources().empty());
}

// A synthesised clip plays headless by its length alone; its samples are made once, on the first
// read, also when two threads read at the same time.
TEST(Audio, ASynthesisedClipIsMadeOnceWhenFirstRead) {
    test::HeadlessWorld world(50);
    world.LoadWith([](Scene&) {});
    std::atomic<int> made{0};
    auto data = std::make_shared<AudioClipData>();
    data->name = "tone";
    data->lengthSeconds = 0.1f;
    data->synthesize = [&made] {
        ++made;
        return std::vector<float>(4410, 0.5f);
    };
    auto* s = CreateObject("speaker")->AddComponent<AudioSource>();
    s->clip = data;
    s->Play();
    // Ten frames at 50 per second are 0.2 s, twice the clip's length, so it ends without its
    // samples ever being asked for.
    world.Frames(10);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(made, 0);
    const AudioClip clip = data;
    const std::vector<float>* seen[2] = {};
    // Each thread writes its own element of seen, and the join comes before either is compared, so
    // the test adds no race of its own.
    std::thread other([&] { seen[1] = &clip->Samples(); });
    seen[0] = &clip->Samples();
    other.join();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0]->size(), 4410u);
    EXPECT_TRUE(data->samples.empty());  // given samples stay as they were
}

TEST(Audio, ThePlayersVolumesScaleMusicAndEffectsUnderTheMaster) {
    test::HeadlessWorld world;
    GameObject* obj = CreateObject("SoundController");
    auto* music = obj->AddComponent<AudioSource>();
    auto* effects = obj->AddComponent<AudioSource>();
    obj->AddComponent<MusicChannel>()->source = music;
    PlayerOptions& o = PlayerOptions::Get();
    o.masterVolume = 0.5f;
    o.musicVolume = 0.2f;
    o.effectsVolume = 0.8f;
    // The master multiplies the channel's volume: 0.5 * 0.2 = 0.1 for the source that MusicChannel
    // points to, and 0.5 * 0.8 = 0.4 for the other.
    EXPECT_FLOAT_EQ(PlayerVolumeOf(*music), 0.1f);
    EXPECT_FLOAT_EQ(PlayerVolumeOf(*effects), 0.4f);
}
