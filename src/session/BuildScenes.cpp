/*
 * Turns the scene table into an array of names and into a list that pairs each name with its
 * builder. Both follow the table's row order, so a position in either is the build index.
 */
#include "session/BuildScenes.h"

#include <string>

#include "platform/core/Log.h"

namespace br {
namespace {
constexpr const char* kNames[kBuildSceneCount] = {
#define BR_BUILD_SCENE_NAME(member, name, builder) name,
    BR_BUILD_SCENES(BR_BUILD_SCENE_NAME)
#undef BR_BUILD_SCENE_NAME
};

// Mission code loads these by index: a new scene goes after them, never between.
static_assert(BuildIndex(BuildScene::Splash) == 0 && BuildIndex(BuildScene::MainMenu) == 1 &&
              BuildIndex(BuildScene::MissionLevelSelection) == 2 &&
              BuildIndex(BuildScene::OpeningCutscene) == 3 && BuildIndex(BuildScene::LoadingScreen) == 4 &&
              BuildIndex(BuildScene::MissionGameplay) == 5);
}  // namespace

const char* BuildSceneName(int buildIndex) {
    // With seven rows, 6 is the last valid index; -1 and 7 give null.
    return buildIndex >= 0 && buildIndex < kBuildSceneCount ? kNames[buildIndex] : nullptr;
}

std::vector<SceneDefinition> MakeBuildList(BuildSceneBuilders builders) {
    std::vector<SceneDefinition> list;
    list.reserve(kBuildSceneCount);
    for (int i = 0; i < kBuildSceneCount; ++i) {
        // Builders arrive by value, so moving each one out empties only this function's copy.
        SceneBuilder build = std::move(builders.at_[static_cast<size_t>(i)]);
        // Calling an empty std::function throws, so a scene without a builder gets one that only
        // logs.
        if (!build) {
            std::string name = kNames[i];
            build = [name](Scene&) {
                Log::Warning("Scene '" + name + "' has no builder registered; it loads empty");
            };
        }
        // Pushed for every index, builder or not: skipping one would shift all later scenes to a
        // wrong build index.
        list.push_back({kNames[i], std::move(build)});
    }
    return list;
}

}  // namespace br
