// The kit gameplay controller's set-up: the session start, preparing the scene, the characters'
// controls, checking and placing a level, objective instructions with the brief, and recording
// progress in the save file.
#include <filesystem>

#include "GameControllerFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/io/Files.h"
#include "session/GDK_Settings.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"

namespace br::test {
namespace {

using namespace GDK::GameController;

// Adds a builder for levels to the shared fixture. Build has to run first, as the markers are
// created in the scene that is current at the time of the call.
class GameControllerSetupTest : public GameControllerTest {
protected:
    // A level whose objectives carry these instructions (nullopt: absent), each with a marker.
    LevelData LevelWith(std::vector<std::optional<std::string>> instructions) {
        LevelData level;
        level.LevelBrief = "Reach the markers\nbefore the time runs out";
        for (size_t i = 0; i < instructions.size(); ++i) {
            ObjectivesInfo o;
            o.Instruction = instructions[i];
            o.ObjectiveMarker = world.scene().CreateObject("Marker" + std::to_string(i + 1));
            level.Objectives.push_back(std::move(o));
        }
        return level;
    }
};

// A session that began in the gameplay scene had no menu to choose a mode, so the controller's own
// ModeType is used. One that began at level selection keeps the session's mode, here LevelMode.
TEST_F(GameControllerSetupTest, SessionStartTakesModeTypeOnlyOnADirectStart) {
    struct Case {
        Scenes startScene;
        GameMode expected;
    } cases[] = {{Scenes::GamePlay, GameMode::SurvivalMode}, {Scenes::LevelSelection, GameMode::LevelMode}};
    for (const Case& k : cases) {
        Relaunch();
        // Set before the load, because the controller reads it while the scene starts up.
        GameManager::Instance().SessionStartScene = k.startScene;
        world.LoadWith([](Scene& s) {
            // ModeType is assigned after AddComponent has returned, so the first row relies on the
            // controller reading it later than its own creation, once the callback has filled it
            // in.
            s.CreateObject("GameController")->AddComponent<GDK_GameController>()->ModeType =
                GameMode::SurvivalMode;
        });
        EXPECT_EQ(GameManager::Instance().CurrentGameMode, k.expected) << ToString(k.startScene);
        EXPECT_TRUE(GameManager::Instance().GameInitialized);
    }
}

// Time, state and audio are first put into values that differ from the expected ones, so each
// check shows that InitializeScene did the reset.
TEST_F(GameControllerSetupTest, InitializeSceneResetsTimeStateAndHidesAllButSettings) {
    GDK_GameController& gc = Build();
    Time::SetTimeScale(0.25f);
    GameManager::Instance().CurrentGameState = GameState::GameLoose;
    AudioListener::SetPause(true);
    // With 0 here, the number found afterwards can only have been filled in from the settings.
    gc.PlayableLevels = 0;
    gc.InitializeScene();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(GameManager::Instance().CurrentGameState, GameState::None);
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_EQ(gc.PlayableLevels, GDK_Settings::GetPlayAbleLevels());
    const GamePlayUI& ui = gc.Interface;
    // Pointers to the references, so the loop goes over the panels without copying them and a
    // failure can print the name of the panel.
    for (const Ref<GameObject>* p : {&ui.PauseScreen, &ui.LevelBrief, &ui.LevelFailed, &ui.LevelComplete,
                                     &ui.GameComplete, &ui.RewardsPanel, &ui.GameTimer, &ui.ReasonPanel})
        EXPECT_FALSE((*p)->activeSelf()) << (*p)->name;
    EXPECT_TRUE(ui.SettingsScreen->activeSelf());
}

// The control panels are hidden in both rounds, while the bodies follow DeactivateOnStart. Each
// round builds its own scene, so the second does not start from panels the first has already
// hidden.
TEST_F(GameControllerSetupTest, InitializePlayersHidesEveryPanelAndTheCharactersOnlyWhenAsked) {
    for (bool deactivate : {false, true}) {
        GDK_GameController& gc = Build(3);
        gc.DeactivateOnStart = deactivate;
        gc.InitializePlayers();
        for (size_t i = 0; i < 3; ++i) {
            const CanvasGroup& g = *gc.Players[i].PlayerControls;
            // An alpha of 0 only makes the group invisible; it would still catch touches, which is
            // why the two flags below must be off as well.
            EXPECT_EQ(g.alpha, 0.0f);
            EXPECT_FALSE(g.interactable);
            EXPECT_FALSE(g.blocksRaycasts);
            EXPECT_EQ(characters[i]->activeSelf(), !deactivate);
        }
    }
    // An empty roster is reported with a single error and must not be indexed.
    GDK_GameController& empty = Build(0);
    world.ClearLog();
    empty.InitializePlayers();
    EXPECT_EQ(world.CountLog(LogLevel::Error, "No Players have been assigned in the inspector !"), 1);
}

// `currentPlayer` counts from 1, so 2 selects index 1. Characters 2 and 3 are switched off
// beforehand to show that the chosen one is woken and the other is not.
TEST_F(GameControllerSetupTest, SwitchControlsShowsOnlyTheCurrentCharactersPanel) {
    GDK_GameController& gc = Build(3);
    characters[1]->SetActive(false);
    characters[2]->SetActive(false);
    gc.currentPlayer = 2;
    gc.SwitchControls();
    for (size_t i = 0; i < 3; ++i) {
        const CanvasGroup& g = *gc.Players[i].PlayerControls;
        const bool chosen = i == 1;
        EXPECT_EQ(g.alpha, chosen ? 1.0f : 0.0f) << i;
        EXPECT_EQ(g.interactable, chosen);
        EXPECT_EQ(g.blocksRaycasts, chosen);
    }
    EXPECT_TRUE(characters[1]->activeSelf());
    EXPECT_FALSE(characters[2]->activeSelf()) << "other characters are left as they are";

    // Makes the third character, index 2, the MainPlayer; the two deactivations below act on that
    // choice.
    gc.ActivatePlayer(3);
    EXPECT_EQ(gc.MainPlayer.get(), characters[2].get());
    EXPECT_TRUE(characters[2]->activeSelf());
    // The second argument decides whether the body is switched off; with false it stays active.
    gc.DeactivatePlayer(1, false);
    EXPECT_TRUE(characters[2]->activeSelf());
    gc.DeactivatePlayer(1, true);
    EXPECT_FALSE(characters[2]->activeSelf()) << "the index has no effect; MainPlayer goes";

    EXPECT_EQ(gc.Players[0].GetPlayerName(), "Character1");
    // An entry without a character must give a fixed text and not read through the empty
    // reference.
    EXPECT_EQ(PlayerAttributes{}.GetPlayerName(), "No Player Assigned !");
}

// An empty instruction and an absent one differ: "" is warned about, nullopt is passed over in
// silence. The message counts from 1, so Levels[1].Objectives[1] is reported as level 2, objective
// 2.
TEST_F(GameControllerSetupTest, SetupWarnsOfEachEmptyInstructionAndHidesEveryMarker) {
    GDK_GameController& gc = Build();
    gc.Levels.push_back(LevelWith({"a"}));
    gc.Levels.push_back(LevelWith({"Find the car", "", std::nullopt}));
    gc.currentLevel = 2;
    world.ClearLog();
    gc.SetupCurrentLevel();
    // Compares the whole list of warnings, so an additional one for the absent instruction would
    // fail here too.
    EXPECT_EQ(
        world.LogLines(LogLevel::Warning),
        std::vector<std::string>{"Please write insctruction for Level->2 Objective->2 in the inspector !"});
    EXPECT_TRUE(world.LogLines(LogLevel::Error).empty());
    for (const ObjectivesInfo& o : gc.Levels[1].Objectives) EXPECT_FALSE(o.ObjectiveMarker->activeSelf());
    EXPECT_TRUE(gc.Levels[0].Objectives[0].ObjectiveMarker->activeSelf()) << "other levels untouched";
    // True only for an objective without a marker: the first one here has a marker, the
    // default-constructed one has none.
    EXPECT_FALSE(gc.Levels[1].Objectives[0].ShowMarkerInfo());
    EXPECT_TRUE(ObjectivesInfo{}.ShowMarkerInfo());
}

// The missing objectives are reported first, then the missing rewards, and neither stops the
// set-up: the crate is still moved to its spot.
TEST_F(GameControllerSetupTest, SetupReportsMissingObjectivesThenRewardsAndStillPlacesItems) {
    GDK_GameController& gc = Build();
    Scene& s = world.scene();
    LevelData level;
    // Rewards are switched on but none are listed, which brings the second error; the objectives
    // list is left empty for the first.
    level.EnableRewards = true;
    GameObject* crate = s.CreateObject("Crate");
    GameObject* spot = s.CreateObject("Spot");
    spot->transform().SetPosition({4, 1, -2});
    // A turn of 90 degrees about the vertical axis takes the forward direction from (0, 0, 1) to
    // (1, 0, 0), the value expected for the crate below.
    spot->transform().SetEulerAngles({0, 90, 0});
    level.Items.push_back({crate, &spot->transform()});
    gc.Levels.push_back(level);
    gc.currentLevel = 1;
    world.ClearLog();
    gc.SetupCurrentLevel();
    EXPECT_EQ(world.LogLines(LogLevel::Error),
              (std::vector<std::string>{"No Objectives have been defined in the inspector !",
                                        "No Rewards have been defined in the inspector !"}));
    // Position and direction are compared with a tolerance, as the rotation goes through
    // floating-point trigonometry and need not come out exact.
    EXPECT_LT(Vector3::Distance(crate->transform().position(), {4, 1, -2}), 1e-4f);
    EXPECT_LT(Vector3::Angle(crate->transform().forward(), {1, 0, 0}), 0.01f);
}

// Each call shows the next instruction and moves ObjectiveMarkerCount on: "First", then "Second",
// then nothing more at a count of 2. The brief opens as well while CompletedObjectives is 0, and
// it freezes time until it is hidden.
TEST_F(GameControllerSetupTest, InstructionsShowInTurnAndTheBriefFreezesPlayUntilHidden) {
    GDK_GameController& gc = Build();
    gc.Levels.push_back(LevelWith({"First", "Second"}));
    gc.currentLevel = 1;
    const Text& objective = *gc.Interface.ObjectiveText;
    gc.ObjectiveInstruction();
    EXPECT_EQ(objective.text, "First");
    EXPECT_EQ(gc.Interface.BriefingText->text, gc.Levels[0].LevelBrief);
    EXPECT_TRUE(gc.Interface.LevelBrief->activeSelf());
    EXPECT_EQ(Time::timeScale(), GDK_GameController::kFrozenTimeScale);
    EXPECT_EQ(GameManager::Instance().CurrentGameState, GameState::GamePaused);

    gc.HideLevelBrief();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(GameManager::Instance().CurrentGameState, GameState::GameResumed);
    EXPECT_FALSE(gc.Interface.LevelBrief->activeSelf());

    gc.ObjectiveInstruction();
    EXPECT_EQ(objective.text, "Second");
    EXPECT_TRUE(gc.Interface.LevelBrief->activeSelf()) << "still no objective completed";
    // Time has to run again before the last call, or the final check of the scale would not show
    // that no brief was opened.
    gc.HideLevelBrief();

    // Past the last objective the text stays, nothing is read beyond the list and nothing is logged.
    gc.CompletedObjectives = 1;
    world.ClearLog();
    gc.ObjectiveInstruction();
    EXPECT_EQ(objective.text, "Second");
    // The count stops at the size of the list, so further calls cannot run past it.
    EXPECT_EQ(gc.ObjectiveMarkerCount, 2);
    EXPECT_TRUE(world.log().empty());
    EXPECT_FALSE(gc.Interface.LevelBrief->activeSelf()) << "no brief once an objective is done";
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// Finishing level 3 with 3 unlocked opens level 4; replaying level 2 with 3 unlocked leaves 3, so
// going back never lowers the progress.
TEST_F(GameControllerSetupTest, UpdateLevelUnlocksOnlyAfterTheHighestLevelAndAlwaysSaves) {
    struct Case {
        int current, unlocked, expected;
    } cases[] = {{3, 3, 4}, {2, 3, 3}};
    for (const Case& k : cases) {
        GDK_GameController& gc = Build();
        // Removed so that a file found afterwards must have been written by UpdateLevel.
        std::filesystem::remove(SaveLoadManager::GetFilePath());
        // Set after Build, because starting the session reads the save record and could replace a
        // value set earlier.
        SaveData::Instance().LevelUnlocked = k.unlocked;
        gc.currentLevel = k.current;
        gc.UpdateLevel();
        EXPECT_EQ(SaveData::Instance().LevelUnlocked, k.expected);
        const std::optional<std::string> file = Files::ReadAll(SaveLoadManager::GetFilePath());
        ASSERT_TRUE(file) << "written whether or not the count changed";
        EXPECT_NE(file->find("\"LevelUnlocked\": " + std::to_string(k.expected)), std::string::npos) << *file;
    }
}

}  // namespace
}  // namespace br::test
