#include "session/BuildScenes.h"

#include <string>

#include "platform/core/Log.h"

namespace br {
namespace {
constexpr const char* kNames[kBuildSceneCount] = {"SplashScreen",    "MainMenu",      "LevelSelection",
                                                  "OpeningCutscene", "LoadingScreen", "GamePlay"};
}  // namespace

const char* BuildSceneName(int buildIndex) {
    return buildIndex >= 0 && buildIndex < kBuildSceneCount ? kNames[buildIndex] : nullptr;
}

std::vector<SceneDefinition> MakeBuildList(BuildSceneBuilders builders) {
    SceneBuilder inOrder[kBuildSceneCount] = {std::move(builders.splash),
                                              std::move(builders.mainMenu),
                                              std::move(builders.missionLevelSelection),
                                              std::move(builders.openingCutscene),
                                              std::move(builders.loadingScreen),
                                              std::move(builders.missionGameplay)};
    std::vector<SceneDefinition> list;
    list.reserve(kBuildSceneCount);
    for (int i = 0; i < kBuildSceneCount; ++i) {
        SceneBuilder build = std::move(inOrder[i]);
        if (!build) {
            std::string name = kNames[i];
            build = [name](Scene&) {
                Log::Warning("Scene '" + name + "' has no builder registered; it loads empty");
            };
        }
        list.push_back({kNames[i], std::move(build)});
    }
    return list;
}

}  // namespace br
