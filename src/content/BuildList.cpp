/*
 * Expands the BR_BUILD_SCENES list so that each scene's builder lands in the slot of its own
 * BuildScene member, then moves the filled table into MakeBuildList, which turns it into the scene
 * definitions.
 */
#include "content/BuildList.h"

#include "content/CutsceneScene.h"
#include "content/GarageScene.h"
#include "content/LevelSelectionScene.h"
#include "content/LoadingScene.h"
#include "content/MainMenuScene.h"
#include "content/MissionScene.h"
#include "content/SplashScene.h"
#include "session/BuildScenes.h"

namespace br::content {

std::vector<SceneDefinition> BuildList() {
    BuildSceneBuilders builders;
#define BR_BUILD_SCENE_BUILDER(member, name, builder) builders[BuildScene::member] = builder;
    BR_BUILD_SCENES(BR_BUILD_SCENE_BUILDER)
#undef BR_BUILD_SCENE_BUILDER
    return MakeBuildList(std::move(builders));
}

}  // namespace br::content
