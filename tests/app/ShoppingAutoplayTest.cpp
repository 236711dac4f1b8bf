// `backroads --autoplay garage` and `--autoplay store`, headless: coins earned by the challenge
// road (or already in the save file) buy the garage's first coin-priced vehicle or the store's
// first item; too few coins end the road with 70. The save file is checked outside the game.
#include "AutoplayFixture.h"
#include "platform/core/Engine.h"
#include "session/Belongings.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"
#include "support/SaveFileOnDisk.h"

namespace br {
namespace {
using test::SaveFileOnDisk;

class ShoppingAutoplay : public test::AutoplayLaunches {
protected:
    // A save file holding `coins`, written by the game's own code in a run of its own.
    void SaveCoins(std::int32_t coins) {
        Application::ResetOverrides();
        Engine engine;
        Application::SetPersistentDataPath(dir_.string());
        SaveLoadManager::LoadGame();
        SaveData::Instance().UserCoins = coins;
        ASSERT_TRUE(SaveLoadManager::SaveGame());
    }
    std::optional<SaveFileOnDisk> SaveOnDisk() {
        return SaveFileOnDisk::Read(dir_, test::IntegrityKeyFromResources(Resources::root()));
    }
    std::string BelongingsText() { return test::ReadTextFile(dir_ / Belongings::kFileName).value_or(""); }
};

TEST_F(ShoppingAutoplay, CoinsOfAChallengeBuyTheFirstStoreItem) {
    ASSERT_EQ(Launch(app::AutoplayRoad::Challenge), 0);
    std::string summary;
    ASSERT_EQ(Launch(app::AutoplayRoad::Store, &summary), 0);
    EXPECT_EQ(summary.rfind("autoplay: bought Extra Time for 40 coins, coins 10, game time ", 0), 0u)
        << summary;
    EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), 1);
    auto file = SaveOnDisk();
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->hashVerifies);
    EXPECT_EQ(file->coins, 10);
    EXPECT_NE(BelongingsText().find("\"extraTime\": 1"), std::string::npos) << BelongingsText();
    // Ten coins buy nothing more.
    EXPECT_EQ(Launch(app::AutoplayRoad::Store, &summary), app::kExitCannotRun);
    EXPECT_EQ(summary.rfind("autoplay: bought nothing, coins 10", 0), 0u) << summary;
    EXPECT_EQ(SaveOnDisk()->coins, 10);
}

TEST_F(ShoppingAutoplay, GarageBuysTheFirstCoinPricedVehicleAndDrivesOffWithIt) {
    SaveCoins(350);
    std::string summary;
    ASSERT_EQ(Launch(app::AutoplayRoad::Garage, &summary), 0);
    EXPECT_EQ(summary.rfind("autoplay: bought Roadster for 300 coins, coins 50, game time ", 0), 0u)
        << summary;
    auto file = SaveOnDisk();
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->hashVerifies);
    EXPECT_EQ(file->coins, 50);
    EXPECT_EQ(file->players, (std::vector<bool>{true, true, true, true, false}));
    EXPECT_NE(BelongingsText().find("\"chosenVehicle\": 4"), std::string::npos) << BelongingsText();
    // The next coin-priced vehicle costs more than is left.
    EXPECT_EQ(Launch(app::AutoplayRoad::Garage, &summary), app::kExitCannotRun);
    EXPECT_TRUE(Log::ContainsCaptured("autoplay: the Rally costs 600 coins and the save file holds 50"));
    EXPECT_EQ(SaveOnDisk()->coins, 50);
}

}  // namespace
}  // namespace br
