#pragma once
// The scenes of the build, written once in BR_BUILD_SCENES: a row's position is its build index,
// and the scene enum, the names and the builder order all come from that table. Mission code
// reaches scenes by build index (BuildIndex(BuildScene::X)), kit code by the name of a `Scenes`
// member, so the scenes that kit code loads by name carry those names. A `Scenes` name without a
// row is refused and logged when loaded.
//
// Adding a scene: append a row (indexes 0 to 5 are fixed, loads by index rely on them) and write
// its builder in content. The builder column names a content function; only content expands it.
#include <array>
#include <functional>
#include <vector>

#include "platform/core/SceneCatalogue.h"

// X(member of BuildScene, scene name, builder function in br::content)
#define BR_BUILD_SCENES(X)                                               \
    X(Splash, "SplashScreen", BuildSplashScene)                          \
    X(MainMenu, "MainMenu", BuildMainMenuScene)                          \
    X(MissionLevelSelection, "LevelSelection", BuildLevelSelectionScene) \
    X(OpeningCutscene, "OpeningCutscene", BuildCutsceneScene)            \
    X(LoadingScreen, "LoadingScreen", BuildLoadingScene)                 \
    X(MissionGameplay, "GamePlay", BuildMissionScene)                    \
    X(Garage, "PlayerSelection", BuildGarageScene)

namespace br {

class Scene;

enum class BuildScene : int {
#define BR_BUILD_SCENE_MEMBER(member, name, builder) member,
    BR_BUILD_SCENES(BR_BUILD_SCENE_MEMBER)
#undef BR_BUILD_SCENE_MEMBER
};

#define BR_BUILD_SCENE_ONE(member, name, builder) +1
inline constexpr int kBuildSceneCount = 0 BR_BUILD_SCENES(BR_BUILD_SCENE_ONE);
#undef BR_BUILD_SCENE_ONE

inline constexpr int BuildIndex(BuildScene s) {
    return static_cast<int>(s);
}
// The name of the scene at a build index; null outside the build.
const char* BuildSceneName(int buildIndex);
inline const char* BuildSceneName(BuildScene s) {
    return BuildSceneName(BuildIndex(s));
}

using SceneBuilder = std::function<void(Scene&)>;

// One builder per scene of the build, set by scene.
class BuildSceneBuilders {
public:
    SceneBuilder& operator[](BuildScene s) { return at_[static_cast<size_t>(BuildIndex(s))]; }

private:
    friend std::vector<SceneDefinition> MakeBuildList(BuildSceneBuilders builders);
    std::array<SceneBuilder, kBuildSceneCount> at_;
};

// The build list for SceneManager::SetBuildList, in build order. A scene without a builder loads
// empty, with a warning when it is loaded.
std::vector<SceneDefinition> MakeBuildList(BuildSceneBuilders builders);

}  // namespace br
