// The session state: first values, the once-per-run save load, objectives, the repeated-loss
// warning, the sound controller check, and a fresh run per engine.
#include "SessionFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/packages/dialogs/AppStoreSettings.h"
#include "session/GDK_Settings.h"
#include "session/GDK_SoundController.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/SaveIntegrityKey.h"
#include "session/SaveLoadManager.h"

namespace br {
namespace {

using GameManagerTest = test::SessionTest;

TEST_F(GameManagerTest, FirstInstanceHasTheStartValuesAndIsKept) {
    // The reference is kept so that the address can be compared after the scene load.
    GameManager& gm = GameManager::Instance();
    EXPECT_FALSE(gm.GameInitialized);
    EXPECT_TRUE(gm.FirstLaunch);
    EXPECT_EQ(gm.CurrentLevel, 1);
    EXPECT_EQ(gm.CurrentPlayer, 1);
    EXPECT_EQ(gm.Objectives, 0);
    EXPECT_EQ(gm.NextSceneToLoad, Scenes::SplashScreen);
    EXPECT_EQ(gm.CurrentGameState, GameState::None);
    EXPECT_EQ(gm.SessionStartScene, Scenes::GamePlay);
    EXPECT_EQ(gm.CurrentGameMode, GameMode::LevelMode);

    // Level 7 differs from the start value, so an instance rebuilt by the load would show up by
    // its value as well as by its address.
    gm.CurrentLevel = 7;
    world.LoadWith([](Scene&) {}, "Other");
    EXPECT_EQ(&GameManager::Instance(), &gm);
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 7);
}

TEST_F(GameManagerTest, InitializeGameLoadsTheSaveFileOnceAndOnlyOnce) {
    // Saving before the first initialisation puts 12 on disk while memory goes on to 99, so the
    // value found afterwards tells which of the two won.
    SaveData::Instance().UserCoins = 12;
    ASSERT_TRUE(SaveLoadManager::SaveGame());
    SaveData::Instance().UserCoins = 99;  // not saved: the first initialisation replaces it
    world.ClearLog();

    GameManager::Instance().InitializeGame();
    EXPECT_TRUE(GameManager::Instance().GameInitialized);
    EXPECT_EQ(SaveData::Instance().UserCoins, 12);
    EXPECT_EQ(world.CountLog("Loading Game :<color=Green> Successful</color>"), 1);

    SaveData::Instance().UserCoins = 30;
    // With the file gone, a second load could not pass unseen: it would write to the log or create
    // the file again.
    std::filesystem::remove(savePath());
    world.ClearLog();
    GameManager::Instance().InitializeGame();
    EXPECT_EQ(SaveData::Instance().UserCoins, 30);  // record neither replaced...
    EXPECT_TRUE(world.log().empty());               // ...nor the file read (or created) again
    EXPECT_FALSE(ReadSaveFile());
}

TEST_F(GameManagerTest, ObjectiveCompleteStopsAtZero) {
    GameManager& gm = GameManager::Instance();
    gm.ObjectiveComplete();
    EXPECT_EQ(gm.Objectives, 0);
    // Three calls on two objectives go 2, 1, 0 and then stay at 0, so an extra call cannot make
    // the count negative.
    gm.Objectives = 2;
    gm.ObjectiveComplete();
    gm.ObjectiveComplete();
    gm.ObjectiveComplete();
    EXPECT_EQ(gm.Objectives, 0);
}

TEST_F(GameManagerTest, ARepeatedLossWarnsOnceOnTheSecondCall) {
    GameManager& gm = GameManager::Instance();
    gm.GameLoose(0);
    EXPECT_EQ(gm.CurrentGameState, GameState::GameLoose);
    EXPECT_TRUE(world.log().empty());
    gm.GameLoose(0);
    EXPECT_EQ(gm.CurrentGameState, GameState::GameLoose);
    // The whole list of warnings is compared, so a second warning or one with another text would
    // fail here too.
    EXPECT_EQ(world.LogLines(LogLevel::Warning),
              std::vector<std::string>{"Game loose is being called multiple times !"});

    // Resuming sets a state of its own, GameResumed; it does not return to the state held before
    // the pause.
    gm.PauseTimer();
    EXPECT_EQ(gm.CurrentGameState, GameState::GamePaused);
    gm.ResumeTimer();
    EXPECT_EQ(gm.CurrentGameState, GameState::GameResumed);
}

TEST_F(GameManagerTest, SoundControllerIsAvailableOnlyWhileItsObjectExists) {
    GameManager& gm = GameManager::Instance();
    EXPECT_FALSE(gm.IsSFXControllerAvailable());
    // The pointer is kept outside the loader because the object is destroyed by hand further down,
    // after a second scene load.
    GameObject* obj = nullptr;
    world.LoadWith([&](Scene& s) {
        obj = s.CreateObject("Sound");
        obj->AddComponent<GDK_SoundController>();
    });
    EXPECT_TRUE(gm.IsSFXControllerAvailable());
    world.LoadWith([](Scene&) {}, "Next");  // survives the load
    EXPECT_TRUE(gm.IsSFXControllerAvailable());
    world.engine().DestroyNow(obj);
    EXPECT_FALSE(gm.IsSFXControllerAvailable());
}

// Everything the game reaches as one of a kind lives in the engine: a new world is a new run, even
// after the last one changed each object and read its settings from other files.
TEST(SessionState, ANewWorldStartsAFreshRun) {
    {
        // The inner scope ends this world before the next one is built. The shared fixture holds
        // one world for a whole test, which is why this test makes its own two.
        test::HeadlessWorld world;
        const std::string root = (world.dataDir() / "resources").string();
        ASSERT_TRUE(Files::EnsureFolder(root + "/config"));
        ASSERT_TRUE(Files::EnsureFolder(root + "/TavrineDevKit"));
        ASSERT_TRUE(Files::WriteAtomic(root + "/config/save.json", R"({"integrityKey": "another key"})"));
        ASSERT_TRUE(
            Files::WriteAtomic(root + "/config/app.json", R"({"androidPackageName": "com.example.other"})"));
        ASSERT_TRUE(Files::WriteAtomic(root + "/TavrineDevKit/TavrineMaster.json",
                                       R"({"type": "GDK_Settings", "maxPlayers": 9})"));
        // The files are written and the root is switched before this test reads any setting, so
        // the key, the package name and the player limit all come from the new folder.
        Resources::SetRoot(root);
        GameManager::Instance().InitializeGame();
        GameManager::Instance().FirstLaunch = false;
        GameManager::Instance().CurrentLevel = 4;
        SaveData::Instance().UserCoins = 99;
        // These checks prove that the first run really took the other values. Without them the
        // comparisons in the second world could pass although nothing had ever changed.
        ASSERT_EQ(SaveIntegrityKey(), "another key");
        ASSERT_EQ(AppStoreSettings::Get().androidPackageName, "com.example.other");
        ASSERT_EQ(GDK_Settings::GetMaxPlayers(), 9);
    }
    test::HeadlessWorld world;
    const GameManager& gm = GameManager::Instance();
    EXPECT_FALSE(gm.GameInitialized);
    EXPECT_TRUE(gm.FirstLaunch);
    EXPECT_EQ(gm.CurrentLevel, 1);
    // InitializeGame is not called in this world, so 0 is the value of a new record and not one
    // loaded from a file.
    EXPECT_EQ(SaveData::Instance().UserCoins, 0);
    EXPECT_EQ(SaveIntegrityKey(), test::ConfiguredIntegrityKey());
    EXPECT_EQ(SaveData::Instance().Password, test::ConfiguredIntegrityKey());
    EXPECT_EQ(AppStoreSettings::Get().androidPackageName, "com.kestrelfoldstudio.backroads");
    // The limit is only checked to be positive and different from 9, so the configured number can
    // change without breaking this test.
    EXPECT_NE(GDK_Settings::GetMaxPlayers(), 9);
    EXPECT_GT(GDK_Settings::GetMaxPlayers(), 0);
}

}  // namespace
}  // namespace br
