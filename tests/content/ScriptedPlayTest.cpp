// Missions played from input scripts written the way a person plays them: keys to walk and drive,
// the mouse to look, clicks on the screens' buttons. Each play passes its mission and reports the
// time left. BACKROADS_PLAY_TRACE=1 prints where the player is every second (for writing scripts).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "MissionSceneLoad.h"
#include "content/MissionLayout.h"
#include "missions/Getter.h"
#include "missions/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/Ui.h"
#include "session/SaveData.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptBeside.h"

namespace br {
namespace {

using namespace br::test;
namespace path = content::mission::path;

struct Play {
    int mission;
    const char* script;
};

class ScriptedPlay : public ::testing::TestWithParam<Play> {};

// Where the player and the vehicles are (the player's body is inside a vehicle while driving).
void Trace(int frames, const LevelManager& manager) {
    auto at = [](const char* name) -> const Transform* {
        const GameObject* g = Engine::Get().FindByPath(name);
        return g ? &g->transform() : nullptr;
    };
    const Getter* g = Getter::instance();
    std::printf("%5.1f s", frames / 50.0);
    for (const char* name : {path::kPlayer, path::kCar, path::kTruck})
        if (const Transform* t = at(name))
            std::printf("  %s (%.1f %.1f %.1f) yaw %.0f", name, t->position().x, t->position().y,
                        t->position().z, t->eulerAngles().y);
    const auto& level = manager.Levels[static_cast<size_t>(manager.CurrentLevel)];
    std::printf("  %zu to collect", level.Pickables.size());
    std::printf("  %s%s  %.1f s left  '%s'\n",
                g && g->inCar ? (g->inTruck ? "in truck" : "in car") : "on foot",
                g && (g->nearCar || g->nearTruck) ? " (near)" : "", manager.time,
                manager.Objectivetxt ? manager.Objectivetxt->text.c_str() : "");
}

TEST_P(ScriptedPlay, PassesTheMissionInTime) {
    const Play& p = GetParam();
    HeadlessWorld world{50};  // one physics step a frame: a tapped key is seen by exactly one
    const ScriptedInput script = PlayScriptBeside(world, __FILE__, p.script);
    ASSERT_TRUE(script.player);

    SaveData::Instance().currentLevel = p.mission;
    ASSERT_TRUE(LoadMissionScene(world));

    LevelManager* manager = Engine::Get().FindByPath(path::kLevelManager)->GetComponent<LevelManager>();
    const bool trace = std::getenv("BACKROADS_PLAY_TRACE") != nullptr;
    int frames = 0;
    while (!manager->LevelPassed && !manager->LevelFailed &&
           frames < static_cast<int>((script.endTime + 1) * 50)) {
        world.Frame();
        ++frames;
        if (trace && frames % 25 == 0) Trace(frames, *manager);
    }
    EXPECT_EQ(script.player->missedClicks(), 0);
    ASSERT_TRUE(manager->LevelPassed)
        << "objective '" << (manager->Objectivetxt ? manager->Objectivetxt->text : "") << "' at "
        << frames / 50.0 << " s";
    EXPECT_FALSE(manager->LevelFailed);
    std::printf("mission %d (%s): passed with %s left\n", p.mission, p.script,
                LevelManager::FormatTimer(manager->time).c_str());
    RecordProperty("time_left", LevelManager::FormatTimer(manager->time));
}

INSTANTIATE_TEST_SUITE_P(Missions, ScriptedPlay,
                         ::testing::Values(Play{0, "mission0.txt"}, Play{1, "mission1.txt"},
                                           Play{2, "mission2.txt"}),
                         [](const auto& testCase) {
                             return "Mission" + std::to_string(testCase.param.mission);
                         });

}  // namespace
}  // namespace br
