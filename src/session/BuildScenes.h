#pragma once
// The build's six scenes in their fixed order. Mission code reaches them by build index, kit code
// by the name of a `Scenes` member, so the scenes that kit code loads by name carry those names:
//
//   index  scene                        name
//   0      splash (opened at start)     "SplashScreen"
//   1      main menu                    "MainMenu"
//   2      mission level selection      "LevelSelection"
//   3      opening cutscene             "OpeningCutscene"
//   4      loading screen               "LoadingScreen"
//   5      mission gameplay             "GamePlay"
//
// "PlayerSelection" names no scene of this build: a load by that name is refused and logged.
// The scenes' contents come from their builders, registered with MakeBuildList.
#include <functional>
#include <vector>

#include "platform/core/SceneCatalogue.h"

namespace br {

class Scene;

enum class BuildScene : int {
    Splash = 0,
    MainMenu = 1,
    MissionLevelSelection = 2,
    OpeningCutscene = 3,
    LoadingScreen = 4,
    MissionGameplay = 5,
};
inline constexpr int kBuildSceneCount = 6;

inline constexpr int BuildIndex(BuildScene s) {
    return static_cast<int>(s);
}
// The name of the scene at a build index; null outside 0..5.
const char* BuildSceneName(int buildIndex);

using SceneBuilder = std::function<void(Scene&)>;

struct BuildSceneBuilders {
    SceneBuilder splash;
    SceneBuilder mainMenu;
    SceneBuilder missionLevelSelection;
    SceneBuilder openingCutscene;
    SceneBuilder loadingScreen;
    SceneBuilder missionGameplay;
};

// The build list for SceneManager::SetBuildList, in build order. A scene without a builder loads
// empty, with a warning when it is loaded.
std::vector<SceneDefinition> MakeBuildList(BuildSceneBuilders builders);

}  // namespace br
