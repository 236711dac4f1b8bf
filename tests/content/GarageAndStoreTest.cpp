// The garage and the store as the game's scenes hold them: reached from the main menu, a vehicle
// and an item bought end to end with the save file read back and its hash recomputed outside the
// game, the chosen vehicle (and its paint) found in the next mission, also after a relaunch, the
// store on the mission's and the challenge's pause screens with time stopped, and its extra time
// reaching the level.
#include <gtest/gtest.h>

#include "content/BuildList.h"
#include "content/GarageScene.h"
#include "content/MissionLayout.h"
#include "content/StoreShelf.h"
#include "content/VehicleRoster.h"
#include "missions/Getter.h"
#include "missions/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/io/Application.h"
#include "platform/packages/dialogs/NativeDialogs.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/vehicles/VehicleController.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Ui.h"
#include "services/GDK_StoreManager.h"
#include "session/Belongings.h"
#include "session/BuildScenes.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"
#include "support/HeadlessWorld.h"
#include "support/SaveFileOnDisk.h"
#include "support/TestHelpers.h"

namespace br::test {
namespace {

namespace mission = content::mission::path;

class GarageAndStoreTest : public ::testing::Test {
protected:
    HeadlessWorld world;

    GameObject* Find(const std::string& path) { return world.engine().FindByPath(path); }
    bool Shown(const std::string& path) {
        GameObject* g = Find(path);
        return g && g->activeInHierarchy();
    }
    std::string scene() { return world.engine().scenes().activeName(); }
    std::string DialogText(const char* part) {
        GameObject* g = Find(std::string("NativeAlert/") + part);
        Text* t = g ? Ui::FirstText(*g) : nullptr;
        return t ? t->text : "";
    }
    std::optional<SaveFileOnDisk> SaveOnDisk() {
        return SaveFileOnDisk::Read(world.dataDir(), IntegrityKeyFromResources(Resources::root()));
    }
    void SetCoins(std::int32_t coins) {
        GameManager::Instance().InitializeGame();
        SaveData::Instance().UserCoins = coins;
        ASSERT_TRUE(SaveLoadManager::SaveGame());
    }
    // The build's main menu with the consent given.
    void MainMenu(std::int32_t coins) {
        world.SetBuildList(content::BuildList());
        world.Load(BuildIndex(BuildScene::MainMenu));
        world.Frame();
        ASSERT_TRUE(world.Click("Canvas/Consent/Accept"));
        SetCoins(coins);
        world.Frame();
    }
    void GameplayScene() {
        world.SetBuildList(content::BuildList());
        world.Load(BuildIndex(BuildScene::MissionGameplay));
        world.Frames(2);
    }
    // Confirms the prompt on screen and closes the result; returns the result's title.
    std::string Confirm(const std::string& label) {
        EXPECT_TRUE(NativeDialogs::Get().PressButton(label));
        const std::string title = DialogText("Title");
        NativeDialogs::Get().PressButton("Ok");
        return title;
    }
    VehicleController& car() { return Need(Need(Find(mission::kCar)).GetComponent<VehicleController>()); }
    float carMass() { return Need(Need(Find(mission::kCar)).GetComponent<Rigidbody>()).mass; }
    bool CarPainted(Color c) {
        for (MeshRenderer* r : Need(Find(mission::kCar)).GetComponentsInChildren<MeshRenderer>(true))
            if (r->color == c) return true;
        return false;
    }
    LevelManager& manager() { return Need(Need(Find(mission::kLevelManager)).GetComponent<LevelManager>()); }
};

TEST_F(GarageAndStoreTest, VehicleBoughtInTheGarageIsTheCarOfTheNextMission) {
    MainMenu(350);
    ASSERT_TRUE(world.Click("Canvas/MainMenu/Garage"));
    ASSERT_TRUE(world.RunUntil([&] { return scene() == "PlayerSelection"; }, 3)) << scene();
    world.Frame();
    // Two locked flags were added for the roster's last two vehicles.
    auto file = SaveOnDisk();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->players, (std::vector<bool>{true, true, true, false, false}));
    const auto& roster = content::VehicleRoster();
    for (size_t i = 0; i < roster.size(); ++i) EXPECT_EQ(Shown("Stage/" + roster[i].name), i == 0);
    EXPECT_FLOAT_EQ(Need(Find("Canvas/Garage/Side/Speed/Fill")).GetComponent<Image>()->fillAmount,
                    static_cast<float>(content::AttributesOf(roster[0])[0]) / 100.0f);

    for (int i = 0; i < 3; ++i) ASSERT_TRUE(world.Click(content::garage::kNext));
    EXPECT_TRUE(Shown("Stage/Roadster"));
    EXPECT_FALSE(world.Click(content::garage::kDrive));
    ASSERT_TRUE(world.Click(content::garage::kPurchase));
    EXPECT_EQ(DialogText("Message"), " You have unlocked Roadster.");
    NativeDialogs::Get().PressButton("Ok");
    file = SaveOnDisk();
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->hashVerifies);
    EXPECT_EQ(file->coins, 50);
    EXPECT_EQ(file->players, (std::vector<bool>{true, true, true, true, false}));

    ASSERT_TRUE(world.Click(content::garage::kDrive));
    ASSERT_TRUE(world.RunUntil([&] { return scene() == "LevelSelection"; }, 3)) << scene();
    EXPECT_EQ(GameManager::Instance().CurrentPlayer, 4);
    GameplayScene();
    EXPECT_EQ(car().settings(), VehicleSettings::Roadster());
    EXPECT_EQ(carMass(), 1000);

    // The next launch, straight into a mission, finds the same car, and it drives like the Roadster:
    // faster than the first car can go at all.
    world.Relaunch();
    SaveData::Instance().currentLevel = 1;  // no tutorial panel in the way
    ASSERT_TRUE(SaveLoadManager::SaveGame());
    GameplayScene();
    EXPECT_EQ(car().settings(), VehicleSettings::Roadster());
    Need(Getter::instance()).nearCar = true;
    world.TapKey("E");
    world.Frame();
    ASSERT_TRUE(Need(Getter::instance()).inCar);
    world.SetAxis("Vertical", 1);
    world.GameSeconds(6);
    EXPECT_GT(car().currentSpeed(), VehicleSettings::Hatchback().maxSpeed + 1);
}

TEST_F(GarageAndStoreTest, StoreInTheMainMenuPaintsTheChosenVehicle) {
    MainMenu(100);
    GDK_StoreManager* store = GDK_StoreManager::Instance();
    ASSERT_TRUE(world.Click("Canvas/MainMenu/Store"));
    EXPECT_TRUE(Shown(content::store::kPanel));
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(Need(Find(content::store::kCoins)).GetComponent<Text>()->text, "100");
    ASSERT_TRUE(world.Click(content::StoreItemPath(1)));
    EXPECT_EQ(DialogText("Message"), "Do you want to buy Red Paint for 60 Coins?");
    EXPECT_EQ(Confirm("Purchase"), "Item Purchased");
    auto file = SaveOnDisk();
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->hashVerifies);
    EXPECT_EQ(file->coins, 40);
    EXPECT_EQ(Need(Find(content::store::kCoins)).GetComponent<Text>()->text, "40");
    ASSERT_TRUE(world.Click(content::store::kClose));
    EXPECT_FALSE(Shown(content::store::kPanel));

    // The paint is the current vehicle's, in the next mission and after a relaunch.
    world.Load(BuildIndex(BuildScene::MissionGameplay));
    // The gameplay scene's own store removed itself at once: the menu's store goes on.
    EXPECT_EQ(GDK_StoreManager::Instance(), store);
    for (const auto& obj : world.scene().objects()) EXPECT_EQ(obj->GetComponent<GDK_StoreManager>(), nullptr);
    world.Frame();
    EXPECT_TRUE(CarPainted(*content::PaintColour("red")));
    world.Relaunch();
    GameplayScene();
    EXPECT_TRUE(CarPainted(*content::PaintColour("red")));
}

TEST_F(GarageAndStoreTest, PausePanelStoreStopsTimeAndItsExtraTimeGoesToTheLevel) {
    SetCoins(100);
    SaveData::Instance().currentLevel = 1;  // no tutorial panel in the way
    ASSERT_TRUE(SaveLoadManager::SaveGame());
    GameplayScene();
    world.Seconds(1);
    ASSERT_TRUE(world.Click(mission::kFootPause));
    world.Frame();
    const float before = manager().time;
    ASSERT_GT(before, 0);
    ASSERT_TRUE(world.Click(std::string(mission::kPausePanel) + "/Store"));
    EXPECT_TRUE(Shown(content::store::kPanel));
    EXPECT_EQ(Time::timeScale(), 0);
    ASSERT_TRUE(world.Click(content::StoreItemPath(0)));
    EXPECT_EQ(Confirm("Purchase"), "Item Purchased");
    EXPECT_NEAR(manager().time, before + 30, 0.5f);
    EXPECT_EQ(SaveOnDisk()->coins, 60);
    EXPECT_EQ(Belongings::Instance().record().extraTime, 0);
    ASSERT_TRUE(world.Click(content::store::kClose));
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(GarageAndStoreTest, ExtraTimeBoughtOutsideALevelGoesToTheNextOne) {
    MainMenu(100);
    ASSERT_TRUE(world.Click("Canvas/MainMenu/Store"));
    ASSERT_TRUE(world.Click(content::StoreItemPath(0)));
    EXPECT_EQ(Confirm("Purchase"), "Item Purchased");
    EXPECT_EQ(Belongings::Instance().record().extraTime, 1);
    GameplayScene();
    const LevelsData& level = manager().Levels[static_cast<size_t>(manager().CurrentLevel)];
    EXPECT_NEAR(manager().time, static_cast<float>(level.TotalTime) + 30, 0.5f);
    EXPECT_EQ(Belongings::Instance().record().extraTime, 0);
}

TEST_F(GarageAndStoreTest, ChallengePauseScreenCarriesTheStore) {
    GameManager::Instance().ChallengeVisit = true;
    GameplayScene();
    GameObject* button = Find("Canvas/PauseScreen/StoreSlot/Store");
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->GetComponent<Button>(), nullptr);
    EXPECT_NE(GDK_StoreManager::Instance(), nullptr);
}

}  // namespace
}  // namespace br::test
