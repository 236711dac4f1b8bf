// `backroads --autoplay garage` and `--autoplay store`, headless: coins earned by the challenge
// road (or already in the save file) buy the garage's first coin-priced vehicle or the store's
// first item; too few coins end the road with 70. The save file is checked outside the game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <random>

#include "app/Program.h"
#include "content/BuildList.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/io/Application.h"
#include "session/Belongings.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"
#include "support/SaveFileOnDisk.h"

namespace br {
namespace {
namespace fs = std::filesystem;
using test::SaveFileOnDisk;

class ShoppingAutoplay : public ::testing::Test {
protected:
    void SetUp() override {
        static std::mt19937_64 rng{std::random_device{}()};
        dir_ = fs::temp_directory_path() /
               ("backroads-shopping-" + std::to_string(::getpid()) + "-" + std::to_string(rng()));
        fs::create_directories(dir_);
        Log::SetStderrEnabled(std::getenv("BACKROADS_TEST_LOG") != nullptr);
        Log::StartCapture();
    }
    void TearDown() override {
        Application::ResetOverrides();
        Log::StopCapture();
        Log::ClearCapture();
        Log::SetStderrEnabled(true);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // One launch of the program on the test's data folder; `summary` gets its one line.
    int Launch(app::AutoplayRoad road, std::string* summary = nullptr) {
        Application::ResetOverrides();
        app::Options o;
        o.headless = true;
        o.autoplay = true;
        o.autoplayRoad = road;
        o.seconds = 600;
        o.dataDir = dir_.string();
        ::testing::internal::CaptureStdout();
        const int code = app::Run(o, content::BuildList());
        const std::string out = ::testing::internal::GetCapturedStdout();
        if (summary) *summary = out;
        return code;
    }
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
    fs::path dir_;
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
