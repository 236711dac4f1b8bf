/*
 * Saves first and returns early on failure, leaving the world's build list untouched; otherwise it
 * installs a list whose one supplied builder is the mission's and loads that scene by index.
 */
#include "MissionSceneLoad.h"

#include <utility>

#include "content/MissionScene.h"
#include "session/BuildScenes.h"
#include "session/SaveLoadManager.h"

namespace br::test {

::testing::AssertionResult LoadMissionScene(HeadlessWorld& world) {
    if (!SaveLoadManager::SaveGame()) return ::testing::AssertionFailure() << "the save file was not written";
    BuildSceneBuilders builders;
    builders[BuildScene::MissionGameplay] = content::BuildMissionScene;
    world.SetBuildList(MakeBuildList(std::move(builders)));
    world.Load(BuildIndex(BuildScene::MissionGameplay));
    return ::testing::AssertionSuccess();
}

}  // namespace br::test
