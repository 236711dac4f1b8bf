// The loading screen: the held-back background load of the gameplay scene, the bar paced for the
// eye, the single hand-over behind a fade, and the music request that the playing menu track wins.
#include <memory>
#include <vector>

#include "MenuFixture.h"
#include "menus/GDK_LoadingScreen.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneCatalogue.h"
#include "platform/packages/fader/LocalScreenFader.h"
#include "platform/ui/Ui.h"
#include "session/GDK_SoundController.h"
#include "session/GameManager.h"

namespace br::test {
namespace {

// Our fader, counting what it is asked for.
class CountingFader final : public ScreenFader {
public:
    // Install makes a new fader, so the counts start from zero again with it.
    int covers = 0, uncovers = 0, loads = 0;
    // Counted apart from covers: the work is done by inner_, a separate object, so a Cover it
    // might call on itself would not reach the override below.
    void FadeAndLoad(const std::string& sceneName, float d) override {
        ++loads;
        inner_.FadeAndLoad(sceneName, d);
    }
    void FadeAndLoad(int buildIndex, float d) override {
        ++loads;
        inner_.FadeAndLoad(buildIndex, d);
    }
    void Cover(float d) override {
        ++covers;
        inner_.Cover(d);
    }
    void Uncover(float d) override {
        ++uncovers;
        inner_.Uncover(d);
    }
    float coverAlpha() const override { return inner_.coverAlpha(); }
    bool busy() const override { return inner_.busy(); }
    // The fade's state lives in inner_, so the frame step has to be passed on along with the
    // requests.
    void OnFrameEnd(float dt) override { inner_.OnFrameEnd(dt); }

private:
    LocalScreenFader inner_;
};

// Tests fill this by position: {true, true, 0} means sound, bar and no delay, so the order of the
// fields matters.
struct LoadingOptions {
    bool withSound = true;
    bool withBar = true;
    float delay = 0.5f;
};

class LoadingScreenTest : public MenuTest {
protected:
    // The scene builder fills loading and bar, not Install, so they can be used once scene 4 has
    // been loaded.
    Ref<GDK_LoadingScreen> loading;
    Ref<Image> bar;
    // Not owned: Install hands the fader itself to ScreenFader and keeps this pointer for reading
    // the counts.
    CountingFader* fader = nullptr;

    void Install(LoadingOptions o = {}) {
        auto f = std::make_unique<CountingFader>();
        fader = f.get();
        ScreenFader::Install(std::move(f));
        // The builder runs later, at the load, so it takes a copy of the options; through this it
        // writes loading and bar back to the fixture.
        InstallBuild({{4, [this, o](Scene& s) {
                           if (o.withSound) AddTestSoundController(s);
                           auto* l = s.CreateObject("LoadingScreen")->AddComponent<GDK_LoadingScreen>();
                           l->DelayTime = o.delay;
                           if (o.withBar) {
                               GameObject* b = s.CreateObject("Bar");
                               b->AddComponent<RectTransform>();
                               bar = b->AddComponent<Image>();
                               bar->fillAmount = 0.5f;  // the set-up empties it
                               l->LoadingBar = bar;
                           }
                           loading = l;
                       }}});
    }
    // Null until the loading screen exists and has begun its background load, which lets a test
    // poll it for the moment the load starts.
    AsyncLoad* load() const { return loading ? loading->Async.get() : nullptr; }
    AudioSource* music() const {
        GDK_SoundController* s = GDK_SoundController::Instance();
        return s ? s->bgAudioSource.get() : nullptr;
    }
};

// With a load time of zero, what is measured is the screen's own pacing. The loop notes when four
// things first happen, in seconds since the scene was loaded, and the checks compare the gaps
// between them.
TEST_F(LoadingScreenTest, AnInstantLoadStillShowsTheScreenForThePacedTime) {
    world.engine().scenes().asyncLoadSeconds = 0;
    Install();
    world.Load(4);
    const double start = world.engine().time().time;
    // -1 stands for "not seen yet"; a moment that never comes keeps it and fails the checks after
    // the loop.
    double loadStarted = -1, passed80 = -1, handOver = -1, activated = -1;
    float lastFill = 0;
    for (int frame = 0; frame < 60 * 10 && activated < 0; ++frame) {
        world.Frame();
        const double t = world.engine().time().time - start;
        // Tested before the bar and loading are read, because both belong to scene 4, which is no
        // longer the active one here.
        if (world.engine().scenes().activeIndex() == 5) {
            activated = t;
            break;
        }
        // The builder set the bar to 0.5, so a zero here proves that the screen itself emptied it
        // within the first frame.
        if (frame == 0) {
            EXPECT_FLOAT_EQ(bar->fillAmount, 0.0f) << "the set-up empties the bar";
        }
        if (loadStarted < 0 && load()) loadStarted = t;
        ASSERT_GE(bar->fillAmount, lastFill) << "the bar never goes back";
        lastFill = bar->fillAmount;
        if (passed80 < 0 && lastFill >= 0.8f) passed80 = t;
        if (handOver < 0 && loading->LevelLoadComplete) handOver = t;
    }
    // The default delay of 0.5 s passes before the background load is even requested.
    EXPECT_NEAR(loadStarted, 0.5, 0.05);
    // Measured from the load's start, the bar needs about 2.2 s to reach 0.8 and the hand-over
    // follows about 0.5 s later, at 2.7 s.
    EXPECT_NEAR(passed80 - loadStarted, 2.2, 0.1);
    EXPECT_NEAR(handOver - loadStarted, 2.7, 0.15);
    EXPECT_NEAR(activated - handOver, 0.5 + 0.2, 0.05);
    // A floor of 3.75 s for the whole stay. The tolerances above would together let 0.45 + 2.55 +
    // 0.65 = 3.65 s through, so this check is the stricter one.
    EXPECT_GE(activated, 0.5 + 2.55 + 0.5 + 0.2);
    // One hand-over: one cover, one uncover, one activation of the gameplay scene.
    world.Seconds(3);
    EXPECT_EQ(fader->covers, 1);
    EXPECT_EQ(fader->uncovers, 1);
    EXPECT_EQ(fader->loads, 0) << "the loading screen's own load is not a fade-and-load";
    EXPECT_EQ(loadsOf(5), 1);
    EXPECT_EQ(world.engine().scenes().backgroundLoadCount(), 0u);
}

// The opposite case: the load takes far longer than the bar's own pace. Below 0.8 the bar may not
// pass the real progress, above that it may fill up and wait, and a full bar alone must not start
// the hand-over.
TEST_F(LoadingScreenTest, ASlowLoadKeepsTheBarBehindItAndHandsOverTheFrameAfterItIsReady) {
    world.engine().scenes().asyncLoadSeconds = 20;  // progress 0.9 after 20 s
    Install({true, true, 0});
    world.Load(4);
    float lastFill = 0;
    bool sawFullBarWhileLoading = false;
    // 1800 frames leave room beyond the 20 s load; the loop normally ends at the break below.
    for (int frame = 0; frame < 60 * 30; ++frame) {
        world.Frame();
        // The delay is 0, so the load has to exist after the very first frame.
        ASSERT_NE(load(), nullptr);
        const float progress = load()->progress();
        const float fill = bar->fillAmount;
        // The bar may grow by at most 1/60 in a frame, with 1e-4 for rounding, so it cannot catch
        // up with the progress in one leap.
        ASSERT_LE(fill - lastFill, 1.0f / 60.0f + 1e-4f) << "the bar jumped at frame " << frame;
        if (fill < 0.8f) {
            ASSERT_LE(fill, progress) << "frame " << frame;
        }
        lastFill = fill;
        if (progress >= 0.9f) {
            // It first reads 0.9 at the end of this frame: the hand-over starts in the next one.
            EXPECT_FALSE(loading->LevelLoadComplete);
            world.Frame();
            EXPECT_TRUE(loading->LevelLoadComplete);
            break;
        }
        EXPECT_FALSE(loading->LevelLoadComplete) << "frame " << frame;
        // Progress is still under 0.9 on this path, so a fill of 0.98 shows the bar ahead of the
        // load.
        if (fill >= 0.98f) sawFullBarWhileLoading = true;
    }
    EXPECT_TRUE(sawFullBarWhileLoading) << "the case needs a bar that is full before the load is ready";
    ASSERT_TRUE(RunUntilScene(5, 2));
    world.Seconds(2);
    EXPECT_EQ(fader->covers, 1);
    EXPECT_EQ(loadsOf(5), 1);
}

// Each case leaves the music in some state, enters the loading screen, may stop the track there,
// and then looks at what plays in scene 5. A menu track still playing is kept whatever scene is
// named; after a stop, the gameplay track starts if GamePlay is named, and otherwise it stays
// silent.
TEST_F(LoadingScreenTest, TheMenuTrackPlayingAtTheHandOverWinsOverTheGameplayTrack) {
    enum class Before { Silent, MenuPlaying, GameplayPaused };
    struct Case {
        const char* name;
        Before before;
        Scenes named;
        // The stop comes after the loading screen's first frame, when it has already started the
        // menu track.
        bool stopAfterSetUp;
        const char* trackInGameplay;  // null: silence
        bool fromTheStart;            // the track was (re)started by the loading screen
    };
    const Case cases[] = {
        {"silent, gameplay named", Before::Silent, Scenes::GamePlay, false, "MainMenuClip", true},
        {"menu playing", Before::MenuPlaying, Scenes::GamePlay, false, "MainMenuClip", false},
        {"gameplay track paused", Before::GameplayPaused, Scenes::GamePlay, false, "MainMenuClip", true},
        {"another scene named", Before::Silent, Scenes::MainMenu, false, "MainMenuClip", true},
        {"stopped before the hand-over, gameplay named", Before::Silent, Scenes::GamePlay, true,
         "GamePlayClip", true},
        {"stopped before the hand-over, another scene named", Before::Silent, Scenes::LevelSelection, true,
         nullptr, false},
    };
    world.engine().scenes().asyncLoadSeconds = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's controller survives loads: end it, so this case's own one registers.
        if (GDK_SoundController* previous = GDK_SoundController::Instance())
            world.engine().DestroyNow(&previous->gameObject());
        Install();
        // A scene before the loading screen that leaves the music as the case needs.
        world.LoadWith([](Scene& s) { AddTestSoundController(s); });
        // These pointers are used again after the next loads. That works because the controller
        // survives them, even though scene 4 builds a controller object of its own.
        GDK_SoundController* sound = GDK_SoundController::Instance();
        AudioSource* track = music();
        ASSERT_NE(track, nullptr);
        if (c.before == Before::MenuPlaying) sound->PlayMusicLoop(SoundType::MenuMusic);
        // One second of play before the pause leaves a track that could be resumed; the case
        // expects the menu track to start instead.
        if (c.before == Before::GameplayPaused) {
            sound->PlayMusicLoop(SoundType::GamePlayMusic);
            world.Seconds(1);
            sound->PauseMusicLoop();
        }
        world.Seconds(1);
        // Compared at the end to tell a start from a track that simply went on: with the menu
        // already playing the count must not rise.
        const int playsBefore = track->playCount();
        GameManager::Instance().NextSceneToLoad = c.named;
        world.Load(4);
        world.Frame();
        // Holds for all six cases, before any stop: one frame into the loading screen the menu
        // track is playing.
        EXPECT_TRUE(track->isPlaying());
        EXPECT_EQ(track->clip, sound->MainMenuClip);
        if (c.stopAfterSetUp) track->Stop();
        ASSERT_TRUE(RunUntilScene(5, 6));
        if (!c.trackInGameplay) {
            EXPECT_FALSE(track->isPlaying());
            continue;
        }
        EXPECT_TRUE(track->isPlaying());
        ASSERT_NE(track->clip, nullptr);
        EXPECT_EQ(track->clip->name, c.trackInGameplay);
        EXPECT_EQ(track->playCount() > playsBefore, c.fromTheStart);
    }
}

// The sound controller and the bar are both optional: without them the load and the single cover
// must still go through.
TEST_F(LoadingScreenTest, HandsOverWithoutASoundControllerOrABar) {
    world.engine().scenes().asyncLoadSeconds = 0;
    Install({false, false, 0.2f});
    world.Load(4);
    EXPECT_TRUE(RunUntilScene(5, 5));
    EXPECT_EQ(fader->covers, 1);
}

TEST_F(LoadingScreenTest, ABuildWithoutTheGameplaySceneIsReportedAndNothingBreaks) {
    Install({true, true, 0});
    std::vector<SceneDefinition> list = world.engine().scenes().buildList();
    // Keeps indexes 0 to 4, which drops the gameplay scene at index 5 but leaves the loading
    // screen's own builder in place.
    list.resize(5);
    world.SetBuildList(std::move(list));
    world.Load(4);
    world.Seconds(3);
    EXPECT_TRUE(
        world.LogContains("GDK_LoadingScreen: the gameplay scene (build index 5) is not in the build"));
    EXPECT_EQ(world.engine().scenes().activeIndex(), 4);
    // No cover may start, since no scene would follow to uncover the screen again.
    EXPECT_EQ(fader->covers, 0);
}

}  // namespace
}  // namespace br::test
