// The garage and the store played from input scripts the way a person plays them, from the splash:
// the main menu's buttons, the garage's steps through the roster, the dialogs' buttons, keys and
// the mouse in the world. Each play checks what the player would: the coins left in the save file
// on disk, the vehicle chosen and driven, the seconds the store's extra time adds to the timer.
// BACKROADS_PLAY_TRACE=1 prints the scene, the screens up and the player's whereabouts twice a
// second (for writing scripts).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/BuildList.h"
#include "content/GarageScene.h"
#include "content/MissionLayout.h"
#include "content/StoreShelf.h"
#include "content/VehicleRoster.h"
#include "missions/Getter.h"
#include "missions/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/io/Application.h"
#include "platform/physics/vehicles/VehicleController.h"
#include "platform/ui/Ui.h"
#include "session/Belongings.h"
#include "session/BuildScenes.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"
#include "support/HeadlessWorld.h"
#include "support/SaveFileOnDisk.h"
#include "support/ScriptBeside.h"

namespace br {
namespace {

using namespace br::test;
namespace mpath = content::mission::path;

struct Play {
    const char* name;
    const char* script;
    std::int32_t coins;      // in the save file before the first start
    std::int32_t coinsLeft;  // in the save file on disk at the end
    // The garage: every vehicle the player stepped to, and the one chosen (1-based, 0: none).
    std::set<std::string> vehiclesSeen;
    int chosenVehicle;
    // What the player meets in the mission: its end, and the seconds the store added to the timer
    // while it was open (0: the store was not opened in the mission).
    bool passes;
    float storeAddsSeconds;
};

bool Shown(const std::string& p) {
    GameObject* g = Engine::Get().FindByPath(p);
    return g && g->activeInHierarchy();
}

std::string TextAt(const std::string& p) {
    GameObject* g = Engine::Get().FindByPath(p);
    Text* t = g ? Ui::FirstText(*g) : nullptr;
    return t ? t->text : "";
}

LevelManager* Mission() {
    GameObject* g = Engine::Get().FindByPath(mpath::kLevelManager);
    return g ? g->GetComponent<LevelManager>() : nullptr;
}

void Trace(double at) {
    std::printf("%6.1f s  %-22s", at, Engine::Get().scenes().activeName().c_str());
    for (const char* screen : {"Canvas/Consent", "Canvas/MainMenu", "Canvas/Garage", "Canvas/Missions",
                               "Canvas/Skip", mpath::kTutorialPanel, mpath::kPausePanel, mpath::kPassedPanel,
                               mpath::kFailedPanel, content::store::kPanel, "NativeAlert"})
        if (Shown(screen)) std::printf(" [%s]", screen);
    if (Shown("Canvas/Garage")) std::printf("  on show '%s'", TextAt("Canvas/Garage/Side/Name").c_str());
    if (LevelManager* m = Mission()) {
        for (const char* name : {mpath::kPlayer, mpath::kCar})
            if (GameObject* g = Engine::Get().FindByPath(name); g && g->activeInHierarchy()) {
                const Transform& t = g->transform();
                std::printf("  %s (%.1f %.1f) yaw %.0f", name, t.position().x, t.position().z,
                            t.eulerAngles().y);
            }
        const Getter* g = Getter::instance();
        std::printf("  %s  %.1f s left  '%s'", g && g->inCar ? "in car" : "on foot", m->time,
                    m->Objectivetxt ? m->Objectivetxt->text.c_str() : "");
    }
    std::printf("\n");
}

class ScriptedShopping : public ::testing::TestWithParam<Play> {
protected:
    // A save file holding `coins`, written by the game's own code before the first start.
    static void SaveCoins(std::int32_t coins) {
        GameManager::Instance().InitializeGame();
        SaveData::Instance().UserCoins = coins;
        ASSERT_TRUE(SaveLoadManager::SaveGame());
    }
};

TEST_P(ScriptedShopping, BuysFromTheMainMenuAndPlaysOn) {
    const Play& p = GetParam();
    HeadlessWorld world{50};  // one physics step a frame: a tapped key is seen by exactly one
    SaveCoins(p.coins);
    world.Relaunch();
    const ScriptedInput script = PlayScriptBeside(world, __FILE__, p.script);
    ASSERT_TRUE(script.player);
    world.SetBuildList(content::BuildList());
    world.Load(0);

    const bool trace = std::getenv("BACKROADS_PLAY_TRACE") != nullptr;
    std::set<std::string> seen;
    std::optional<VehicleSettings> driven;
    std::optional<float> timerAtOpen, timerAtClose, timerAtEnd;
    bool frozenWhileOpen = true, passed = false, failed = false;
    const int frames = static_cast<int>((script.endTime + 1) * 50);
    for (int f = 0; f < frames && !script.player->finished(); ++f) {
        world.Frame();
        if (trace && f % 25 == 0) Trace(f / 50.0);
        if (Shown("Canvas/Garage")) seen.insert(TextAt("Canvas/Garage/Side/Name"));
        LevelManager* m = Mission();
        if (!m) continue;
        if (!driven && Getter::instance() && Getter::instance()->inCar)
            if (GameObject* car = Engine::Get().FindByPath(mpath::kCar))
                if (auto* c = car->GetComponent<VehicleController>()) driven = c->settings();
        if (Shown(content::store::kPanel)) {
            if (!timerAtOpen) timerAtOpen = m->time;
            timerAtClose = m->time;
            frozenWhileOpen = frozenWhileOpen && Time::timeScale() == 0;
        }
        timerAtEnd = m->time;
        passed = passed || m->LevelPassed;
        failed = failed || m->LevelFailed;
    }
    EXPECT_EQ(script.player->missedClicks(), 0);
    seen.erase("");
    EXPECT_EQ(seen, p.vehiclesSeen);
    if (p.chosenVehicle > 0) {
        EXPECT_EQ(GameManager::Instance().CurrentPlayer, p.chosenVehicle);
        EXPECT_EQ(Belongings::Instance().record().chosenVehicle, p.chosenVehicle);
        ASSERT_TRUE(driven) << "never got into the car";
        EXPECT_EQ(*driven, content::VehicleRoster()[static_cast<size_t>(p.chosenVehicle - 1)].settings);
    }
    EXPECT_EQ(passed, p.passes);
    if (passed && timerAtEnd)
        std::printf("%s: passed with %s left\n", p.name, LevelManager::FormatTimer(*timerAtEnd).c_str());
    EXPECT_FALSE(failed);
    if (p.storeAddsSeconds > 0) {
        ASSERT_TRUE(timerAtOpen) << "the store never opened in the mission";
        EXPECT_TRUE(frozenWhileOpen);
        EXPECT_NEAR(*timerAtClose - *timerAtOpen, p.storeAddsSeconds, 0.05f);
        EXPECT_LT(*timerAtEnd, *timerAtClose - 1) << "the timer runs again once play resumes";
        std::printf("%s: the timer went from %s to %s in the store\n", p.name,
                    LevelManager::FormatTimer(*timerAtOpen).c_str(),
                    LevelManager::FormatTimer(*timerAtClose).c_str());
    }

    const auto onDisk = SaveFileOnDisk::Read(world.dataDir(), IntegrityKeyFromResources(Resources::root()));
    ASSERT_TRUE(onDisk);
    EXPECT_TRUE(onDisk->hashVerifies);
    EXPECT_EQ(onDisk->coins, p.coinsLeft);
}

const std::set<std::string> kRoster{"Hatchback", "Pickup", "Van", "Roadster", "Rally"};

INSTANTIATE_TEST_SUITE_P(
    Shopping, ScriptedShopping,
    ::testing::Values(Play{"GarageRoadster", "garage_roadster.txt", 350, 50, kRoster, 4, true, 0},
                      Play{"StoreExtraTime", "store_extra_time.txt", 100, 60, {}, 0, false, 30}),
    [](const ::testing::TestParamInfo<Play>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace br
