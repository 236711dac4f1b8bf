// The whole road of one play, headless, as `backroads --autoplay` plays it.
#include "AutoplayFixture.h"
#include "platform/core/Engine.h"
#include "platform/io/Files.h"
#include "session/BuildScenes.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"

namespace br {
namespace {
namespace fs = std::filesystem;

using AutoplayRoad = test::AutoplayLaunches;

TEST_F(AutoplayRoad, PlaysFromTheSplashToMissionOneUnlockedAndASecondLaunchSkipsTheConsent) {
    ASSERT_EQ(Launch(app::AutoplayRoad::Mission), 0);
    // Fresh() empties the log at the start of each launch, so these counts cover this launch
    // alone.
    EXPECT_EQ(Log::CountCaptured("autoplay: click Canvas/Consent/Accept"), 1);
    EXPECT_EQ(Log::CountCaptured("autoplay: now in OpeningCutscene"), 1);
    EXPECT_EQ(Log::CountCaptured("autoplay: now in GamePlay"), 1);

    {
        // The file as the road left it, read in a run of its own.
        Fresh();
        // A new engine has its own live record and save session, so LoadGame must take the values
        // from the file, not from the run before.
        Engine engine;
        Application::SetPersistentDataPath(dir_.string());
        SaveLoadManager::LoadGame();
        // Loading logs this text when verification fails, so its absence shows that the file was
        // not replaced by defaults.
        EXPECT_FALSE(Log::ContainsCaptured("Changes Detected"));
        const SaveData& saved = SaveData::Instance();
        // Passing the first mission sets the second flag; the other three stay locked.
        EXPECT_EQ(saved.Levels, (std::vector<bool>{true, true, false, false, false}));
        EXPECT_EQ(saved.currentLevel, 0);
    }

    ASSERT_EQ(Launch(app::AutoplayRoad::Mission), 0);
    EXPECT_EQ(Log::CountCaptured("autoplay: click Canvas/Consent/Accept"), 0);
    // Shows that the launch got as far as the menu, so the missing consent click is not just a run
    // that stopped early.
    EXPECT_EQ(Log::CountCaptured("autoplay: click Canvas/MainMenu/Play"), 1);
}

TEST_F(AutoplayRoad, TheChallengeRoadPassesChallengeOneAndEndsWithChallengeTwoOpen) {
    std::string printed;
    ASSERT_EQ(Launch(app::AutoplayRoad::Challenge, &printed), 0);
    EXPECT_EQ(printed.rfind("autoplay: passed challenge 1, coins ", 0), 0u) << printed;
    EXPECT_EQ(Log::CountCaptured("autoplay: click Canvas/Challenges/Play"), 1);
    EXPECT_EQ(Log::CountCaptured("autoplay: click Canvas/LevelComplete/Menu"), 1);
    EXPECT_EQ(Log::CountCaptured("autoplay: now in OpeningCutscene"), 1)
        << "challenge 1 opens with the cutscene";

    Fresh();
    Engine engine;
    Application::SetPersistentDataPath(dir_.string());
    SaveLoadManager::LoadGame();
    const SaveData& saved = SaveData::Instance();
    EXPECT_EQ(saved.LevelUnlocked, 2);
    EXPECT_GT(saved.UserCoins, 0);
    // The trailing comma keeps a saved 12 from matching a printed 120.
    EXPECT_NE(printed.find("coins " + std::to_string(saved.UserCoins) + ","), std::string::npos) << printed;
    EXPECT_EQ(saved.Levels, (std::vector<bool>{true, false, false, false, false})) << "no mission was played";
}

TEST_F(AutoplayRoad, SavesThatFailDoNotHoldTheRoadBack) {
    // Every save fails: the pass is kept in memory, the notice closed, and the road still ends.
    Files::InjectFaultForTests(FileFault::DiskFull);
    const int code = Launch(app::AutoplayRoad::Mission);
    // Lifted before the checks, or the fault would stay on for later tests.
    Files::InjectFaultForTests(FileFault::None);
    EXPECT_EQ(code, 0);
    // The session tells the player of failing saves once, however many fail.
    EXPECT_EQ(Log::CountCaptured("autoplay: closed a notice"), 1);
    EXPECT_FALSE(fs::exists(dir_ / "SaveFile.json"));
}

TEST_F(AutoplayRoad, ARoadThatCannotBeFinishedEndsWithItsOwnTimeLimit) {
    auto build = content::BuildList();
    // Drops the mission selection scene and those after it; the indexes before it stay as they
    // were.
    build.resize(BuildIndex(BuildScene::MissionLevelSelection));  // Play leads nowhere
    // No run length is given, so the 300 s limit of the autoplay itself has to end the run.
    EXPECT_EQ(Launch(app::AutoplayRoad::Mission, nullptr, std::nullopt, std::move(build)),
              app::kExitCannotRun);
    EXPECT_TRUE(Log::ContainsCaptured("autoplay: gave up after 300 s"));
}

}  // namespace
}  // namespace br
