// The mission scene played by the play driver through the input model, level by level: each level
// is passed within its time limit and the save file then unlocks the next; a revive by rewarded
// video lets a level that ran out of time still be passed; a declined revive fails it; and a save
// file naming a level the scene does not have plays level 0 and keeps its other progress.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "MissionSceneLoad.h"
#include "app/driver/PlayDriver.h"
#include "content/MissionLayout.h"
#include "content/MissionScene.h"
#include "content/MissionWildlife.h"
#include "missions/FieldOfView.h"
#include "missions/Getter.h"
#include "missions/Inventory.h"
#include "missions/LevelManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/packages/ads/LocalAdvertising.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Ui.h"
#include "session/BuildScenes.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"
#include "support/HeadlessWorld.h"

namespace br {
namespace {

using namespace br::test;
using namespace br::content::mission;
using playdriver::PlayOutcome;

GameObject* Find(const char* p) {
    return Engine::Get().FindByPath(p);
}
bool Shown(const char* p) {
    GameObject* g = Find(p);
    return g && g->activeInHierarchy();
}

// The live save record as the save file on disk holds it.
SaveData Reloaded() {
    SaveData::ClearInstance();
    SaveLoadManager::LoadGame();
    return SaveData::Instance();
}

class MissionPlay : public ::testing::Test {
protected:
    HeadlessWorld world{60};
    std::shared_ptr<playdriver::PlayDriver> driver;

    // Writes a save file that chooses `level` (with the levels up to it unlocked) and loads the
    // mission scene.
    void StartLevel(int level, bool wildlife = false) {
        SaveData& save = SaveData::Instance();
        save.currentLevel = level;
        for (int i = 0; i <= level && i < static_cast<int>(save.Levels.size()); ++i)
            save.Levels[static_cast<size_t>(i)] = true;
        ASSERT_TRUE(SaveLoadManager::SaveGame());
        LoadMission(wildlife);
    }
    void LoadMission(bool wildlife = false) {
        BuildSceneBuilders builders;
        builders[BuildScene::MissionGameplay] = content::BuildMissionScene;
        if (wildlife)
            builders[BuildScene::MissionGameplay] = [](Scene& scene) {
                content::BuildMissionScene(scene);
                if (!scene.FindByPath("Levels/Level3/Watcher"))
                    content::AddWildlife(scene, content::FindWildlifeAnchors(scene));
            };
        world.SetBuildList(MakeBuildList(std::move(builders)));
        world.Load(BuildIndex(BuildScene::MissionGameplay));
    }
    void Drive(playdriver::PlayDriverSettings settings = {}) {
        driver = playdriver::AttachPlayDriver(world.engine(), settings);
    }
    // Steps frames until the driver has passed or failed, or `gameSeconds` of play went by.
    bool PlayUntilDone(double gameSeconds) {
        const double until = Time::time() + gameSeconds;
        while (Time::time() < until) {
            world.Frame();
            if (driver->outcome() == PlayOutcome::Passed || driver->outcome() == PlayOutcome::Failed)
                return true;
        }
        return false;
    }
    LevelManager& manager() { return *Find(path::kLevelManager)->GetComponent<LevelManager>(); }
    std::string Where() {
        return "driver was at '" + driver->task() + "', objective '" + manager().Objectivetxt->text + "'";
    }
    bool Clicked(const char* p) const {
        for (const std::string& c : driver->clicks())
            if (c == p) return true;
        return false;
    }
};

// --- each level --------------------------------------------------------------------------------

struct LevelCase {
    int level;
    const char* name;
    friend void PrintTo(const LevelCase& c, std::ostream* os) {
        *os << "level " << c.level << " (" << c.name << ")";
    }
};

class MissionLevelPlay : public MissionPlay, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(MissionLevelPlay, DriverPassesItInTimeAndTheSaveFileUnlocksTheNext) {
    const int level = GetParam().level;
    StartLevel(level);
    Drive();
    const int limit = manager().Levels[static_cast<size_t>(level)].TotalTime;
    bool revive = false;
    bool sawClosedCounter = false;  // level 2: the counter waited for the sale
    const double until = Time::time() + limit + 10;
    while (Time::time() < until && driver->outcome() != PlayOutcome::Passed &&
           driver->outcome() != PlayOutcome::Failed) {
        world.Frame();
        revive = revive || Shown(path::kRevivePanel);
        if (level == 2 && manager().Objectivetxt->text == "Sell the crates at the shop, north" &&
            !Clicked(path::kSell) &&
            !Find("Levels/Level2/Checkpoint1")->GetComponent<BoxCollider>()->enabled())
            sawClosedCounter = true;
    }
    ASSERT_EQ(driver->outcome(), PlayOutcome::Passed) << Where();
    LevelManager& m = manager();
    EXPECT_TRUE(m.LevelPassed);
    EXPECT_FALSE(revive) << "the time ran out";
    // With margin: at least a quarter of the time is left.
    EXPECT_GT(m.time, 0.25f * static_cast<float>(limit));
    EXPECT_TRUE(Shown(path::kPassedPanel));
    EXPECT_TRUE(Find(path::kLevelPassedSound)->activeSelf());

    switch (level) {
        case 0:
            // The tutorial was read, the car driven, and the plaza reached on foot.
            EXPECT_EQ(driver->clicks().front(), path::kTutorialContinue);
            EXPECT_TRUE(Clicked(path::kFootE));
            EXPECT_TRUE(Clicked(path::kVehicleE));
            EXPECT_FALSE(Getter::instance()->inCar);
            break;
        case 1:
            // Delivered by the truck, which the player still drives.
            EXPECT_TRUE(Getter::instance()->inTruck);
            break;
        case 2:
            EXPECT_EQ(m.Inventory->items.size(), 3u);
            EXPECT_TRUE(Clicked(path::kSell));
            EXPECT_TRUE(sawClosedCounter) << "the counter opened before the sale";
            EXPECT_FALSE(Shown(path::kSellPanel));
            break;
        case 4:
            // Half of the pumpkins opened the barn door.
            EXPECT_TRUE(m.collectdHalf);
            EXPECT_EQ(m.Inventory->items.size(), 5u);
            break;
        default:
            break;
    }

    const SaveData saved = Reloaded();
    ASSERT_EQ(saved.Levels.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(saved.Levels[static_cast<size_t>(i)], i <= level + 1)
            << "level " << i << " in the save file";
    EXPECT_EQ(saved.currentLevel, level);
}

INSTANTIATE_TEST_SUITE_P(Levels, MissionLevelPlay,
                         ::testing::Values(LevelCase{0, "DrivingLessons"}, LevelCase{1, "Delivery"},
                                           LevelCase{2, "ShopRun"}, LevelCase{3, "BackAlleys"},
                                           LevelCase{4, "Harvest"}),
                         [](const ::testing::TestParamInfo<LevelCase>& p) {
                             return std::string(p.param.name);
                         });

// The watcher of the back alleys: the driver keeps out of his sight and passes the level.
TEST_F(MissionPlay, TheDriverKeepsOutOfTheWatchersSight) {
    StartLevel(3, true);
    auto* watcher = world.engine().FindObjectOfType<FieldOfView>();
    ASSERT_NE(watcher, nullptr);
    Drive();
    ASSERT_TRUE(PlayUntilDone(150)) << Where();
    EXPECT_EQ(driver->outcome(), PlayOutcome::Passed) << Where();
    EXPECT_FALSE(watcher->PlayerFound);
}

// Two plays of a level, each in a fresh runtime, are the same play.
struct PlayRecord {
    std::vector<std::string> clicks;
    Vector3 truck;
    float timeLeft = 0;
};

PlayRecord PlayLevelOne() {
    HeadlessWorld world{60};
    SaveData::Instance().currentLevel = 1;
    const ::testing::AssertionResult loaded = LoadMissionScene(world);
    EXPECT_TRUE(loaded);
    if (!loaded) return {};
    auto driver = playdriver::AttachPlayDriver(world.engine());
    EXPECT_TRUE(world.RunUntil([&] { return driver->outcome() == PlayOutcome::Passed; }, 120));
    return {driver->clicks(), Find(path::kTruck)->transform().position(),
            Find(path::kLevelManager)->GetComponent<LevelManager>()->time};
}

TEST(MissionPlayRepeat, ThePlayIsDeterministic) {
    const PlayRecord a = PlayLevelOne();
    const PlayRecord b = PlayLevelOne();
    EXPECT_EQ(a.clicks, b.clicks);
    EXPECT_EQ(a.truck, b.truck);
    EXPECT_EQ(a.timeLeft, b.timeLeft);
}

// --- the revive ----------------------------------------------------------------------------------

TEST_F(MissionPlay, TimeRunsOutTheVideoIsWatchedAndTheLevelIsStillPassed) {
    auto* ads = dynamic_cast<LocalAdvertising*>(&Advertising::Get());
    ASSERT_NE(ads, nullptr);
    ads->SetRewardedOutcome(RewardedResult::Completed);
    StartLevel(2);
    // Standing still until the time is up.
    playdriver::PlayDriverSettings settings;
    settings.idleSeconds = 150;
    Drive(settings);

    ASSERT_TRUE(world.RunUntil([] { return Shown(path::kRevivePanel); }, 152));
    EXPECT_EQ(manager().TimerTxt->text, "00:00");
    EXPECT_FALSE(Shown(path::kPlayerCanvas));
    ASSERT_TRUE(PlayUntilDone(60)) << Where();

    EXPECT_EQ(driver->outcome(), PlayOutcome::Passed) << Where();
    EXPECT_TRUE(Clicked(path::kReviveVideo));
    EXPECT_FALSE(Shown(path::kFailedPanel));
    EXPECT_FALSE(manager().LevelFailed);
    EXPECT_EQ(world.CountLog(LogLevel::Info, "Closed rewarded from: HouseAds -> Completed True"), 1);
    // The revive's two minutes were enough.
    EXPECT_GT(manager().time, 60.0f);
    EXPECT_TRUE(Reloaded().Levels[3]);
}

TEST_F(MissionPlay, RevivedeclinedShowsTheFailedPanelAndUnlocksNothing) {
    StartLevel(2);
    playdriver::PlayDriverSettings settings;
    settings.idleSeconds = 1000;
    settings.revive = playdriver::ReviveChoice::Decline;
    Drive(settings);

    ASSERT_TRUE(PlayUntilDone(160)) << Where();
    EXPECT_EQ(driver->outcome(), PlayOutcome::Failed);
    EXPECT_TRUE(Clicked(path::kReviveClose));
    EXPECT_FALSE(Clicked(path::kReviveVideo));
    EXPECT_TRUE(Shown(path::kFailedPanel));
    EXPECT_FALSE(Shown(path::kRevivePanel));
    EXPECT_FALSE(Shown(path::kPassedPanel));
    GameObject* sound = Find(path::kLevelFailedSound);
    EXPECT_TRUE(sound->activeSelf());
    EXPECT_TRUE(sound->GetComponent<AudioSource>()->isPlaying());
    EXPECT_FALSE(manager().LevelPassed);
    EXPECT_FALSE(Reloaded().Levels[3]);
}

// --- a save file from another build ------------------------------------------------------------

class MissionUnknownLevel : public MissionPlay, public ::testing::WithParamInterface<int> {};

TEST_P(MissionUnknownLevel, PlaysLevelZeroWithAWarningAndKeepsTheFilesProgress) {
    const int saved = GetParam();
    SaveData& save = SaveData::Instance();
    save.currentLevel = saved;
    save.UserCoins = 1234;
    save.LevelUnlocked = 7;
    save.Levels = {true, false, true, false, true};
    ASSERT_TRUE(SaveLoadManager::SaveGame());
    SaveData::ClearInstance();
    LoadMission();

    EXPECT_EQ(
        world.CountLog(LogLevel::Warning, "LevelManager: saved level " + std::to_string(saved) +
                                              " is not one of the 5 levels of this scene; playing level 0"),
        1);
    LevelManager& m = manager();
    EXPECT_EQ(m.CurrentLevel, 0);
    EXPECT_TRUE(Find("Levels/Level0")->activeSelf());
    for (int i = 1; i < 5; ++i)
        EXPECT_FALSE(Find(("Levels/Level" + std::to_string(i)).c_str())->activeSelf());
    EXPECT_TRUE(Shown(path::kTutorialPanel));
    // The file's progress is the live progress.
    EXPECT_EQ(SaveData::Instance().UserCoins, 1234);
    EXPECT_EQ(SaveData::Instance().LevelUnlocked, 7);
    EXPECT_EQ(SaveData::Instance().Levels, (std::vector<bool>{true, false, true, false, true}));

    // Level 0 plays as usual, and passing it adds its unlock to the file's progress.
    Drive();
    ASSERT_TRUE(PlayUntilDone(180)) << Where();
    EXPECT_EQ(driver->outcome(), PlayOutcome::Passed) << Where();
    const SaveData after = Reloaded();
    EXPECT_EQ(after.UserCoins, 1234);
    EXPECT_EQ(after.LevelUnlocked, 7);
    EXPECT_EQ(after.Levels, (std::vector<bool>{true, true, true, false, true}));
    EXPECT_EQ(after.currentLevel, saved);
}

INSTANTIATE_TEST_SUITE_P(SavedLevels, MissionUnknownLevel, ::testing::Values(5, 7, -1),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return p.param < 0 ? "Minus" + std::to_string(-p.param)
                                                : "Level" + std::to_string(p.param);
                         });

}  // namespace
}  // namespace br
