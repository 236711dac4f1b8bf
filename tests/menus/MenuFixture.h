#pragma once
// A fresh process state for the menu-flow tests: a headless world with every session singleton
// reset, a build list of six placeholder scenes whose builders the tests fill in, and helpers for a
// sound controller with silent clips, a data folder kept across two launches, and the save file.
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/core/Ref.h"
#include "session/BuildScenes.h"
#include "support/HeadlessWorld.h"

namespace br {
class GDK_SoundController;
}

namespace br::test {

// The sound controller object of a scene, with silent clips named after their role.
GDK_SoundController* AddTestSoundController(Scene& scene);

// Builders for some build indexes; every other index loads an empty scene.
using SceneBuilders = std::vector<std::pair<int, SceneBuilder>>;
// The six scenes of the build with these builders.
std::vector<SceneDefinition> TestBuild(SceneBuilders builders);

class MenuTest : public ::testing::Test {
protected:
    HeadlessWorld world;

    MenuTest();
    // Installs the six scenes of the build: the given builders, and for every other index an
    // empty scene. Each load of an index is counted.
    void InstallBuild(SceneBuilders builders = {});
    int loadsOf(int buildIndex) const { return loads_[static_cast<size_t>(buildIndex)]; }
    std::string activeName();
    // Steps frames until the scene at `buildIndex` is active (at most `maxSeconds`).
    bool RunUntilScene(int buildIndex, float maxSeconds = 10);

    std::string savePath() const;
    std::optional<std::string> ReadSaveFile() const;

private:
    std::array<int, kBuildSceneCount> loads_{};
};

// A data folder that outlives one HeadlessWorld, so that a second launch finds the first one's
// files. Use() points the running world at it.
class KeptDataFolder {
public:
    KeptDataFolder();
    ~KeptDataFolder();
    KeptDataFolder(const KeptDataFolder&) = delete;
    KeptDataFolder& operator=(const KeptDataFolder&) = delete;
    void Use() const;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace br::test
