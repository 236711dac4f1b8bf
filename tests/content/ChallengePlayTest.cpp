// Challenges played in the real gameplay scene by the play driver through the input model: a
// challenge passed within its time pays coins by the time taken and unlocks the next one in the
// save file on disk, and its way back opens the challenges of the selection scene; one that runs
// out of time fails with its reason and changes nothing; survival is won by lasting out the time;
// a catch by the watcher fails with its own reason. The brief's and settings' key help names the
// keys as bound, for the device in use.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/driver/PlayDriver.h"
#include "content/BuildList.h"
#include "content/ChallengeCatalogue.h"
#include "content/ChallengeUi.h"
#include "levelkit/ChallengeDirector.h"
#include "levelkit/GDK_GameController.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/io/PlayerOptions.h"
#include "platform/ui/Ui.h"
#include "session/BuildScenes.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"
#include "support/HeadlessWorld.h"
#include "support/TestHelpers.h"

namespace br {
namespace {

using namespace br::test;
namespace cpath = content::challenge::path;
using playdriver::PlayOutcome;

// A path that finds nothing counts as not shown, so an EXPECT_FALSE on this also passes for a
// mistyped path.
bool Shown(const char* p) {
    GameObject* g = Engine::Get().FindByPath(p);
    return g && g->activeInHierarchy();
}
// Gives an empty string when the object or its Text is missing, so compare with text that is not
// empty.
std::string TextAt(const char* p) {
    GameObject* g = Engine::Get().FindByPath(p);
    Text* t = g ? g->GetComponent<Text>() : nullptr;
    return t ? t->text : "";
}

// The save record as the file on disk holds it.
SaveData Reloaded() {
    // The record in memory is dropped first; otherwise a value that was never saved could pass for
    // one on disk. The caller gets a copy, but the shared record is replaced as well.
    SaveData::ClearInstance();
    SaveLoadManager::LoadGame();
    return SaveData::Instance();
}

// Start sets up the session and the save file, loads the scene and attaches the driver; PlayUntil
// then needs that driver, which is null before Start. The director returned belongs to the loaded
// scene, so look it up again after a reload.
class ChallengePlay : public ::testing::Test {
protected:
    HeadlessWorld world{60};
    std::shared_ptr<playdriver::PlayDriver> driver;

    // Arrives at the gameplay scene from the challenge selection with `level` chosen.
    ChallengeDirector& Start(int level, GameMode mode = GameMode::LevelMode,
                             playdriver::PlayDriverSettings s = {}) {
        // The build list comes first because the scene is loaded by its index.
        world.SetBuildList(content::BuildList());
        GameManager& session = GameManager::Instance();
        session.InitializeGame();
        // Set after InitializeGame and saved at once, so the file holds a known unlocked level
        // before play and a test can tell a change from none.
        SaveData::Instance().LevelUnlocked = level;
        EXPECT_TRUE(SaveLoadManager::SaveGame());
        // The session's choices are made before the load, so the scene's objects find them in
        // place when they start.
        session.ChallengeVisit = true;
        session.CurrentLevel = level;
        session.CurrentGameMode = mode;
        session.SessionStartScene = Scenes::LevelSelection;
        world.Load(BuildIndex(BuildScene::MissionGameplay));
        driver = playdriver::AttachPlayDriver(world.engine(), s);
        return Need(Need(Engine::Get().FindByPath(cpath::kDirector)).GetComponent<ChallengeDirector>());
    }
    // Waits for this one outcome only: a challenge that ends the other way runs on to the limit
    // and then gives false.
    bool PlayUntil(PlayOutcome outcome, float seconds) {
        return world.RunUntil([&] { return driver->outcome() == outcome; }, seconds);
    }
};

TEST_F(ChallengePlay, APassedChallengePaysByTimeUnlocksTheNextAndLeadsBackToTheChallenges) {
    ChallengeDirector& director = Start(1);
    ASSERT_TRUE(PlayUntil(PlayOutcome::Passed, 120)) << "driver: " << driver->task();
    EXPECT_EQ(director.outcome(), ChallengeDirector::Outcome::Won);
    EXPECT_TRUE(Shown(cpath::kComplete));
    EXPECT_TRUE(Shown(cpath::kRewards));
    EXPECT_EQ(GameManager::Instance().CurrentGameState, GameState::GameWin);
    // Faster pays more: the level's conditions for the seconds it took.
    const float taken = director.timeTaken();
    // The upper ends belong to the better band: 40 s pays 50, 40.5 s and 60 s pay 30, and 61 s
    // pays 15.
    const int expected = taken <= 40 ? 50 : taken <= 60 ? 30 : 15;
    EXPECT_EQ(director.coinsEarned(), expected) << taken << " s";
    EXPECT_EQ(TextAt(cpath::kRewardText), "+" + std::to_string(expected) + " coins");

    const SaveData onDisk = Reloaded();
    EXPECT_EQ(onDisk.UserCoins, expected);
    EXPECT_EQ(onDisk.LevelUnlocked, 2);

    ASSERT_TRUE(world.Click(cpath::kCompleteMenu));
    ASSERT_TRUE(world.RunUntil(
        [] { return Engine::Get().scenes().activeIndex() == BuildIndex(BuildScene::MissionLevelSelection); },
        5));
    // A few frames let the selection scene set itself up before its panels and buttons are read.
    world.Frames(3);
    EXPECT_TRUE(Shown("Canvas/Challenges"));
    EXPECT_FALSE(Shown("Canvas/Missions"));
    GameObject* second = Engine::Get().FindByPath("Canvas/Challenges/Levels/2");
    ASSERT_NE(second, nullptr);
    // With level 2 unlocked on disk, the second button can be clicked and the third cannot.
    EXPECT_TRUE(second->GetComponent<Button>()->IsClickable());
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 2) << "the highest unlocked challenge is selected";
    EXPECT_FALSE(
        Engine::Get().FindByPath("Canvas/Challenges/Levels/3")->GetComponent<Button>()->IsClickable());
}

// Every challenge of the scene can be passed within its time by play through the input model; the
// last one ends the game's challenges.
TEST_F(ChallengePlay, EveryChallengeIsPassedWithinItsTime) {
    for (int level = 1; level <= content::kChallengeCount; ++level) {
        // Each level has a relaunch and a Start of its own, which writes that level as unlocked,
        // so none depends on the one before having been passed.
        world.Relaunch();
        ChallengeDirector& director = Start(level);
        // Levels count from 1 and the list from 0, so level 1 is entry 0.
        const GDK::GameController::LevelData& data =
            director.Controller->Levels.at(static_cast<size_t>(level - 1));
        const float limit = static_cast<float>(data.Minutes * 60 + data.Seconds);
        // The wait is ten seconds longer than the limit; the strict check is the one on timeTaken
        // below.
        ASSERT_TRUE(PlayUntil(PlayOutcome::Passed, limit + 10))
            << data.LevelName << ": the driver was at '" << driver->task() << "', objective "
            << director.objectiveIndex() + 1;
        EXPECT_LE(director.timeTaken(), limit) << data.LevelName;
        EXPECT_GT(director.coinsEarned(), 0) << data.LevelName;
        // The last challenge shows the game-complete panel in place of the usual one, yet the
        // saved level still moves on, to one past the count.
        const bool last = level == content::kChallengeCount;
        EXPECT_EQ(Shown(cpath::kGameComplete), last) << data.LevelName;
        EXPECT_EQ(Shown(cpath::kComplete), !last) << data.LevelName;
        EXPECT_EQ(Reloaded().LevelUnlocked, level + 1) << data.LevelName;
    }
}

TEST_F(ChallengePlay, NextAfterAPassedChallengePlaysTheFollowingOne) {
    Start(1);
    ASSERT_TRUE(PlayUntil(PlayOutcome::Passed, 120));
    // The next challenge plays in the same scene, so the active index cannot show that a load took
    // place; the load count can.
    const int loads = world.engine().scenes().loadCount();
    ASSERT_TRUE(world.Click(cpath::kCompleteNext));
    ASSERT_TRUE(world.RunUntil([&] { return world.engine().scenes().loadCount() > loads; }, 5));
    world.Frame();
    EXPECT_EQ(Engine::Get().scenes().activeIndex(), BuildIndex(BuildScene::MissionGameplay));
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 2);
    // Start had set this to the level selection, so the value shows that Next changed it.
    EXPECT_EQ(GameManager::Instance().SessionStartScene, Scenes::LoadingScreen);
    auto* next = Engine::Get().FindByPath(cpath::kController)->GetComponent<GDK_GameController>();
    EXPECT_EQ(next->currentLevel, 2);
    EXPECT_EQ(next->Interface.ObjectiveText->text, "Collect the three crates in the yard");
}

TEST_F(ChallengePlay, RunningOutOfTimeFailsWithItsReasonAndUnlocksNothing) {
    // An idle time of 1000 s outlasts the 120 s wait, so the driver never gets to finish the
    // challenge.
    ChallengeDirector& director = Start(1, GameMode::LevelMode, {.idleSeconds = 1000});
    ASSERT_TRUE(PlayUntil(PlayOutcome::Failed, 120));
    EXPECT_EQ(director.outcome(), ChallengeDirector::Outcome::Lost);
    EXPECT_TRUE(Shown(cpath::kReason));
    EXPECT_EQ(TextAt(cpath::kReasonText), "The time ran out.");
    EXPECT_EQ(TextAt("Canvas/TimerTxt"), "00:00");
    EXPECT_FALSE(Shown(cpath::kRewards));
    const SaveData onDisk = Reloaded();
    EXPECT_EQ(onDisk.UserCoins, 0);
    // Still the 1 that Start saved.
    EXPECT_EQ(onDisk.LevelUnlocked, 1);
}

// The reward is a fixed 75 coins, and the unlocked level stays at the 1 that Start saved, unlike a
// challenge passed in level mode.
TEST_F(ChallengePlay, SurvivalIsWonByLastingOutTheTimeAndUnlocksNoLevel) {
    ChallengeDirector& director = Start(1, GameMode::SurvivalMode);
    ASSERT_TRUE(PlayUntil(PlayOutcome::Passed, 90)) << "driver: " << driver->task();
    EXPECT_EQ(director.coinsEarned(), 75);
    const SaveData onDisk = Reloaded();
    EXPECT_EQ(onDisk.UserCoins, 75);
    EXPECT_EQ(onDisk.LevelUnlocked, 1);
}

TEST_F(ChallengePlay, TheMissionsPauseButtonPausesTheChallengeAndItsRestartReplaysIt) {
    ChallengeDirector& director = Start(2);
    playdriver::DetachPlayDriver(world.engine(), driver);  // the test plays this one
    world.Frames(2);
    // With the driver gone, the test has to leave the brief itself before play begins.
    ASSERT_TRUE(world.Click(cpath::kBriefPlay));
    EXPECT_NE(Engine::Get().FindByPath("Minimap"), nullptr);
    world.Seconds(1.5f);
    // LevelTime is the time left. The three seconds waited below are long enough for a running
    // timer to show a change.
    const int left = director.Controller->LevelTime;
    ASSERT_TRUE(world.Click("Canvas/PlayerCanvas/Pause"));
    EXPECT_TRUE(Shown(cpath::kPause));
    EXPECT_NE(Engine::Get().FindByPath(cpath::kPauseStoreSlot), nullptr);
    EXPECT_EQ(Time::timeScale(), GDK_GameController::kFrozenTimeScale);
    EXPECT_EQ(GameManager::Instance().CurrentGameState, GameState::GamePaused);
    world.Seconds(3);
    EXPECT_EQ(director.Controller->LevelTime, left) << "frozen play holds the timer";
    ASSERT_TRUE(world.Click(cpath::kPauseResume));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shown(cpath::kPause));

    ASSERT_TRUE(world.Click("Canvas/PlayerCanvas/Pause"));
    const int loads = world.engine().scenes().loadCount();
    ASSERT_TRUE(world.Click(cpath::kPauseRestart));
    ASSERT_TRUE(world.RunUntil([&] { return world.engine().scenes().loadCount() > loads; }, 5));
    world.Frame();
    EXPECT_EQ(Engine::Get().scenes().activeIndex(), BuildIndex(BuildScene::MissionGameplay));
    // The restart loaded the scene anew, so the controller is looked up again; the earlier
    // director belongs to the scene that went.
    auto* again = Engine::Get().FindByPath(cpath::kController)->GetComponent<GDK_GameController>();
    EXPECT_EQ(again->currentLevel, 2);
    EXPECT_EQ(again->LevelTime, 120) << "a fresh start of the same challenge";
}

TEST_F(ChallengePlay, TheBriefAndSettingsKeyHelpFollowsTheBindingsAndTheDevice) {
    // Bound before the scene is loaded, so this covers the text as first shown; the run key below
    // covers a change made while the screens exist.
    ASSERT_TRUE(PlayerOptions::Get().Bind("grab", "G"));
    Start(0);
    playdriver::DetachPlayDriver(world.engine(), driver);  // its input would reset the device
    world.Frame();
    const std::string brief = std::string(cpath::kBrief) + "/Controls";
    const std::string settings = std::string(cpath::kSettings) + "/Controls";
    for (const std::string& p : {brief, settings})
        EXPECT_NE(TextAt(p.c_str()).find("press G to pick them up"), std::string::npos)
            << p << ": " << TextAt(p.c_str());
    // A key bound while the screens exist shows at the next frame.
    ASSERT_TRUE(PlayerOptions::Get().Bind("run", "LeftShift"));
    world.Frame();
    EXPECT_NE(TextAt(brief.c_str()).find("hold Shift to run"), std::string::npos) << TextAt(brief.c_str());
    // The help now names the gamepad's own button, X, although grab is still bound to G on the
    // keyboard.
    world.input().SetLastDevice(InputDevice::Gamepad);
    world.Frame();
    EXPECT_NE(TextAt(settings.c_str()).find("press X to pick them up"), std::string::npos)
        << TextAt(settings.c_str());
}

// Caught is called directly, so the test covers what follows a catch, not how the watcher sees the
// player. The idle driver keeps its own play from settling the outcome first.
TEST_F(ChallengePlay, ACatchFailsWithTheWatchersReason) {
    ChallengeDirector& director = Start(4, GameMode::LevelMode, {.idleSeconds = 1000});
    world.Frames(5);
    director.Caught();
    world.Frame();
    EXPECT_EQ(director.outcome(), ChallengeDirector::Outcome::Lost);
    EXPECT_EQ(TextAt(cpath::kReasonText), "The watcher caught you.");
    EXPECT_NE(Engine::Get().FindByPath("Challenges/Challenge4/Watcher"), nullptr)
        << "his patrol is this level's";
}

}  // namespace
}  // namespace br
