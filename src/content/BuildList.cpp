#include "content/BuildList.h"

#include "content/CutsceneScene.h"
#include "content/LevelSelectionScene.h"
#include "content/LoadingScene.h"
#include "content/MainMenuScene.h"
#include "content/MissionScene.h"
#include "content/SplashScene.h"
#include "session/BuildScenes.h"

namespace br::content {

std::vector<SceneDefinition> BuildList() {
    BuildSceneBuilders builders;
    builders.splash = BuildSplashScene;
    builders.mainMenu = BuildMainMenuScene;
    builders.missionLevelSelection = BuildLevelSelectionScene;
    builders.openingCutscene = BuildCutsceneScene;
    builders.loadingScreen = BuildLoadingScene;
    builders.missionGameplay = BuildMissionScene;
    return MakeBuildList(std::move(builders));
}

}  // namespace br::content
