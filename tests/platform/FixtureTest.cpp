// The headless world fixture itself: fresh state per test, game seconds, the captured log.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Time.h"
#include "platform/io/Application.h"
#include "support/HeadlessWorld.h"

using namespace br;

namespace {
struct Counter {
    int value = 0;
};
}  // namespace

TEST(HeadlessWorld, EveryWorldStartsFromFreshStateAndAnEmptyDataFolder) {
    std::filesystem::path first;
    {
        test::HeadlessWorld world;
        // Copied out because the path is still needed after this world is destroyed at the end of
        // the block.
        first = world.dataDir();
        EXPECT_TRUE(std::filesystem::is_empty(first));
        EXPECT_EQ(Application::persistentDataPath(), first.string());
        PerEngine<Counter>().value = 5;
        Application::SetDeviceModel("changed");
        Time::SetTimeScale(0);
        Log::Error("from the first world");
        // The temporary stream closes at the end of this statement, before the world goes, and
        // leaves the folder non-empty when it has to be removed.
        std::ofstream(first / "leftover") << "x";
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    test::HeadlessWorld world;
    EXPECT_EQ(PerEngine<Counter>().value, 0);  // state kept in the engine went with it
    EXPECT_NE(world.dataDir(), first);
    EXPECT_NE(Application::deviceModel(), "changed");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(world.LogContains("from the first world"));
}

TEST(HeadlessWorld, GameSecondsFollowTheTimeScaleAndGiveUpOnAFrozenClock) {
    test::HeadlessWorld world(50);
    world.LoadWith([](Scene&) {});
    Time::SetTimeScale(0.5f);
    // At 50 frames a second and half speed each frame adds 0.01 game seconds, so one game second
    // takes 100 frames.
    EXPECT_TRUE(world.GameSeconds(1));
    EXPECT_EQ(world.engine().time().frameCount, 100);
    Time::SetTimeScale(0);
    // With the scale at zero game time stands still, so the frame limit ends the wait: 500 more
    // frames on top of 100 give 600.
    EXPECT_FALSE(world.GameSeconds(1, 500));
    EXPECT_EQ(world.engine().time().frameCount, 600);
}

TEST(HeadlessWorld, CapturesTheLogByLevel) {
    test::HeadlessWorld world;
    Log::Info("<color=Green>Saved</color>");
    Log::Warning("careful");
    Log::Error("broken");
    // The same text again, to show that duplicates are kept as separate entries.
    Log::Error("broken");
    EXPECT_EQ(world.CountLog("<color=Green>Saved</color>"), 1);  // colour tags stay in the text
    EXPECT_EQ(world.CountLog(LogLevel::Error, "broken"), 2);
    EXPECT_EQ(world.CountLog(LogLevel::Warning, "broken"), 0);
    EXPECT_EQ(world.LogLines(LogLevel::Warning), (std::vector<std::string>{"careful"}));
    world.ClearLog();
    EXPECT_TRUE(world.log().empty());
}
