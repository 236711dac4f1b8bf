// The sound controller: one per process across scene loads, music that never switches while it
// plays, pause and resume, and effects that cut each other off.
#include "SessionFixture.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "session/GDK_SoundController.h"

namespace br {
namespace {

// Sources and clips are assigned after AddComponent returns, so nothing the controller does while
// being added can count on them.
GDK_SoundController* AddController(Scene& s, const std::string& name) {
    GameObject* obj = s.CreateObject(name);
    auto* music = obj->AddComponent<AudioSource>();
    music->loop = true;
    auto* sfx = obj->AddComponent<AudioSource>();
    auto* c = obj->AddComponent<GDK_SoundController>();
    c->bgAudioSource = music;
    c->sfxAudioSource = sfx;
    // Both music clips outlast every wait in these tests, so music never wraps round and its
    // position can be compared directly. The effects are short enough to run out within a test.
    c->MainMenuClip = MakeSilentClip("menu", 30);
    c->GamePlayClip = MakeSilentClip("gameplay", 40);
    c->GameSplash = MakeSilentClip("splash", 2);
    c->LevelComplete = MakeSilentClip("complete", 1);
    c->LevelFailed = MakeSilentClip("failed", 1);
    c->ButtonPress = MakeSilentClip("button", 0.2f);
    c->CountDown = MakeSilentClip("tick", 0.3f);
    c->VirtualItemPurchase = MakeSilentClip("purchase", 0.5f);
    // The two volumes differ so that a test can tell which track set the source's volume.
    c->MainMenuVolume = 0.6f;
    c->GamePlayVolume = 0.3f;
    return c;
}

class SoundControllerTest : public test::SessionTest {
protected:
    // The assertion stops the test body from running if the controller did not become the
    // instance, since every test works through that pointer.
    void SetUp() override {
        world.LoadWith([&](Scene& s) { controller = AddController(s, "Sound"); }, "Menu");
        ASSERT_EQ(GDK_SoundController::Instance(), controller);
    }
    AudioSource& music() { return *controller->bgAudioSource; }
    AudioSource& sfx() { return *controller->sfxAudioSource; }

    // Stays valid across scene loads only because the first controller outlives its scene.
    GDK_SoundController* controller = nullptr;
};

TEST_F(SoundControllerTest, ALaterCopyDestroysItselfAndTheFirstPlaysOnWithoutAGap) {
    controller->PlayMusicLoop(SoundType::MenuMusic);
    world.Seconds(1.0f);
    const float before = music().time();

    // Not to be dereferenced after the load: by then the copy has destroyed itself.
    GDK_SoundController* second = nullptr;
    world.LoadWith([&](Scene& s) { second = AddController(s, "Sound"); }, "Level");
    EXPECT_EQ(GDK_SoundController::Instance(), controller);
    EXPECT_EQ(world.engine().FindObjectsOfType<GDK_SoundController>(true).size(), 1u);
    // Two sources are the first controller's music and effects, so the copy's whole object went
    // away, not just its controller.
    EXPECT_EQ(world.engine().FindObjectsOfType<AudioSource>(true).size(), 2u);
    (void)second;

    world.Seconds(0.5f);
    EXPECT_TRUE(music().isPlaying());
    // One start in total, together with a position that moved on by just the 0.5 waited, rules out
    // both a restart and a gap.
    EXPECT_EQ(music().playCount(), 1);
    EXPECT_NEAR(music().time(), before + 0.5f, 0.02f);
}

TEST_F(SoundControllerTest, MusicNeverSwitchesWhilePlaying) {
    controller->PlayMusicLoop(SoundType::MenuMusic);
    EXPECT_EQ(music().clip, controller->MainMenuClip);
    EXPECT_FLOAT_EQ(music().volume, 0.6f);
    world.Seconds(2.0f);

    // Neither request has any effect: another track does not replace the playing one, and asking
    // for the same track does not restart it. The position therefore stays at 2.0.
    controller->PlayMusicLoop(SoundType::GamePlayMusic);
    controller->PlayMusicLoop(SoundType::MenuMusic);
    EXPECT_EQ(music().clip, controller->MainMenuClip);
    EXPECT_EQ(music().playCount(), 1);
    EXPECT_NEAR(music().time(), 2.0f, 0.02f);

    // Paused counts as not playing: the gameplay track starts from its beginning.
    controller->PauseMusicLoop();
    controller->PlayMusicLoop(SoundType::GamePlayMusic);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_EQ(music().clip, controller->GamePlayClip);
    EXPECT_FLOAT_EQ(music().volume, 0.3f);
    // Exactly zero, as no time has passed since the start.
    EXPECT_EQ(music().time(), 0.0f);
}

TEST_F(SoundControllerTest, OnlyMusicKindsStartMusic) {
    // Nothing is playing in this test, so silence here comes from the kind being refused and not
    // from the rule against switching.
    for (SoundType t : {SoundType::GameSplash, SoundType::LevelComplete, SoundType::ButtonPressed,
                        SoundType::VirtualItemPurchased}) {
        controller->PlayMusicLoop(t);
        EXPECT_FALSE(music().isPlaying()) << ToString(t);
    }
}

TEST_F(SoundControllerTest, UnpauseContinuesWherePauseLeftOffAndIsOtherwiseIgnored) {
    controller->UnpauseMusicLoop();  // nothing was paused: still silent
    EXPECT_FALSE(music().isPlaying());

    controller->PlayMusicLoop(SoundType::MenuMusic);
    world.Seconds(1.5f);
    controller->UnpauseMusicLoop();  // playing: no restart
    EXPECT_EQ(music().playCount(), 1);

    // The position holds at 1.5 through three seconds of pause, then reaches 2.0 half a second
    // after resuming. The play count stays 1 because resuming is not a new start.
    controller->PauseMusicLoop();
    world.Seconds(3.0f);
    EXPECT_FALSE(music().isPlaying());
    EXPECT_NEAR(music().time(), 1.5f, 0.02f);
    controller->UnpauseMusicLoop();
    EXPECT_TRUE(music().isPlaying());
    EXPECT_EQ(music().clip, controller->MainMenuClip);
    EXPECT_EQ(music().playCount(), 1);
    world.Seconds(0.5f);
    EXPECT_NEAR(music().time(), 2.0f, 0.02f);

    // Stopping also ends the paused state, so there is nothing left to resume.
    controller->StopMusicLoop();
    controller->UnpauseMusicLoop();
    EXPECT_FALSE(music().isPlaying());
}

TEST_F(SoundControllerTest, EachEffectKindPlaysItsClipFromTheStart) {
    // Pairs each kind with the controller field that holds its clip; the field is read through the
    // member pointer inside the loop.
    const std::pair<SoundType, AudioClip GDK_SoundController::*> table[] = {
        {SoundType::GameSplash, &GDK_SoundController::GameSplash},
        {SoundType::LevelComplete, &GDK_SoundController::LevelComplete},
        {SoundType::LevelFailed, &GDK_SoundController::LevelFailed},
        {SoundType::ButtonPressed, &GDK_SoundController::ButtonPress},
        {SoundType::CountDown, &GDK_SoundController::CountDown},
        {SoundType::VirtualItemPurchased, &GDK_SoundController::VirtualItemPurchase},
    };
    for (auto [type, clip] : table) {
        // No time passes between rounds, so each effect replaces one that is still playing.
        controller->PlaySingleSFX(type);
        EXPECT_EQ(sfx().clip, controller->*clip) << ToString(type);
        EXPECT_TRUE(sfx().isPlaying());
        EXPECT_EQ(sfx().time(), 0.0f);
    }
    EXPECT_FALSE(music().isPlaying());

    // The music kinds choose no clip: the current one plays again from the start.
    world.Seconds(0.1f);
    // The last effect of the loop is 0.1 into its 0.5, so a position of 0 after the next call
    // proves a restart.
    const int plays = sfx().playCount();
    controller->PlaySingleSFX(SoundType::MenuMusic);
    EXPECT_EQ(sfx().clip, controller->VirtualItemPurchase);
    EXPECT_EQ(sfx().playCount(), plays + 1);
    EXPECT_EQ(sfx().time(), 0.0f);
}

TEST_F(SoundControllerTest, ANewEffectCutsOffTheOneStillPlaying) {
    // This clip lasts 1 second and the button clip 0.2. The button is still heard after 0.1 but
    // over after 0.25, when the first effect would have had most of its length left.
    controller->PlaySingleSFX(SoundType::LevelComplete);
    world.Frames(2);
    controller->PlaySingleSFX(SoundType::ButtonPressed);
    EXPECT_EQ(sfx().clip, controller->ButtonPress);
    world.Seconds(0.1f);
    EXPECT_TRUE(sfx().isPlaying());
    world.Seconds(0.15f);
    EXPECT_FALSE(sfx().isPlaying());  // the button effect ran to its end; the first never resumes

    // A missing clip plays silence and silences the effect still playing.
    controller->PlaySingleSFX(SoundType::LevelFailed);
    // With its clip gone, the kind still takes over the source, which is why LevelFailed stops
    // instead of playing on.
    controller->LevelComplete = nullptr;
    controller->PlaySingleSFX(SoundType::LevelComplete);
    EXPECT_FALSE(sfx().isPlaying());
}

TEST_F(SoundControllerTest, MissingSourcesAreSkippedQuietly) {
    // Each call below must cope with a null source by itself; reaching the end with no error
    // logged is the whole check.
    controller->bgAudioSource = nullptr;
    controller->sfxAudioSource = nullptr;
    controller->PlayMusicLoop(SoundType::MenuMusic);
    controller->PauseMusicLoop();
    controller->UnpauseMusicLoop();
    controller->StopMusicLoop();
    controller->PlaySingleSFX(SoundType::ButtonPressed);
    EXPECT_TRUE(world.LogLines(LogLevel::Error).empty());
}

// Uses no fixture, since it needs two worlds one after the other.
TEST(SoundControllerSingletonTest, AFreshWorldStartsWithoutAController) {
    {
        // The inner scope destroys this world before the next one is created, and the instance
        // must go with it.
        test::HeadlessWorld world;
        world.LoadWith([](Scene& s) { AddController(s, "Sound"); });
        EXPECT_NE(GDK_SoundController::Instance(), nullptr);
    }
    test::HeadlessWorld world;
    EXPECT_EQ(GDK_SoundController::Instance(), nullptr);
    GDK_SoundController* c = nullptr;
    world.LoadWith([&](Scene& s) { c = AddController(s, "Sound"); });
    EXPECT_EQ(GDK_SoundController::Instance(), c);
}

}  // namespace
}  // namespace br
