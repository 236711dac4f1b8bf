#pragma once
// A small mission scene for the level manager's rules: a sound controller, the holder (created
// first, so it registers before the manager's creation step), the manager with its texts and
// panels, and levels made to measure by each test.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "missions/Getter.h"
#include "missions/Inventory.h"
#include "missions/LevelManager.h"
#include "platform/ui/Ui.h"
#include "support/HeadlessWorld.h"

namespace br::test {

struct LevelSetup {
    int checkpoints = 1;
    int pickables = 0;
    int totalTime = 300;
    std::vector<std::string> objectives;  // defaults to "Objective <i>"
};

inline LevelSetup Lv(int checkpoints = 1, int pickables = 0, int totalTime = 300,
                     std::vector<std::string> objectives = {}) {
    LevelSetup s;
    s.checkpoints = checkpoints;
    s.pickables = pickables;
    s.totalTime = totalTime;
    s.objectives = std::move(objectives);
    return s;
}

class MissionTest : public ::testing::Test {
protected:
    HeadlessWorld world{50.0f};  // one physics step per frame
    LevelManager* manager = nullptr;
    Getter* getter = nullptr;
    GameObject* player = nullptr;
    Inventory* inventory = nullptr;
    Text* objective = nullptr;
    Text* timer = nullptr;
    Text* reviveText = nullptr;
    GameObject* playerCanvas = nullptr;
    GameObject* pausePanel = nullptr;
    GameObject* passedPanel = nullptr;
    GameObject* failedPanel = nullptr;
    GameObject* revivePanel = nullptr;
    GameObject* tutorialPanel = nullptr;
    GameObject* sellPanel = nullptr;
    GameObject* minimap = nullptr;
    GameObject* passedSound = nullptr;
    GameObject* failedSound = nullptr;

    // Builds the scene with these levels; `savedLevel` is written into the save file first.
    void Build(const std::vector<LevelSetup>& levels, int savedLevel);
    LevelsData& Level() { return manager->Levels[static_cast<size_t>(manager->CurrentLevel)]; }
    GameObject* Checkpoint(int level, int i) {
        return checkpoints_[static_cast<size_t>(level)][static_cast<size_t>(i)];
    }
    GameObject* Pickable(int level, int i) {
        return pickables_[static_cast<size_t>(level)][static_cast<size_t>(i)];
    }
    bool FirstCheckpointOpen();
    // Steps exactly one physics step (one frame at 50 fps).
    void Step(int n = 1) { world.Frames(n); }

private:
    std::vector<std::vector<GameObject*>> checkpoints_, pickables_;
};

}  // namespace br::test
