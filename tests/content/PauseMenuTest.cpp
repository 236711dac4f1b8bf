// A paused mission (time scale 0) still leaves for the main menu once the player confirms: the
// fade runs on unscaled time.
#include <gtest/gtest.h>

#include "content/BuildList.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/packages/dialogs/NativeDialogs.h"
#include "session/BuildScenes.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"
#include "support/HeadlessWorld.h"

namespace br {
namespace {
using namespace br::test;

TEST(PausedMission, ChoosingTheMainMenuStillChangesScene) {
    HeadlessWorld world;
    world.SetBuildList(content::BuildList());
    SaveData::Instance().currentLevel = 1;  // no tutorial panel in the way
    EXPECT_TRUE(SaveLoadManager::SaveGame());
    world.Load(BuildIndex(BuildScene::MissionGameplay));
    world.Seconds(1.0f);
    ASSERT_TRUE(world.Click("Canvas/PlayerCanvas/Pause"));
    world.Frame();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    ASSERT_TRUE(world.Click("Canvas/LevelPausePanel/MainMenu"));
    world.Frame();
    // Cancel keeps the paused level; the second time the player confirms.
    ASSERT_TRUE(NativeDialogs::Get().PressButton("Cancel"));
    world.Seconds(1.0f);
    EXPECT_EQ(Engine::Get().scenes().activeIndex(), BuildIndex(BuildScene::MissionGameplay));
    ASSERT_TRUE(world.Click("Canvas/LevelPausePanel/MainMenu"));
    world.Frame();
    ASSERT_TRUE(NativeDialogs::Get().PressButton("Main Menu"));
    EXPECT_TRUE(world.RunUntil(
        [] { return Engine::Get().scenes().activeIndex() == BuildIndex(BuildScene::MainMenu); }, 5.0f));
}

}  // namespace
}  // namespace br
