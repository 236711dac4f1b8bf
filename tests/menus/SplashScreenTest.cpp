// The splash scene: start-up work, the splash sound, the three log lines around the wait, and the
// fade-and-load to the main menu.
#include <algorithm>
#include <vector>

#include "MenuFixture.h"
#include "menus/GDK_SplashScreen.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/packages/analytics/Analytics.h"
#include "platform/packages/fader/ScreenFader.h"
#include "session/GDK_Settings.h"
#include "session/GDK_SoundController.h"
#include "session/GameManager.h"

namespace br::test {
namespace {

class SplashTest : public MenuTest {
protected:
    Ref<GDK_SplashScreen> splash;
    Ref<GDK_SoundController> sound;

    void LoadSplash(float waitDuration, bool withSound) {
        InstallBuild({{0, [this, waitDuration, withSound](Scene& s) {
                           if (withSound) sound = AddTestSoundController(s);
                           auto* c = s.CreateObject("SplashController")->AddComponent<GDK_SplashScreen>();
                           c->waitDuration = waitDuration;
                           c->NextScene = Scenes::MainMenu;
                           splash = c;
                       }}});
        world.Load(0);
    }

    // Positions of the three lines among the captured info lines (-1 when missing).
    std::vector<long> LinePositions() const {
        std::vector<std::string> lines = world.LogLines(LogLevel::Info);
        std::vector<long> at;
        for (const char* text : {"changingscene1", "changingscene", "changed"}) {
            auto it = std::find(lines.begin(), lines.end(), text);
            at.push_back(it == lines.end() ? -1 : it - lines.begin());
        }
        return at;
    }
};

TEST_F(SplashTest, StartUpWorkRunsInTheFirstFrame) {
    Time::SetTimeScale(0.25f);
    LoadSplash(1.0f, true);
    EXPECT_FALSE(Analytics::Get().initialized());
    world.Frame();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(Analytics::Get().initialized());
    // The resource's fade duration, and the links built from the publisher accounts.
    EXPECT_FLOAT_EQ(splash->fadeDuration, 0.5f);
    EXPECT_EQ(GDK_Settings::Instance().GoogleRateusURL,
              "https://play.google.com/store/apps/details?id=com.kestrelfoldstudio.backroads");
    EXPECT_EQ(GDK_Settings::Instance().MoreGamesURL, GDK_Settings::kHarrowfenDeveloperURL);
    // The splash sound, once, on the effect source.
    AudioSource* sfx = sound->sfxAudioSource.get();
    ASSERT_NE(sfx, nullptr);
    EXPECT_EQ(sfx->playCount(), 1);
    EXPECT_EQ(sfx->clip, sound->GameSplash);
}

TEST_F(SplashTest, LogLinesComeInOrderWithTheWaitBetweenTheFirstTwo) {
    struct Case {
        float wait;
        int framesWithoutChange;  // frames (60 a second, the first included) that end with the wait running
    };
    for (Case c : {Case{0.0f, 0}, Case{1.0f, 60}, Case{2.5f, 150}}) {
        SCOPED_TRACE(c.wait);
        world.ClearLog();
        LoadSplash(c.wait, true);
        world.Frame();
        ASSERT_EQ(world.CountLog("changingscene1"), 1);
        for (int frame = 1; frame <= c.framesWithoutChange; ++frame) {
            EXPECT_EQ(world.CountLog("changingscene"), 0) << "after frame " << frame;
            world.Frame();
        }
        std::vector<long> at = LinePositions();
        ASSERT_GE(at[0], 0);
        ASSERT_GE(at[1], 0) << "the scene change did not follow the wait";
        ASSERT_GE(at[2], 0);
        EXPECT_LT(at[0], at[1]);
        // "changed" follows the request at once, long before the new scene is active.
        EXPECT_EQ(at[2], at[1] + 1);
        EXPECT_TRUE(ScreenFader::Get().busy());
        EXPECT_EQ(loadsOf(1), 0);
        ASSERT_TRUE(RunUntilScene(1, 3));
        EXPECT_EQ(activeName(), "MainMenu");
        EXPECT_EQ(world.CountLog("changingscene1"), 1) << "the routine runs once";
    }
}

TEST_F(SplashTest, WithoutASoundControllerTheSplashIsSilentAndGoesOn) {
    LoadSplash(0.5f, false);
    world.Frame();
    EXPECT_FALSE(GameManager::Instance().IsSFXControllerAvailable());
    EXPECT_EQ(world.CountLog("changingscene1"), 1);
    ASSERT_TRUE(RunUntilScene(1, 4));
    std::vector<long> at = LinePositions();
    EXPECT_TRUE(at[0] < at[1] && at[1] < at[2]);
}

TEST_F(SplashTest, ADisplayComponentDoesNothing) {
    InstallBuild({{0, [](Scene& s) { s.CreateObject("Logo")->AddComponent<GDK_SplashDisplay1>(); }}});
    world.Load(0);
    world.Frames(5);
    EXPECT_EQ(world.engine().scenes().activeIndex(), 0);
}

}  // namespace
}  // namespace br::test
