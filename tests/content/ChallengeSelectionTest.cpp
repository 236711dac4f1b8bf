// The level selection scene's three panels: which one a visit opens with, the switch between
// missions and challenges, and where each choice leads (a challenge visit or a mission visit of
// the gameplay scene, the survival challenge through the loading scene).
#include <gtest/gtest.h>

#include <string>

#include "content/BuildList.h"
#include "content/ChallengeCatalogue.h"
#include "content/ChallengeUi.h"
#include "content/MissionLayout.h"
#include "levelkit/ChallengeDirector.h"
#include "levelkit/GDK_GameController.h"
#include "missions/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/Ui.h"
#include "session/BuildScenes.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"
#include "support/HeadlessWorld.h"

namespace br {
namespace {

using namespace br::test;

// Drives the selection scene in a headless world and judges it from outside, by object paths,
// button clicks and the session singletons. Each test sets the session or save values it needs
// first, then calls Open, since those values must be in place when the scene loads. Where a test
// goes on to play, RunUntilScene waits for the gameplay scene. That scene serves missions and
// challenges alike, so the kind of visit is told by which object exists in it, the level manager
// or the challenge controller.
bool Shown(const char* p) {
    GameObject* g = Engine::Get().FindByPath(p);
    // A path that finds nothing counts as not shown, the same as an inactive object or one under
    // an inactive parent.
    return g && g->activeInHierarchy();
}

class ChallengeSelection : public ::testing::Test {
protected:
    HeadlessWorld world{60};

    // The build list is set before the load, which picks its scene by build index; two frames then
    // pass before a test looks at the panels.
    void Open() {
        world.SetBuildList(content::BuildList());
        world.Load(BuildIndex(BuildScene::MissionLevelSelection));
        world.Frames(2);
    }
    // Returns false if the scene has not become active within the limit, so callers assert on it
    // before touching objects of that scene.
    bool RunUntilScene(BuildScene s, float seconds = 10) {
        return world.RunUntil([s] { return Engine::Get().scenes().activeIndex() == BuildIndex(s); }, seconds);
    }
};

// The visit flag alone does not decide: with it set, coming from LevelSelection or LoadingScreen
// opens the challenges, but coming from MainMenu opens the missions.
TEST_F(ChallengeSelection, TheVisitOpensThePanelItsRoadAsksFor) {
    struct Case {
        const char* what;
        GameMode mode;
        bool challengeVisit;
        Scenes from;
        const char* shown;
    } cases[] = {
        {"play from the main menu", GameMode::LevelMode, false, Scenes::MainMenu, "Canvas/Missions"},
        {"back from a mission", GameMode::LevelMode, false, Scenes::LevelSelection, "Canvas/Missions"},
        {"back from a challenge", GameMode::LevelMode, true, Scenes::LevelSelection, "Canvas/Challenges"},
        {"on from the last challenge", GameMode::LevelMode, true, Scenes::LoadingScreen, "Canvas/Challenges"},
        {"play again after challenges", GameMode::LevelMode, true, Scenes::MainMenu, "Canvas/Missions"},
        {"survival from the main menu", GameMode::SurvivalMode, false, Scenes::MainMenu, "Canvas/Survival"},
    };
    for (const Case& k : cases) {
        // The session is fetched anew after each relaunch, and all three of its inputs are set
        // again, so no case leans on the one before.
        world.Relaunch();
        GameManager& session = GameManager::Instance();
        session.CurrentGameMode = k.mode;
        session.ChallengeVisit = k.challengeVisit;
        session.SessionStartScene = k.from;
        Open();
        // Checking all three panels also proves that the other two are hidden.
        for (const char* panel : {"Canvas/Missions", "Canvas/Challenges", "Canvas/Survival"})
            EXPECT_EQ(Shown(panel), std::string(panel) == k.shown) << k.what << ": " << panel;
    }
}

TEST_F(ChallengeSelection, TheChallengesTabShowsTheGridAndAChallengeIsPlayedInTheGameplayScene) {
    // With 3 unlocked, buttons 1 to 3 must be clickable and the rest not.
    SaveData::Instance().LevelUnlocked = 3;
    ASSERT_TRUE(SaveLoadManager::SaveGame());
    Open();
    ASSERT_TRUE(world.Click("Canvas/Missions/Challenges"));
    world.Frames(2);
    ASSERT_TRUE(Shown("Canvas/Challenges"));
    for (int n = 1; n <= content::kChallengeCount; ++n) {
        GameObject* b = Engine::Get().FindByPath("Canvas/Challenges/Levels/" + std::to_string(n));
        ASSERT_NE(b, nullptr) << n;
        EXPECT_EQ(b->GetComponent<Button>()->IsClickable(), n <= 3) << n;
    }
    // No challenge button was clicked, so opening the tab itself selects the highest unlocked one.
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 3);
    GameObject* info = Engine::Get().FindByPath("Canvas/Challenges/Info/Text");
    ASSERT_NE(info, nullptr);
    // Challenge numbers start at 1 and the catalogue at 0, so challenge 3 is entry 2.
    EXPECT_EQ(info->GetComponent<Text>()->text,
              std::string(content::kChallenges[2].name) + ": " + content::kChallenges[2].description);

    // Challenge 3 goes through the loading scene (only challenge 1 opens with the cutscene).
    ASSERT_TRUE(world.Click("Canvas/Challenges/Play"));
    ASSERT_TRUE(RunUntilScene(BuildScene::LoadingScreen));
    ASSERT_TRUE(RunUntilScene(BuildScene::MissionGameplay, 20));
    world.Frame();
    EXPECT_TRUE(GameManager::Instance().ChallengeVisit);
    EXPECT_EQ(Engine::Get().FindByPath(content::mission::path::kLevelManager), nullptr);
    GDK_GameController* gc =
        Engine::Get().FindByPath(content::challenge::path::kController)->GetComponent<GDK_GameController>();
    EXPECT_EQ(gc->currentLevel, 3);
    EXPECT_TRUE(Shown(content::challenge::path::kBrief));
}

TEST_F(ChallengeSelection, AMissionChosenAfterAChallengeIsAMissionVisit) {
    GameManager& session = GameManager::Instance();
    // These two values make the visit open on the challenges, whose Missions button is clicked
    // next.
    session.ChallengeVisit = true;
    session.SessionStartScene = Scenes::LevelSelection;
    Open();
    ASSERT_TRUE(world.Click("Canvas/Challenges/Missions"));
    world.Frame();
    ASSERT_TRUE(Shown("Canvas/Missions"));
    ASSERT_TRUE(world.Click("Canvas/Missions/Mission0"));
    // Checked before any further frame runs, so the click itself must clear the flag.
    EXPECT_FALSE(session.ChallengeVisit);
    ASSERT_TRUE(RunUntilScene(BuildScene::MissionGameplay, 60));
    EXPECT_NE(Engine::Get().FindByPath(content::mission::path::kLevelManager), nullptr);
    EXPECT_EQ(Engine::Get().FindByPath(content::challenge::path::kController), nullptr);
}

TEST_F(ChallengeSelection, SurvivalPlaysTheSurvivalLevelThroughTheLoadingScene) {
    GameManager::Instance().CurrentGameMode = GameMode::SurvivalMode;
    Open();
    ASSERT_TRUE(world.Click("Canvas/Survival/Play"));
    world.Click("Canvas/Survival/Back");  // latched: the survival play goes on alone
    ASSERT_TRUE(RunUntilScene(BuildScene::LoadingScreen));
    // Read while the loading scene is still active, before it moves on to gameplay.
    EXPECT_EQ(GameManager::Instance().NextSceneToLoad, Scenes::GamePlay);
    ASSERT_TRUE(RunUntilScene(BuildScene::MissionGameplay, 20));
    world.Frame();
    GDK_GameController* gc =
        Engine::Get().FindByPath(content::challenge::path::kController)->GetComponent<GDK_GameController>();
    // The size is asserted first because the next line indexes the list.
    ASSERT_EQ(gc->Levels.size(), 1u);
    EXPECT_EQ(gc->Levels[0].LevelName, content::kSurvivalChallenge.name);
    EXPECT_NE(Engine::Get().FindByPath("Challenges/Survival/Watcher"), nullptr);
}

}  // namespace
}  // namespace br
